// The playing phase: the toy room, its toys and the ball physics. For now only its root layer and
// the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createPlayingView() {
    playingLayer = ww::Layer::create();
    playingLayer->setScale(0);
    addChild(playingLayer, 0);
}

void PlayArea::P4_enterPhase() {
    playIntroVoice(4);
    showPhaseRoot(4);
}

void PlayArea::P4_revealPhase() {}

void PlayArea::charAnimPlayingView() {}

void PlayArea::P4_update(float) {}

bool PlayArea::P4_touchesBegan(const Touches&) { return false; }

void PlayArea::P4_touchesMoved(const Touches&) {}

void PlayArea::P4_touchesEnded(const Touches&) {}

ww::Node* PlayArea::P4_wishButton(int) { return nullptr; }

void PlayArea::P4_stopItemActions() {}
