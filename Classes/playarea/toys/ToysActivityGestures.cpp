// Touching the toy in the room: the dish swipe and fetch, the car's drive, the squeaky duck and
// teddy, the water gun, the rocking radio, and the CD player with its chooser and turning disc.
// Every handler ends with the ball's own step.
#include <cmath>
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/Audio.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ScrollView.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// The whole rectangle counts, including corners where the picture is transparent.
bool hit(const ww::Node* n, ww::Vec2 p) { return n->boundingBox().containsPoint(p); }
// Serves as a lock: while an entrance, drive or squeeze is running, another press on that toy is
// ignored.
bool idle(const ww::Node* n) { return n->numberOfRunningActions() == 0; }

// Seconds a press of the water gun keeps blowing bubbles, when its effect would go on forever.
constexpr float kBubbleSeconds = 1.2f;

}  // namespace

// At most one branch runs per press. It records what the finger holds in isDishGrabbed,
// isWaterGunHeld or isCdTurning, and touchesMoved and touchesEnded act on those flags. For the CD
// player the order matters: a tag of 1 opens the chooser, an open chooser takes the next presses,
// and only then can a visible disc be turned.
bool ToysActivity::touchesBegan(const Touches&) {
    const float posX = POSX(), posY = POSY();
    const ww::Vec2 p = frame_.touchAt();
    auto hintAfter = [this](float s) { after("indicationPlayingView", s, [this] { indicationPlayingView(); }); };
    auto praise = [this] {
        if (!frame_.praisePlaying()) timer("appreciationPlyngView", 0.3f, 0, 0, [this] { appreciationPlyngView(); });
    };
    const int toy = toys.currentToy;

    if (toy == 1 && hit(toys.dishSprite, p)) {
        // The press only notes where the swipe began; touchesMoved decides whether the dish flies.
        toys.isDishGrabbed = true;
        toys.dishSwipeStart = p;
        ww::audio::playEffect("tap button.mp3");
    } else if (toy == 3 && hit(toys.carSprite, p) && idle(toys.carSprite)) {
        ww::audio::stopEffect(toys.toySfxId);
        toys.toySfxKind = 1;
        after("setSFX", 0.1f, [this] { setSFX(); });
        // 3 s is the length of the drive below, 1.5 + 0 + 1.5, so the looping car sound ends as
        // the car comes to rest.
        after("stopSfx", 3.0f, [this] { stopSfx(); });
        // Out to the left, back in from the right.
        toys.carSprite->runAction(ww::Sequence::create({ww::MoveTo::create(1.5f, {-412, 300}),
                                                        ww::MoveTo::create(0, {1023, 300}),
                                                        ww::MoveTo::create(1.5f, {412, 300})}));
        for (ww::Sprite* tyre : toys.carTyres) tyre->runAction(ww::RotateTo::create(1.0f, 400));
        hintAfter(3.0f);
        toys.tapHint->setVisible(false);
    } else if (toy == 5 && hit(toys.duckSprite, p) && idle(toys.duckSprite)) {
        ww::audio::playEffect("3. toy duck.mp3");
        toys.duckSprite->stopAllActions();
        praise();
        // The squeeze lasts 0.2 + 0.2 s, and the idle test turns presses away until it is over, so
        // a quick double tap fills the meter once.
        toys.duckSprite->runAction(ww::Sequence::create(
            {ww::ScaleTo::create(0.2f, 0.9f * posX, 0.9f * posY), ww::ScaleTo::create(0.2f, posX, posY)}));
        P4_restartAnimTimer();
        charHappyExp();
        hintAfter(2.0f);
        toys.tapHint->setVisible(false);
        P4_fill(5);
    } else if (toy == 7 && hit(toys.waterGunSprite, p)) {
        toys.isWaterGunHeld = true;
        // Keeps the strip from scrolling while the gun is dragged; touchesEnded turns it on again.
        toys.toyScrollView->setTouchEnabled(false);
        // Each press blows its own bubbles, which go once the last one has burst.
        ww::ParticleSystem* bubbles = ww::ParticleSystem::create("bubblePartical3.plist");
        // Automatic removal needs a finite duration: an endless system never finishes, and each
        // press would leave one more child on the gun.
        if (bubbles->getDuration() < 0) bubbles->setDuration(kBubbleSeconds);
        bubbles->setAutoRemoveOnFinish(true);
        bubbles->setPosition(10, 170);
        toys.waterGunSprite->addChild(bubbles, -1);
        stopSfx();
        toys.toySfxId = ww::audio::playEffect("pichkari.mp3");
        // No hint should appear while the gun is in use; touchesEnded schedules the next one.
        cancel("indicationPlayingView");
        toys.tapHint->setVisible(false);
        P4_fill(7);
    } else if (toy == 8 && hit(toys.cdPlayer, p) && toys.cdPlayer->getTag() == 1 && !toys.isCdPopupOpen) {
        ww::audio::playEffect("tap button.mp3");
        // 1 s matches the chooser's opening below, 0.5 s of waiting and 0.5 s of growing.
        frame_.touchesBackIn(1.0f);
        toys.toyScrollView->setTouchEnabled(false);
        toys.isCdPopupOpen = true;
        toys.cdPlayer->stopAllActions();
        toys.cdPlayer->setScale(posX, posY);
        toys.cdPlayerLid->runAction(
            ww::Animate::create(ww::FrameAnimation::createWithFiles({"PlayingView_Set_player-part02.png"}, 0.1f)));
        toys.cdPopupLayer->runAction(
            ww::Sequence::create({ww::DelayTime::create(0.5f), ww::ScaleTo::create(0.5f, 1.0f, 1.0f)}));
        toys.tapHint->setVisible(false);
    } else if (toy == 9 && hit(toys.radioSprite, p)) {
        toys.toySfxKind = 5;
        setSFX();
        // 4.8 s is the whole rocking: 8 rounds of three 0.2 s steps. The notes stay visible for
        // the same time, so change all three together.
        after("stopSfx", 4.8f, [this] { stopSfx(); });
        // Must follow setSFX, whose stopSfx turns the music back up.
        if (music == 1) ww::audio::setBackgroundMusicVolume(0);
        ww::Sprite* radio = toys.radioSprite;
        // The radio has no idle test, so a press in mid-rock starts the rocking, the notes and the
        // sound afresh.
        radio->stopAllActions();
        radio->setScale(0.8f * posX, posY);
        auto rock = [&](float deg) {
            return ww::Spawn::create({ww::ScaleTo::create(0.2f, 0.8f * posX, posY), ww::RotateTo::create(0.2f, deg)});
        };
        radio->runAction(ww::Repeat::create(ww::Sequence::create({rock(2), rock(-2), rock(0)}), 8));
        toys.radioNotes->stopAllActions();
        toys.radioNotes->runAction(ww::Sequence::create(
            {ww::ScaleTo::create(0, 1.0f), ww::DelayTime::create(4.8f), ww::ScaleTo::create(0, 0)}));
        P4_restartAnimTimer();
        charHappyExp();
        hintAfter(5.5f);
        toys.tapHint->setVisible(false);
        P4_fill(9);
    } else if (toy == 10 && hit(toys.teddySprite, p) && idle(toys.teddySprite)) {
        ww::audio::playEffect("teddy.mp3");
        toys.teddySprite->stopAllActions();
        // The teddy rests at 0.8 by 1 of the screen factors, not at 1 by 1 like the duck, so the
        // squeeze has to return to that.
        toys.teddySprite->runAction(ww::Sequence::create(
            {ww::ScaleTo::create(0.2f, 0.7f * posX, 0.9f * posY), ww::ScaleTo::create(0.2f, 0.8f * posX, posY)}));
        P4_restartAnimTimer();
        charHappyExp();
        hintAfter(2.0f);
        toys.tapHint->setVisible(false);
        P4_fill(10);
    } else if (toys.isCdPopupOpen) {
        if (hit(toys.cdPopupClose, p)) {
            // Closing without a choice leaves the player's tag at 1, so the next press on it opens
            // the chooser again.
            toys.isCdPopupOpen = false;
            toys.cdPopupLayer->runAction(ww::ScaleTo::create(0.5f, 0));
            toys.toyScrollView->setTouchEnabled(true);
            ww::audio::playEffect("Other button.mp3");
            hintAfter(1.0f);
            toys.tapHint->setVisible(false);
        }
        // A disc and its cover both select the same track, and the first match ends the search.
        for (int i = 0; i < 8; ++i) {
            if (!hit(toys.cdDiscs[i], p) && !hit(toys.cdCovers[i], p)) continue;
            hintAfter(1.0f);
            ww::audio::playEffect("tap button.mp3");
            toys.toyScrollView->setTouchEnabled(true);
            // With the tag at 0 and the disc visible, later presses on the player turn the disc
            // instead of opening the chooser.
            toys.cdPlayer->setTag(0);
            toys.isCdPopupOpen = false;
            toys.cdPopupLayer->runAction(ww::ScaleTo::create(0.5f, 0));
            char name[40];
            std::snprintf(name, sizeof name, "PlayingView_Set_cd0%d.png", i + 1);
            toys.cdInPlayer->setVisible(true);
            toys.cdInPlayer->setTexture(name);
            // Discs count from 1 in file names: i = 2 shows "PlayingView_Set_cd03.png", and
            // selectedCd = 3 makes setSFX play "Music 3.mp3".
            toys.selectedCd = i + 1;
            hintAfter(1.0f);
            break;
        }
    } else if (toys.cdInPlayer->isVisible() && hit(toys.cdPlayer, p)) {
        // The press only turns the disc towards the finger; the music starts with the first move,
        // which finds this flag set.
        toys.isCdMusicIdle = true;
        toys.turnHint->setVisible(false);
        toys.toyScrollView->setTouchEnabled(false);
        toys.isCdTurning = true;
        P4_turnDisc();
        cancel("indicationPlayingView");
    }

    P4_grabBall();
    return false;
}

