// The eating phase: the table, the food panel and feeding. For now only its root layer and the
// hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createEatingView() {
    eatingLayer = ww::Layer::create();
    eatingLayer->setScale(0);
    addChild(eatingLayer, 1);
}

void PlayArea::P5_callPhase() {
    playIntroVoice(5);
    if (eatingLayer) eatingLayer->setScale(POSXY());
}

void PlayArea::P5_CallScrollView() {}

void PlayArea::p5_idelRandom() {}

void PlayArea::P5_touchesBegan(const std::vector<ww::Touch*>&) {}

ww::Node* PlayArea::P5_wishButton(int) { return nullptr; }

void PlayArea::P5_stopItemActions() {}
