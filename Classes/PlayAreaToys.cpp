// The playing phase: the toy room, its toys and the ball physics. For now only its root layer and
// the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createPlayingView() {
    playingLayer = ww::Layer::create();
    playingLayer->setScale(0);
    addChild(playingLayer, 0);
}

void PlayArea::P4_callPhase() {
    playIntroVoice(4);
    if (playingLayer) playingLayer->setScale(POSXY());
}

void PlayArea::P4_revealPhase() {}

void PlayArea::charAnimPlayingView() {}

void PlayArea::update(float) {}

void PlayArea::P4_touchesBegan(const std::vector<ww::Touch*>&) {}

void PlayArea::P4_touchesMoved(const std::vector<ww::Touch*>&) {}

void PlayArea::P4_touchesEnded(const std::vector<ww::Touch*>&) {}

ww::Node* PlayArea::P4_wishButton(int) { return nullptr; }

void PlayArea::P4_stopItemActions() {}
