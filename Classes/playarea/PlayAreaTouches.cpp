// Touch routing: the steps every touch needs (touch point, mood and drain timers), the frame's own
// elements (wish bubble, side panel), then the phase whose root layer is shown. Also the back key
// and the shared menu callback.
#include "Classes/CharacterSelection.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetGroups.h"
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

void PlayArea::onTouchesBegan(const Touches& ts) {
    setTouchPoint(ts);

    for (auto& a : activities_)
        if (a->turnsSad()) a->root()->unschedule(kSadTimer);
    for (auto& a : activities_) a->wake();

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
    for (int n : kTouchOrder)
        if (isPhaseShown(activity(n).root()) && activity(n).touchesBegan(ts)) return;
}

void PlayArea::onTouchesMoved(const Touches& ts) {
    setTouchPoint(ts);
    for (int n : kTouchOrder)
        if (isPhaseShown(activity(n).root())) activity(n).touchesMoved(ts);
}

void PlayArea::onTouchesEnded(const Touches& ts) { endTouches(ts, &Activity::touchesEnded); }

// A lost touch (focus change, a call) ends like a lifted one, so the timers it stopped restart;
// the phase hears that it was lost.
void PlayArea::onTouchesCancelled(const Touches& ts) { endTouches(ts, &Activity::touchesCancelled); }

void PlayArea::endTouches(const Touches& ts, void (Activity::*step)(const Touches&)) {
    setTouchPoint(ts);
    ww::logDebug("[%d]->setPosition(ccp(%0.2f*POSX,%0.2f*POSY));", touchLogCounter++, touchPoint.x, touchPoint.y);

    // The puppies turn sad 25 s after the last finger lifted.
    scheduleSadExpressions(kSadAfter);

    for (int n : kTouchOrder)
        if (isPhaseShown(activity(n).root())) (activity(n).*step)(ts);

    unschedule(&PlayArea::reduceProgress);
    schedule(&PlayArea::reduceProgress, kDrainAfterTouch);
}

void PlayArea::scheduleSadExpressions(float after) {
    for (auto& a : activities_) {
        if (!a->turnsSad()) continue;
        Activity* sad = a.get();
        a->root()->unschedule(kSadTimer);
        a->root()->schedule(kSadTimer, [sad](float) { sad->sadExpression(); }, after);
    }
}

void PlayArea::update(float dt) {
    for (auto& a : activities_) a->update(dt);
}

void PlayArea::onBackKey() {
    for (auto& a : activities_)
        if (a->backKey()) return;
    setKeypadEnabled(false);
    ww::audio::stopAllEffects();
    ww::Director::get().replaceScene(ww::TransitionRoundFade::create(3.0f, CharacterSelection::scene()));
}

void PlayArea::MenuAction(ww::MenuItem* item) {
    if (!item) return;
    if (item->getTag() == 29) {
        if (!ww::assetsReady("phase-" + std::to_string(whichPhase))) return;  // still on its way
        closeLoading();
        return;
    }
    for (auto& a : activities_)
        if (a->menuAction(item)) return;
}