// dx goes first into atan2, so the angle is measured from the vertical; 57.29578 turns radians
// into degrees. A finger 100 to the right and level gives atan2(100, 0), or 90; one straight below
// gives 180.
void ToysActivity::P4_turnDisc() {
    const float dx = frame_.touchAt().x - toys.cdPlayer->getPosition().x;
    const float dy = frame_.touchAt().y - toys.cdPlayer->getPosition().y;
    // 0 with the finger straight above the player, growing clockwise.
    toys.cdInPlayer->setRotation(std::atan2(dx, dy) * 57.29578f);
}

void ToysActivity::touchesMoved(const Touches&) {
    const float posX = POSX(), posY = POSY();
    const ww::Vec2 p = frame_.touchAt();
    // The touch point is the rectangle's corner, not its centre. With posX at 1, a finger at x =
    // 165 spans 165 to 175 and already meets an area that begins at 173.8.
    const ww::Rect finger(p.x, p.y, 10 * posX, 10 * posY);

    // A ball that follows the finger takes the move, and the gun and disc are skipped; the dish is
    // tested either way.
    if (!P4_dragBall()) {
        if (toys.isWaterGunHeld) {
            if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();
            // Outside this area the gun stays where it was last put, though it is still held.
            if (finger.intersectsRect({173.8f, 250, 250, 250}))
                toys.waterGunSprite->setPosition(p.x + 20 * posX, p.y + 50 * posY);
        } else if (toys.isCdTurning && finger.intersectsRect({279, 226, 152, 140})) {
            // The first move after a press or a rest starts the track and the once-a-second
            // stopCDSound check. Further moves earn the praise, the happy puppy and the fill,
            // unless a praise line is playing.
            if (toys.isCdMusicIdle) {
                toys.isCdMusicIdle = false;
                toys.toySfxKind = 4;
                setSFX();
                cancel("stopCDSound");
                every("stopCDSound", 1.0f, [this] { stopCDSound(); });
                if (music == 1) ww::audio::setBackgroundMusicVolume(0);
            } else if (!frame_.praisePlaying()) {
                after("appreciationPlyngView", 0.3f, [this] { appreciationPlyngView(); });
                charHappyExp();
                P4_fill(8);
            }
            P4_turnDisc();
            toys.cdTurnMarker->runAction(ww::MoveTo::create(0.1f, p));
        }
    }

    // The dish flies when the finger has swept more than 50 units to the left.
    const ww::Vec2 d = p - toys.dishSwipeStart;
    // The finger must be left of its start, but the 50 units are the straight distance: from (400,
    // 300) to (390, 240) is about 60.8, so the dish flies though it went only 10 to the left.
    // Exactly 50 is not enough.
    if (toys.isDishGrabbed && toys.dishSwipeStart.x > p.x && std::sqrt(d.x * d.x + d.y * d.y) > 50) {
        if (!frame_.praisePlaying()) timer("appreciationPlyngView", 0.6f, 0, 0, [this] { appreciationPlyngView(); });
        ww::audio::playEffect("8. flying dish.mp3");
        // Cleared at once, or each further move of the same swipe would throw the dish again.
        toys.isDishGrabbed = false;
        toys.dishSprite->stopAllActions();
        for (ww::Sprite* s : {toys.dishSprite, toys.dishShadow})
            s->runAction(ww::MoveTo::create(0.2f, {-300 * posX, s->getPosition().y}));
        // 0.8 s is the puppy's 0.5 s wait plus its 0.3 s run, so the dish appears on its face
        // while it is out of view on the left.
        if (toys.dishOnFace)
            toys.dishOnFace->runAction(ww::Sequence::create({ww::DelayTime::create(0.8f), ww::ScaleTo::create(0, 1.0f)}));
        ww::SkeletonAnimation* puppy = toys.playingPuppy;
        if (puppy) {
            // The puppy runs off left after the dish and comes back in from the right holding it.
            puppy->runAction(ww::Sequence::create({
                ww::DelayTime::create(0.5f),
                ww::MoveTo::create(0.3f, {-200, 226}),
                ww::MoveTo::create(0, {1200, 226}),
                ww::EaseBackOut::create(ww::MoveTo::create(0.3f, {529, 226})),
            }));
        }
        // The puppy is back after 1.1 s, so it holds the dish for about 1.4 s before the reset.
        // The hint comes at 2.7 s, when the dish is in place again.
        after("dishReSet", 2.5f, [this] { dishReSet(); });
        if (puppy) {
            // One "idle_normal" plays first, and the looping "idle" is queued behind it.
            puppy->clearTrack(0);
            puppy->setAnimation(0, "idle_normal", false);
            puppy->addAnimation(0, "idle", true, 0);
        }
        P4_restartAnimTimer();
        toys.swipeHint->setVisible(false);
        after("indicationPlayingView", 2.7f, [this] { indicationPlayingView(); });
        P4_fill(1);
    }
}

