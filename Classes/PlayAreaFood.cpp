// The eating phase: the table, the food panel and feeding. For now only its root layer and the
// hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createEatingView() {
    eatingLayer = ww::Layer::create();
    eatingLayer->setScale(0);
    addChild(eatingLayer, 1);
}

void PlayArea::P5_enterPhase() {
    playIntroVoice(5);
    showPhaseRoot(5);
}

void PlayArea::P5_CallScrollView() {}

// A touch restarts the eating puppy's idle ticks.
void PlayArea::P5_wake() {
    unschedule(&PlayArea::p5_idelRandom);
    schedule(&PlayArea::p5_idelRandom, 0.2f);
}

void PlayArea::p5_idelRandom() {}

bool PlayArea::P5_touchesBegan(const Touches&) { return false; }

ww::Node* PlayArea::P5_wishButton(int) { return nullptr; }

void PlayArea::P5_stopItemActions() {}
