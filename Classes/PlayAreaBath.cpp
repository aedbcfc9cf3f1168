// The bath phase: tub, tools, foam, water drops and the bath puppy. For now only its root layer
// and the hooks the frame calls.
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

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

    // The water never rests while the bath is shown.
    const float posX = POSX(), posY = POSY();
    for (ww::Sprite* water : {waterBack, waterFront}) {
        if (!water) continue;
        water->setScale(1);
        water->runAction(ww::RepeatForever::create(ww::Sequence::create({
            ww::ScaleTo::create(0.5f, posX, posY * 1.01f),
            ww::ScaleTo::create(0.5f, posX * 1.01f, posY * 1.01f),
            ww::ScaleTo::create(0.5f, posX * 1.01f, posY),
            ww::ScaleTo::create(0.5f, posX, posY),
        })));
    }
}

void PlayArea::P2_sadExpression() {}

void PlayArea::P2_touchesBegan(const std::vector<ww::Touch*>&) {}

void PlayArea::P2_touchesMoved(const std::vector<ww::Touch*>&) {}

void PlayArea::P2_touchesEnded(const std::vector<ww::Touch*>&) {}
