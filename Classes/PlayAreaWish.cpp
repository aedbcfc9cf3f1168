// The wish bubble: drawing a wish, showing it for the phase on screen, the 20 s check and the
// steps that run when a phase fulfils the wish.
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Sprite.h"

namespace {

// Draws a random wish, shows it in a bubble over the puppy and keeps it in step with the phase on
// screen. `thinkPopupNo` is the shared state: a draw stores it, and the pulse, tap and check steps
// map it to a phase through fixed number ranges. A timer checks every 20 s whether the wish still
// suits `whichPhase` and draws again if not. A tap leads the player to the phase that owns the
// wish; fulfilling it empties the bubble and starts a 15 s wait for the next draw.
constexpr int kNoWish = 100;
constexpr int kWishPictureTag = 3;
// The bubble accepts a tap only at full opacity; a tap leaves it at this value.
constexpr uint8_t kTappedOpacity = 240;

// The negative x scale mirrors the bubble, so code that tests whether it is shown must compare the
// scale with 0, not ask for a positive value.
ww::Action* bubblePulse() {
    const float p = POSXY();
    return ww::RepeatForever::create(ww::Sequence::create(
        {ww::ScaleTo::create(0.3f, -p * 0.7f, p * 0.7f), ww::ScaleTo::create(0.3f, -p * 0.75f, p * 0.75f)}));
}

ww::Action* buttonPulse(float up, float down) {
    const float p = POSXY();
    return ww::RepeatForever::create(
        ww::Sequence::create({ww::ScaleTo::create(0.3f, p * up), ww::ScaleTo::create(0.3f, p * down)}));
}

// Wardrobe category of a dress-up wish: 1 dress, 2 glasses, 3 belt, 4 hat, 5 shoes.
int wardrobeCategoryOf(int wish) {
    // Expects a wish in 1..50 and tests upper bounds only, so anything above 40 lands in 4. The
    // categories do not follow the order of the ranges: wish 15 gives 3, wish 35 gives 2.
    if (wish <= 10) return 1;
    if (wish <= 20) return 3;
    if (wish <= 30) return 5;
    if (wish <= 40) return 2;
    return 4;
}

// The phase whose action fulfils the wish, 0 for none.
int phaseOfWish(int wish) {
    if (wish >= 1 && wish <= 50) return 1;
    if (wish == 51) return 2;
    // Phase 3 owns two separate ranges, so the order of the numbers does not follow the phases.
    if (wish == 52 || (wish >= 76 && wish <= 80)) return 3;
    if (wish >= 53 && wish <= 63) return 4;
    if (wish >= 64 && wish <= 75) return 5;
    return 0;
}

}  // namespace

// Without the test for phase 0, the "no wish" value 100 would match phase 0, since both sides
// would be 0.
bool PlayArea::wishBelongsToPhase(int wish, int phase) { return phase != 0 && phaseOfWish(wish) == phase; }

int PlayArea::generateThinkPopupNo() { return int(ww::random::next() % 80u) + 1; }

void PlayArea::setThinkPopupPosition() {
    static constexpr ww::Vec2 kPosition[5][2] = {
        {{768, 675}, {668, 675}}, {{620, 700}, {530, 710}}, {{620, 660}, {511, 677}},
        {{788, 705}, {788, 705}}, {{744, 702}, {670, 715}},
    };
    if (!thinkPopup || whichPhase < 1 || whichPhase > 5) return;
    // Rows follow phases 1..5; the first column is for character 1, the second for any other.
    // Phase 2 with character 1 gives (620, 700) before scaling.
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

    P1_stopItemActions();
    P4_stopItemActions();
    P5_stopItemActions();
    P3_stopItemActions();

    // Never wish for what the puppy already wears or the curtain already chosen.
    auto alreadyChosen = [this](int a) {
        // Both arrays share one order, and 0 means nothing chosen. Belt 3 rules out wish 10 + 3 =
        // 13. Each slot excludes at most one number, so at most six of the 80 are refused and the
        // redraw loop can end.
        const int chosen[6] = {wornDressNo, wornBeltNo, wornShoesNo, wornGlassesNo, wornHatNo, wishCurtain};
        const int base[6] = {0, 10, 20, 30, 40, 75};
        for (int i = 0; i < 6; ++i)
            if (chosen[i] != 0 && a == base[i] + chosen[i]) return true;
        return false;
    };
    int a = generateThinkPopupNo();
    while (alreadyChosen(a)) a = generateThinkPopupNo();
    // Must be stored before `pulseWishButton` runs below, which reads the wish from this field.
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
    // Runs beside the delayed reveal: the bubble already pulses during the first 3 s but stays at
    // opacity 0, which also keeps it from taking a tap.
    thinkPopup->runAction(bubblePulse());

    // Removing the old timer first makes each new wish get its full 20 s.
    unschedule(&PlayArea::reSetPopup);
    schedule(&PlayArea::reSetPopup, 20.0f);

    if (wishBelongsToPhase(a, whichPhase)) pulseWishButton();
}

