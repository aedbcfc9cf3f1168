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

void PlayArea::P2_enterPhase() {
    if (isIphone5) wideRelayoutForBath();
    playIntroVoice(2);
    if (bathLayer) {
        if (isIphone5)
            bathLayer->setScale(POSX() * 0.8f, POSY() * 1.05f);
        else
            showPhaseRoot(2);
    }

    // The water never rests while the bath is shown.
    const float posX = POSX(), posY = POSY();
    for (ww::Sprite* water : {bath.waterBack, bath.waterFront}) {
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

// The water stops with every switch, whatever phase comes next.
void PlayArea::P2_leavePhase() {
    for (ww::Sprite* water : {bath.waterBack, bath.waterFront}) {
        if (!water) continue;
        // A pulse left running would scale the water up again and undo the hiding.
        water->stopAllActions();
        water->setScale(0);
    }
}

// A touch restarts the bath puppy's idle schedule.
void PlayArea::P2_wake() {
    // Removing the timer first makes the next idle tick come a full second after the touch. The
    // new schedule also brings back a timer that P2_sadExpression had dropped.
    unschedule(&PlayArea::idelRandom);
    schedule(&PlayArea::idelRandom, 1.0f);
}

void PlayArea::P2_sadExpression() {}

bool PlayArea::P2_touchesBegan(const Touches&) { return false; }

void PlayArea::P2_touchesMoved(const Touches&) {}

void PlayArea::P2_touchesEnded(const Touches&) {}
