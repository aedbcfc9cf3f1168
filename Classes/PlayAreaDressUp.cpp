// The dress-up phase: the puppy built from sprite parts and the wardrobe. For now only its root
// layer and the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createDressupView() {
    dressupLayer = ww::Layer::create();
    dressupLayer->setScale(0);
    addChild(dressupLayer, 0);
}

void PlayArea::P1_callPhase() {
    // A fresh list of the touches on the hat and glasses, with room for ten fingers.
    touchList.clear();
    touchList.reserve(10);
    playIntroVoice(1);
    if (dressupLayer) dressupLayer->setScale(POSXY());
}

void PlayArea::P1_revealPhase() {}

void PlayArea::P1_setScrollViewTouchOFF() {}

void PlayArea::P1_CallScrollViews() {}

bool PlayArea::P1_touchesBegan(const std::vector<ww::Touch*>&) { return false; }

void PlayArea::P1_touchesMoved(const std::vector<ww::Touch*>&) {}

void PlayArea::P1_touchesEnded(const std::vector<ww::Touch*>&) {}

ww::Node* PlayArea::P1_wishButton(int) { return nullptr; }

void PlayArea::P1_stopItemActions() {}
