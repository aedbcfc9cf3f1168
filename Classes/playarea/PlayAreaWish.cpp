// The wish bubble: drawing a wish, showing it for the phase on screen, the 20 s check and the
// steps that run when a phase fulfils the wish.
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayArea.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Sprite.h"

namespace {

constexpr int kWishPictureTag = 3;
// The bubble accepts a tap only at full opacity; a tap leaves it at this value.
constexpr uint8_t kTappedOpacity = 240;

ww::Action* bubblePulse() {
    const float p = POSXY();
    return ww::RepeatForever::create(ww::Sequence::create(
        {ww::ScaleTo::create(0.3f, -p * 0.7f, p * 0.7f),
         ww::ScaleTo::create(0.3f, -p * PlayArea::kWishBubbleLargest, p * PlayArea::kWishBubbleLargest)}));
}

ww::Action* buttonPulse(float up, float down) {
    const float p = POSXY();
    return ww::RepeatForever::create(
        ww::Sequence::create({ww::ScaleTo::create(0.3f, p * up), ww::ScaleTo::create(0.3f, p * down)}));
}

}  // namespace

bool PlayArea::wishBelongsToPhase(int wish, int phase) { return phase != 0 && wishes::phaseOf(wish) == phase; }

int PlayArea::generateThinkPopupNo() { return int(ww::random::next() % unsigned(wishes::kLast)) + wishes::kFirst; }

void PlayArea::setThinkPopupPosition() {
    // In the dress-up the bubble keeps clear of every hat and pair of glasses where they are worn,
    // on the top of the head: beside puppy 1's head, whose hats leave no room above the ear, and
    // past puppy 2's hats.
    static constexpr ww::Vec2 kPosition[5][2] = {
        {{795, 515}, {760, 675}}, {{620, 700}, {530, 710}}, {{620, 660}, {511, 677}},
        {{788, 705}, {788, 705}}, {{744, 702}, {670, 715}},
    };
    if (!thinkPopup || whichPhase < 1 || whichPhase > 5) return;
    const ww::Vec2 p = kPosition[whichPhase - 1][characterSelected == 1 ? 0 : 1];
    thinkPopup->setPosition(p.x * POSX(), p.y * POSY());
}

void PlayArea::setThinkPopup() {
    const float posXY = POSXY();
    setThinkPopupPosition();
    thinkPopup->removeChildByTag(kWishPictureTag);
    thinkPopup->setScale(0);
    thinkPopup->setOpacity(0);
    thinkPopup->stopAllActions();

    for (auto& a : activities_) a->wishWithdrawn();

    // Never wish for what the puppy already wears or the curtain already chosen.
    auto alreadyChosen = [this](int a) {
        const int owner = wishes::phaseOf(a);
        return owner != 0 && activity(owner).wishTaken(a);
    };
    int a = generateThinkPopupNo();
    while (alreadyChosen(a)) a = generateThinkPopupNo();
    thinkPopupNo = a;

    char name[32];
    std::snprintf(name, sizeof name, "Think_item%d.png", a);
    ww::Sprite* picture = ww::Sprite::create(name);
    picture->setPosition(75, 105);
    picture->setScale(0);
    thinkPopup->addChild(picture, 1000, kWishPictureTag);
    picture->runAction(ww::Sequence::create(
        {ww::DelayTime::create(3.0f), ww::FadeTo::create(0, 255), ww::ScaleTo::create(0, 1.2f)}));

    thinkPopup->runAction(ww::Sequence::create({ww::DelayTime::create(3.0f), ww::FadeTo::create(0, 255),
                                                ww::ScaleTo::create(0, -posXY * 0.7f, posXY * 0.7f)}));
    thinkPopup->runAction(bubblePulse());

    unschedule(&PlayArea::reSetPopup);
    schedule(&PlayArea::reSetPopup, 20.0f);

    if (wishBelongsToPhase(a, whichPhase)) pulseWishButton();
}

void PlayArea::pulseWishButton() {
    const wishes::Group* g = wishes::groupOf(thinkPopupNo);
    if (!g || whichPhase < 1 || whichPhase > 5) return;
    ww::Node* button = activity(whichPhase).wishButton(thinkPopupNo);
    if (button && g->hasButton) button->runAction(buttonPulse(g->pulseUp, g->pulseDown));
}

void PlayArea::showPopup() {
    const float posXY = POSXY();
    thinkPopup->stopAllActions();
    thinkPopup->setScale(0);
    if (thinkPopupNo < 1 || thinkPopupNo > 80) return;
    thinkPopup->setOpacity(255);
    if (wishBelongsToPhase(thinkPopupNo, whichPhase)) {
        thinkPopup->setScale(-posXY * 0.7f, posXY * 0.7f);
        thinkPopup->runAction(bubblePulse());
    }
}

void PlayArea::reSetPopup() {
    thinkPopup->setOpacity(255);
    // Wishes of the first three phases are judged first; a toy or food wish for another phase,
    // drawn just now among them, is replaced once more at once.
    const int owner = wishes::phaseOf(thinkPopupNo);
    if (owner >= 1 && owner <= 3 && owner != whichPhase) setThinkPopup();
    const int now = wishes::phaseOf(thinkPopupNo);
    if (now >= 4 && now != whichPhase) {
        setThinkPopup();
    } else {
        unschedule(&PlayArea::reSetPopup);
        schedule(&PlayArea::reSetPopup, 20.0f);
    }
}

bool PlayArea::tapThinkPopup() {
    // A bubble at scale 0 or hidden shows nothing, so it takes no tap either.
    if (!thinkPopup || thinkPopup->getScaleX() == 0 || !thinkPopup->isVisible()) return false;
    if (thinkPopup->getOpacity() != 255 || !thinkPopup->boundingBox().containsPoint(touchPoint)) return false;

    ww::audio::playEffect("tap button.mp3");
    thinkPopup->stopAllActions();
    thinkPopup->runAction(bubblePulse());
    thinkPopup->setOpacity(kTappedOpacity);

    const int wish = thinkPopupNo;
    if (const int owner = wishes::phaseOf(wish)) {
        whichPhase = owner;
        activity(owner).wishTapped(wish);
    }

    // No curtain for a switch asked for by the bubble.
    if (whichPhase != lastPhase) selectPhaseButton(whichPhase);
    return true;
}

void PlayArea::fulfilWish() {
    isWishFill = true;
    unschedule(&PlayArea::reSetPopup);

    stopAllActions();
    runAction(ww::Sequence::create({ww::DelayTime::create(15.0f), ww::CallFunc::create([this] { setThinkPopup(); })}));

    unschedule(&PlayArea::fillProgress);
    fillProgress();

    if (wishToken && progressFrame) {
        wishToken->stopAllActions();
        wishToken->runAction(ww::Sequence::create({
            ww::ScaleTo::create(0, POSXY()),
            ww::Place::create(thinkPopup->getPosition()),
            ww::MoveTo::create(0.5f, progressFrame->getPosition()),
            ww::CallFunc::create([this] { setHeartParticle(); }),
            ww::ScaleTo::create(0.1f, 0),
        }));
    }

    thinkPopup->removeChildByTag(kWishPictureTag);
    thinkPopup->stopAllActions();
    thinkPopup->setScale(0);
    thinkPopupNo = wishes::kNone;
}