void PlayArea::pulseWishButton() {
    struct Pulse {
        int first, last;
        float up, down;
    };
    // Factors of `POSXY()` per wish range, as the buttons differ in base size: wish 25 swings
    // between 0.9 and 0.8. Wishes 51 and 52 have no row and so no pulse.
    static constexpr Pulse kPulse[] = {
        {1, 10, 0.3f, 0.25f},   {11, 20, 0.55f, 0.5f}, {21, 30, 0.9f, 0.8f},   {31, 40, 0.8f, 0.7f},
        {41, 50, 0.7f, 0.6f},   {76, 80, 1.1f, 1.0f},  {53, 63, 0.75f, 0.65f}, {64, 75, 0.85f, 0.75f},
    };
    const int wish = thinkPopupNo;
    ww::Node* button = nullptr;
    switch (whichPhase) {
        case 1:
            ww::log("dress_up view");
            button = P1_wishButton(wish);
            break;
        case 3: button = P3_wishButton(wish); break;
        case 4: button = P4_wishButton(wish); break;
        case 5: button = P5_wishButton(wish); break;
        default: break;
    }
    if (!button) return;
    for (const Pulse& p : kPulse) {
        if (wish >= p.first && wish <= p.last) {
            button->runAction(buttonPulse(p.up, p.down));
            return;
        }
    }
}

void PlayArea::showPopup() {
    const float posXY = POSXY();
    // Also cancels a reveal still waiting in `setThinkPopup`. A wish of another phase then stays
    // at scale 0.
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
    // Makes a bubble dimmed by a tap tappable again if its wish is kept.
    thinkPopup->setOpacity(255);
    const int owner = phaseOfWish(thinkPopupNo);
    if (owner >= 1 && owner <= 3 && owner != whichPhase) setThinkPopup();
    // A toy or food wish drawn just now for another phase is replaced once more at once.
    const bool toyElsewhere = thinkPopupNo >= 53 && thinkPopupNo <= 63 && whichPhase != 4;
    // Both tests read `thinkPopupNo` again after the possible redraw above. In phase 1, wish 51
    // may be replaced by 64, which is then replaced here; the last draw may still belong
    // elsewhere.
    const bool foodElsewhere = thinkPopupNo >= 64 && thinkPopupNo <= 75 && whichPhase != 5;
    if (toyElsewhere || foodElsewhere) {
        setThinkPopup();
    } else {
        unschedule(&PlayArea::reSetPopup);
        schedule(&PlayArea::reSetPopup, 20.0f);
    }
}

bool PlayArea::tapThinkPopup() {
    // A bubble at scale 0 or hidden shows nothing, so it takes no tap either.
    if (!thinkPopup || thinkPopup->getScaleX() == 0 || !thinkPopup->isVisible()) return false;
    // `touchPoint` has to be set beforehand, as `onTouchesBegan` does.
    if (thinkPopup->getOpacity() != 255 || !thinkPopup->boundingBox().containsPoint(touchPoint)) return false;

    ww::audio::playEffect("tap button.mp3");
    thinkPopup->stopAllActions();
    thinkPopup->runAction(bubblePulse());
    thinkPopup->setOpacity(kTappedOpacity);

    const int wish = thinkPopupNo;
    if (wish >= 1 && wish <= 50) {
        ww::log("dress_up view");
        whichPhase = 1;
        P1_setScrollViewTouchOFF();
        wardrobeCategory = wardrobeCategoryOf(wish);
        P1_CallScrollViews();
    } else if (int phase = phaseOfWish(wish)) {
        whichPhase = phase;
    }

    // No curtain for a switch asked for by the bubble.
    if (whichPhase != lastPhase) selectPhaseButton(whichPhase);
    return true;
}

void PlayArea::fulfilWish() {
    isWishFill = true;
    unschedule(&PlayArea::reSetPopup);

    // Drops a wait left from an earlier fulfilment, so only one new wish is drawn, 15 s after the
    // latest.
    stopAllActions();
    runAction(ww::Sequence::create({ww::DelayTime::create(15.0f), ww::CallFunc::create([this] { setThinkPopup(); })}));

    unschedule(&PlayArea::fillProgress);
    fillProgress();

    if (wishToken && progressFrame) {
        wishToken->stopAllActions();
        // The start position is read now, while the token is built; the hearts appear once it
        // reaches the meter after 0.5 s.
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
    // From here `phaseOfWish` gives 0, so `showPopup` keeps the bubble hidden until the next draw.
    thinkPopupNo = kNoWish;
}
