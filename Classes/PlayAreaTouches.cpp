// Touch routing: the steps every touch needs (touch point, mood and drain timers), the frame's own
// elements (wish bubble, side panel), then the phase whose root layer is shown. Also the back key
// and the shared menu callback.
#include "Classes/CharacterSelection.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Transition.h"

namespace {
constexpr float kSadAfter = 25.0f;
constexpr float kDrainAfterTouch = 3.0f;
}  // namespace

void PlayArea::setTouchPoint(const std::vector<ww::Touch*>& ts) {
    if (!ts.empty()) touchPoint = convertTouchToNodeSpace(ts.front()->getLocation());
}

void PlayArea::selectPhaseButton(int phase) {
    const float posXY = POSXY();
    lastPhase = phase;
    ww::audio::playEffect("Other button.mp3");
    for (int i = 1; i <= 5; ++i) {
        sidePanelButtons[i]->setScale(posXY);
        sidePanelButtons[i]->setTexture(sidePanelFile(i, i == phase));
    }
    sidePanelButtons[phase]->runAction(ww::Repeat::create(
        ww::Sequence::create({ww::ScaleTo::create(0.125f, posXY * 1.1f), ww::ScaleTo::create(0.125f, posXY)}), 2));
    scheduleOnce(&PlayArea::callPhase, 0.5f);
}

void PlayArea::onTouchesBegan(const std::vector<ww::Touch*>& ts) {
    setTouchPoint(ts);

    unschedule(&PlayArea::sadExpression);
    unschedule(&PlayArea::P5_sadExpression);
    unschedule(&PlayArea::P2_sadExpression);
    unschedule(&PlayArea::P3_sadExpression);
    if (photoPuppySad) {
        photoPuppySad = false;
        RandomAnimation();
    }

    unschedule(&PlayArea::p5_idelRandom);
    schedule(&PlayArea::p5_idelRandom, 0.2f);
    unschedule(&PlayArea::idelRandom);
    schedule(&PlayArea::idelRandom, 1.0f);

    // No draining while a finger is down.
    unschedule(&PlayArea::reduceProgress);

    tapThinkPopup();

    for (int i = 1; i <= 5; ++i) {
        if (!sidePanelButtons[i]->boundingBox().containsPoint(touchPoint)) continue;
        whichPhase = i;
        if (i != lastPhase) {
            showLoadingNext = true;
            selectPhaseButton(i);
        }
    }

    // Dispatch by the root layer shown, not by whichPhase: until the switch, touches reach the old phase.
    if (isPhaseShown(dressupLayer) && P1_touchesBegan(ts)) return;
    if (isPhaseShown(playingLayer)) P4_touchesBegan(ts);
    if (isPhaseShown(eatingLayer)) P5_touchesBegan(ts);
    if (isPhaseShown(photographLayer)) P3_touchesBegan(ts);
    if (isPhaseShown(bathLayer)) P2_touchesBegan(ts);
}

void PlayArea::onTouchesMoved(const std::vector<ww::Touch*>& ts) {
    setTouchPoint(ts);
    if (isPhaseShown(dressupLayer)) P1_touchesMoved(ts);
    if (isPhaseShown(playingLayer)) P4_touchesMoved(ts);
    if (isPhaseShown(bathLayer)) P2_touchesMoved(ts);
}

void PlayArea::onTouchesEnded(const std::vector<ww::Touch*>& ts) {
    setTouchPoint(ts);
    ww::log("[%d]->setPosition(ccp(%0.2f*POSX,%0.2f*POSY));", touchLogCounter++, touchPoint.x, touchPoint.y);

    // The puppies turn sad 25 s after the last finger lifted.
    for (auto sel : {&PlayArea::sadExpression, &PlayArea::P5_sadExpression, &PlayArea::P2_sadExpression,
                     &PlayArea::P3_sadExpression}) {
        unschedule(sel);
        schedule(sel, kSadAfter);
    }

    if (isPhaseShown(dressupLayer)) P1_touchesEnded(ts);
    if (isPhaseShown(playingLayer)) P4_touchesEnded(ts);
    if (isPhaseShown(bathLayer)) P2_touchesEnded(ts);

    unschedule(&PlayArea::reduceProgress);
    schedule(&PlayArea::reduceProgress, kDrainAfterTouch);
}

// A lost touch (focus change, scene switch) ends like a lifted one, so the timers it stopped restart.
void PlayArea::onTouchesCancelled(const std::vector<ww::Touch*>& ts) { onTouchesEnded(ts); }

void PlayArea::onBackKey() {
    if (isPopupOpen) {
        P3_closePreview(false);
        return;
    }
    setKeypadEnabled(false);
    ww::audio::stopAllEffects();
    ww::Director::get().replaceScene(ww::TransitionRoundFade::create(3.0f, CharacterSelection::scene()));
}

void PlayArea::MenuAction(ww::MenuItem* item) {
    if (!item) return;
    switch (item->getTag()) {
        case 29: closeLoading(); break;
        case 15:
        case 20: P3_MenuAction(item); break;
        default: break;
    }
}