// Undoes what the press set up: the held flag is cleared, the strip scrolls again and the next
// hint is scheduled. A cancelled touch comes here too, so neither the gun nor the disc stays held.
void ToysActivity::touchesEnded(const Touches&) {
    if (toys.isCdTurning) {
        toys.isCdTurning = false;
        toys.toyScrollView->setTouchEnabled(true);
        ww::audio::stopEffect(toys.toySfxId);
        cancel("stopCDSound");
        after("indicationPlayingView", 2.0f, [this] { indicationPlayingView(); });
        if (music == 1) {
            ww::audio::setBackgroundMusicVolume(1.0f);
            frame_.fillMeterIn(0.5f);
        }
    } else if (toys.isWaterGunHeld) {
        if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
        toys.toyScrollView->setTouchEnabled(true);
        toys.isWaterGunHeld = false;
        after("indicationPlayingView", 1.0f, [this] { indicationPlayingView(); });
        frame_.fillMeterIn(0.5f);
    }
    P4_releaseBall();
}

// Used both when the dish is picked and 2.5 s after a throw, so it must work from either state: it
// hides the dish on the puppy's face and stops any earlier movement before starting a new hover.
void ToysActivity::dishReSet() {
    if (toys.dishOnFace) toys.dishOnFace->setScale(0);
    toys.dishSprite->stopAllActions();
    // The shadow stays put while the dish above it moves between 439 and 400, a loop of 4 s.
    toys.dishShadow->setPosition(408, 239);
    toys.dishSprite->setPosition(408, 439);
    // Hovering: down a little and back, for ever.
    toys.dishSprite->runAction(ww::RepeatForever::create(ww::Sequence::create({
        ww::EaseSineIn::create(ww::MoveTo::create(2.0f, {408, 400})),
        ww::EaseSineIn::create(ww::MoveTo::create(2.0f, {408, 439})),
    })));
}

void ToysActivity::stopCDSound() {
    // The marker's move lasts 0.1 s after each move of the finger: no move, the disc has stopped.
    if (!idle(toys.cdTurnMarker)) return;
    // The finger may still be down, so the next move finds the flag set and starts both the track
    // and this check again. As the check runs once a second, the music can outlast the last move
    // by about a second.
    toys.isCdMusicIdle = true;
    ww::audio::stopEffect(toys.toySfxId);
    cancel("stopCDSound");
    if (music == 1) ww::audio::setBackgroundMusicVolume(1.0f);
}
