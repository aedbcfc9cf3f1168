// The photograph phase: the studio, its curtains, the camera and the picture preview. For now
// only its root layer and the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"
#include "Classes/Wishes.h"
#include "engine/scene/MenuItem.h"

void PlayArea::createPhotographView() {
    photographLayer = ww::Layer::create();
    photographLayer->setScale(0);
    addChild(photographLayer);
}

void PlayArea::P3_enterPhase() {
    playIntroVoice(3);
    showPhaseRoot(3);
}

// A touch ends the sad look of the posing puppy and brings its poses back.
void PlayArea::P3_wake() {
    if (!photo.photoPuppySad) return;
    photo.photoPuppySad = false;
    RandomAnimation();
}

bool PlayArea::P3_touchesBegan(const Touches&) { return false; }

void PlayArea::P3_closePreview(bool) { photo.isPopupOpen = false; }

bool PlayArea::P3_backKey() {
    // isPopupOpen is set as soon as the camera fires, a second before the preview shows, so the
    // back key can also call off a preview still on its way.
    if (!photo.isPopupOpen) return false;
    P3_closePreview(false);
    return true;
}

bool PlayArea::P3_MenuAction(ww::MenuItem* item) {
    const int tag = item->getTag();
    return tag == 15 || tag == 20;
}

ww::Node* PlayArea::P3_wishButton(int) { return nullptr; }

void PlayArea::P3_stopItemActions() {}

// After curtain 4 is chosen, a wish for 4 is taken and one for 2 is not. The studio starts with
// wishCurtain at 1, so curtain 1 counts as taken before any tap.
bool PlayArea::P3_wishTaken(int wish) {
    return wishes::is(wish, wishes::Kind::Curtain) && photo.wishCurtain != 0 &&
           wishes::itemOf(wish) == photo.wishCurtain;
}
