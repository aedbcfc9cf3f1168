// The bath phase: tub, tools, foam, water drops and the bath puppy. For now only its root layer
// and the hooks the frame calls.
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createBathView() {
    bathLayer = ww::Layer::create();
    bathLayer->setScale(0);
    addChild(bathLayer, 1);
}

void PlayArea::P2_callPhase() {
    if (isIphone5) wideRelayoutForBath();
    playIntroVoice(2);
    if (bathLayer) {
        if (isIphone5)
            bathLayer->setScale(POSX() * 0.8f, POSY() * 1.05f);
        else
            bathLayer->setScale(POSXY());
    }
}

void PlayArea::P2_sadExpression() {}

void PlayArea::P2_touchesBegan(const std::vector<ww::Touch*>&) {}

void PlayArea::P2_touchesMoved(const std::vector<ww::Touch*>&) {}

void PlayArea::P2_touchesEnded(const std::vector<ww::Touch*>&) {}
