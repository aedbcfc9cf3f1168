// The dress-up phase: the puppy built from sprite parts and the wardrobe. For now only its root
// layer and the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"
#include "Classes/Wishes.h"
#include "Classes/demoClass.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

void PlayArea::createDressupView() {
    dressupLayer = ww::Layer::create();
    dressupLayer->setScale(0);
    addChild(dressupLayer, 0);
}

void PlayArea::P1_enterPhase() {
    // A fresh list of the touches on the hat and glasses, with room for ten fingers.
    touchList.clear();
    touchList.reserve(10);
    playIntroVoice(1);
    showPhaseRoot(1);
}

// The hat and glasses sit on the play area itself, so they must vanish with every switch.
void PlayArea::P1_leavePhase() {
    if (dress.wornHat) dress.wornHat->setVisible(false);
    if (dress.wornGlasses) dress.wornGlasses->setVisible(false);
}

void PlayArea::P1_revealPhase() {}

// Two-finger gestures for the hat and glasses, only once the curtain is gone.
void PlayArea::P1_curtainClosed() { demoClass::setMultiTouchOn(true); }

void PlayArea::P1_setScrollViewTouchOFF() {}

void PlayArea::P1_CallScrollViews() {}

bool PlayArea::P1_touchesBegan(const Touches&) { return false; }

void PlayArea::P1_touchesMoved(const Touches&) {}

void PlayArea::P1_touchesEnded(const Touches&) {}

void PlayArea::P1_touchesCancelled(const Touches& ts) { P1_touchesEnded(ts); }

ww::Node* PlayArea::P1_wishButton(int) {
    ww::log("dress_up view");
    return nullptr;
}

void PlayArea::P1_stopItemActions() {}

void PlayArea::P1_wishTapped(int wish) {
    ww::log("dress_up view");
    P1_setScrollViewTouchOFF();
    if (const wishes::Group* g = wishes::groupOf(wish)) dress.wardrobeCategory = g->wardrobeCategory;
    P1_CallScrollViews();
}

bool PlayArea::P1_wishTaken(int wish) {
    const wishes::Group* g = wishes::groupOf(wish);
    if (!g) return false;
    int worn = 0;
    switch (g->kind) {
        case wishes::Kind::Dress: worn = dress.wornDressNo; break;
        case wishes::Kind::Belt: worn = dress.wornBeltNo; break;
        case wishes::Kind::Shoes: worn = dress.wornShoesNo; break;
        case wishes::Kind::Glasses: worn = dress.wornGlassesNo; break;
        case wishes::Kind::Hat: worn = dress.wornHatNo; break;
        default: return false;
    }
    return worn != 0 && wishes::itemOf(wish) == worn;
}
