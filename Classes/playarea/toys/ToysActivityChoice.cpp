// Choosing a toy from the strip: the puppy's reaction, the toy's entrance, putting the old toy
// away, and the toy sounds and praise lines of the room.
#include <cstdio>
#include <initializer_list>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MenuItem.h"

namespace {

// Shows each file for `delay` seconds in an endless loop, so the action ends only when the
// sprite's actions are stopped, as P4_putAway does for the bird.
ww::Action* frames(std::initializer_list<const char*> files, float delay) {
    std::vector<std::string> names(files.begin(), files.end());
    return ww::RepeatForever::create(ww::Animate::create(ww::FrameAnimation::createWithFiles(names, delay)));
}

// Move to `from` at once, then overshoot into `to`.
void slideIn(ww::Node* toy, ww::Vec2 from, ww::Vec2 to, float seconds) {
    // A slide or hover still running would go on setting the position and fight the new move.
    toy->stopAllActions();
    toy->setPosition(from);
    toy->runAction(ww::EaseBackOut::create(ww::MoveTo::create(seconds, to)));
}

// A one-frame animation swaps the lid's picture; the CD branch of touchesBegan opens the lid the
// same way with the other picture.
void closeLid(ww::Sprite* lid, const char* file) {
    lid->runAction(ww::Animate::create(ww::FrameAnimation::createWithFiles({file}, 0.1f)));
}

}  // namespace

// The new toy is brought in by the switch first, then the old one is put away, and currentToy
// changes last. Whatever the switch calls therefore still sees the old toy in currentToy, which is
// why P4_fill gets n as an argument.
void ToysActivity::scrollActionPlayingView(ww::MenuItem* item) {
    if (!item) return;
    const float posX = POSX(), posY = POSY();
    const int n = item->getTag() - ToysState::kToyTagBase;
    ww::log("tagNo : %d", n);
    // A tap at the strip's very edges does nothing more. The edges are the window's: on the wide
    // class the layer is pressed and the strip starts left of the window, where its first button
    // would otherwise lie outside the allowed band for good.
    const float x = frame_.frameToWorld(frame_.touchAt()).x;
    if (!(x > 40 * posX && x < 975 * posX)) return;
    if (n < 0 || n >= ToysState::kToyCount) return;

    // A zoomInOut still pending from picking the CD player would otherwise set the player's tag to
    // 1 after P4_putAway has cleared it.
    cancel("zoomInOut");
    // Comes before the same-toy test, so tapping the toy already in the room also puts off the
    // puppy's next animation.
    P4_restartAnimTimer();
    const int old = toys.currentToy;
    if (n == old) return;

    for (ww::Sprite* hint : {toys.swipeHint, toys.tapHint, toys.turnHint}) hint->setVisible(false);
    // A throw schedules dishReSet 2.5 s ahead; left pending, it would bring the dish back beside
    // the newly picked toy.
    cancel("dishReSet");
    // The puppy may have no dishOnFace. Its actions are stopped before it is hidden because a
    // throw queues a delayed scale to 1, which would show it again.
    if (toys.dishOnFace) {
        toys.dishOnFace->stopAllActions();
        toys.dishOnFace->setScale(0);
    }

    // Whether a praise line is playing is tested at the tap, not when the 0.3 s are up.
    auto praise = [this] {
        if (!frame_.praisePlaying()) timer("appreciationPlyngView", 0.3f, 0, 0, [this] { appreciationPlyngView(); });
    };
    // Both scales are absolute, so a bounce cut short by the next one still ends at the resting
    // size of 0.45 by 0.65.
    auto bounce = [&] {
        ww::MenuItemImage* b = toys.toyButtons[n];
        b->stopAllActions();
        b->runAction(ww::Sequence::create(
            {ww::ScaleTo::create(0.1f, 0.55f * posX, 0.75f * posY), ww::ScaleTo::create(0.1f, 0.45f * posX, 0.65f * posY)}));
    };
    // The bird and helicopter sounds loop until their id is stopped, so the old toy is silenced
    // here.
    auto tapSound = [this] {
        ww::audio::stopEffect(toys.toySfxId);
        ww::audio::playEffect("tap button.mp3");
    };
    auto hintAfter = [this](float s) { after("indicationPlayingView", s, [this] { indicationPlayingView(); }); };

    // Every case but the two balls calls DestroyBody, which takes a ball out of the room;
    // P4_putAway does nothing for toys 0 and 4 and relies on that.
    switch (n) {
        case 0:
        case 4:
            charHappyExp();
            praise();
            bounce();
            tapSound();
            P4_launchBall(n == 0 ? toys.ballSprite : toys.basketballSprite);
            // The balls, bird, car and helicopter count as played with as soon as they are picked.
            // The other toys reach P4_fill only from the touch handlers.
            P4_fill(n);
            break;
        case 1:
            charHappyExp();
            bounce();
            tapSound();
            DestroyBody();
            // The entrance is the same reset that ends a throw: the dish goes to its place and
            // starts to hover.
            dishReSet();
            hintAfter(0.2f);
            break;
        case 2: {
            charHappyExp();
            if (!frame_.praisePlaying()) after("appreciationPlyngView", 0.3f, [this] { appreciationPlyngView(); });
            // setSFX reads the kind when it fires, so it must be set by then and stay unchanged
            // for the 0.1 s between.
            toys.toySfxKind = 2;
            after("setSFX", 0.1f, [this] { setSFX(); });
            bounce();
            tapSound();
            DestroyBody();
            ww::Sprite* bird = toys.birdSprite;
            bird->stopAllActions();
            bird->runAction(frames({"PlayingView_Nwbird_01.png", "PlayingView_Nwbird_02.png"}, 0.3f));
            // Its band runs under the heart bar, which it would otherwise fly through.
            const float y1 = float(ToysState::kBirdBandBottom + ww::random::next() % 21u);
            const float y2 = float(ToysState::kBirdBandBottom + ww::random::next() % 21u);
            // One lap takes 6.3 s: 6 s across and 0.3 s waiting beyond the right edge. y1 and y2
            // are drawn once per pick, each 0 to 20 above the band's bottom, so every lap repeats
            // the same slightly tilted line.
            bird->runAction(ww::RepeatForever::create(ww::Sequence::create({
                ww::Place::create({-150 * posX, y1}),
                ww::MoveTo::create(6.0f, {1250 * posX, y2}),
                ww::DelayTime::create(0.3f),
            })));
            P4_fill(n);
            break;
        }
        case 3: {
            ww::audio::stopEffect(toys.toySfxId);
            charHappyExp();
            praise();
            bounce();
            ww::audio::playEffect("tap button.mp3");
            DestroyBody();
            for (ww::Node* part : {static_cast<ww::Node*>(toys.carSprite), static_cast<ww::Node*>(toys.carTyres[0]),
                                   static_cast<ww::Node*>(toys.carTyres[1])})
                part->stopAllActions();
            toys.carSprite->setPosition(412, 310);
            // The 10-unit drop ends at (412, 300), where the drive in touchesBegan also ends.
            // While it runs the car is not idle, so a tap starts no drive.
            toys.carSprite->runAction(ww::MoveTo::create(0.1f, {412, 300}));
            hintAfter(1.0f);
            P4_fill(n);
            break;
        }
        case 5:
            charHappyExp();
            bounce();
            tapSound();
            DestroyBody();
            slideIn(toys.duckSprite, {346, 330}, {346, 300}, 0.5f);
            hintAfter(0.2f);
            break;
        case 6: {
            charHappyExp();
            praise();
            toys.toySfxKind = 3;
            // Unlike the bird's, a pending start is left to run as it is.
            timer("setSFX", 0.1f, 0, 0, [this] { setSFX(); });
            bounce();
            tapSound();
            DestroyBody();
            for (ww::Node* part : {static_cast<ww::Node*>(toys.helicopterSprite), static_cast<ww::Node*>(toys.rotorTop),
                                   static_cast<ww::Node*>(toys.rotorBack)})
                part->stopAllActions();
            // The remainder is 0 to 50, so both ends of the flight lie between 625 and 675.
            const float y1 = float(625 + ww::random::next() % 51u);
            const float y2 = float(625 + ww::random::next() % 51u);
            toys.helicopterSprite->runAction(ww::RepeatForever::create(ww::Sequence::create({
                ww::Place::create({1200 * posX, y1}),
                ww::MoveTo::create(4.0f, {-325 * posX, y2}),
                ww::DelayTime::create(0.3f),
            })));
            toys.rotorTop->runAction(frames({"PlayingView_top-ani01.png", "PlayingView_top-ani02.png"}, 0.1f));
            toys.rotorBack->runAction(frames({"PlayingView_back-ani01.png", "PlayingView_back-ani02.png"}, 0.1f));
            P4_fill(n);
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10: {
            charHappyExp();
            praise();
            bounce();
            tapSound();
            DestroyBody();
            if (n == 7) {
                slideIn(toys.waterGunSprite, {-100, 300}, {346, 300}, 1.0f);
                hintAfter(1.0f);
            } else if (n == 8) {
                slideIn(toys.cdPlayer, {359, 350}, {359, 310}, 0.5f);
                hintAfter(0.5f);
                // The wait equals the 0.5 s slide. Until zoomInOut sets the tag to 1, touchesBegan
                // does not open the chooser, so a press on the sliding player does nothing.
                after("zoomInOut", 0.5f, [this] { zoomInOut(); });
            } else if (n == 9) {
                slideIn(toys.radioSprite, {-100, 250}, {346, 250}, 1.0f);
                hintAfter(1.0f);
            } else {
                slideIn(toys.teddySprite, {-100, 340}, {346, 340}, 1.0f);
                hintAfter(1.0f);
            }
            break;
        }
        default: break;
    }

    // -1 means no toy was out. The same-toy test above guarantees that old differs from n, so this
    // cannot undo the entrance just started.
    if (old != -1) P4_putAway(old);
    toys.currentToy = n;
}

void ToysActivity::P4_putAway(int toy) {
    const ww::Vec2 parked = OFFSCREEN_POINT;
    // Actions are stopped before the move, because a looping flight or hover would carry the
    // sprite back into the room.
    auto park = [&](ww::Node* node) {
        node->stopAllActions();
        node->setPosition(parked);
    };
    switch (toy) {
        case 1:
            park(toys.dishSprite);
            toys.dishShadow->setPosition(parked);
            break;
        case 2: park(toys.birdSprite); break;
        case 5: park(toys.duckSprite); break;
        case 7: park(toys.waterGunSprite); break;
        case 10: park(toys.teddySprite); break;
        case 3:
            toys.carTyres[0]->stopAllActions();
            toys.carTyres[1]->stopAllActions();
            park(toys.carSprite);
            break;
        // The rotors keep turning on the parked helicopter.
        case 6: park(toys.helicopterSprite); break;
        case 8:
            toys.cdPlayer->setPosition(parked);
            closeLid(toys.cdPlayerLid, "PlayingView_Set_player-part01.png");
            // With the disc hidden and the tag at 0, neither the turning branch nor the chooser
            // branch of touchesBegan can be taken until the player is picked again.
            toys.cdInPlayer->setVisible(false);
            toys.cdPlayer->setTag(0);
            break;
        case 9:
            park(toys.radioSprite);
            toys.radioNotes->setScale(0);
            break;
        // The balls' bodies went with the new toy's DestroyBody.
        default: break;
    }
}

// The toy's index doubles as its wish index: picking the bird passes 2 and fulfils the wish only
// if the current one is wishFor(Toy, 2). The meter fills either way.
void ToysActivity::P4_fill(int toy) {
    frame_.fillMeterIn(0.5f);
    if (frame_.currentWish() == wishes::wishFor(wishes::Kind::Toy, toy)) frame_.fulfilWish();
}

void ToysActivity::setSFX() {
    // Stopping first keeps toySfxId the id of the one current toy sound. stopSfx also restores the
    // background music, so a caller that wants it silent must set the volume to 0 after setSFX, as
    // the radio and CD branches do.
    stopSfx();
    char track[24];
    unsigned id = 0;
    switch (toys.toySfxKind) {
        case 1: id = ww::audio::playEffect("4. car 1.mp3", true); break;
        case 2: id = ww::audio::playEffect("bird.mp3", true); break;
        case 3: id = ww::audio::playEffect("helicopter.mp3", true); break;
        case 4:
            // 0 or any other number outside 1 to 8 plays nothing, and id stays 0.
            if (toys.selectedCd >= 1 && toys.selectedCd <= 8) {
                std::snprintf(track, sizeof track, "Music %d.mp3", toys.selectedCd);
                id = ww::audio::playEffect(track, true);
            }
            break;
        case 5:
            // Masking with 7 gives 0 to 7 and adding 1 gives 1 to 8, so 7 becomes "Music 8.mp3".
            // The track is not looped, and the radio branch cuts it off after 4.8 s.
            std::snprintf(track, sizeof track, "Music %d.mp3", int(ww::random::next() & 7u) + 1);
            id = ww::audio::playEffect(track, false);
            break;
        default: break;
    }
    toys.toySfxId = id;
}

// Also runs on a delay, to end the car's loop and the radio's track. The music comes back only if
// it is switched on.
void ToysActivity::stopSfx() {
    ww::audio::stopEffect(toys.toySfxId);
    if (music == 1) ww::audio::setBackgroundMusicVolume(1.0f);
}

void ToysActivity::appreciationPlyngView() {
    static const char* const kPraise[5] = {"AW SO MUCH FUN .mp3", "AW THAT'S THE FAVORITE 1 .mp3", "HE ENJOYED IT .mp3",
                                           "HMMM HE LOVED IT .mp3", "THAT'S NICE .mp3"};
    frame_.holdPraise(3.0f);
    ww::audio::playEffect(kPraise[ww::random::next() % 5u]);
}

// Nothing is scaled here: the tag is the mark that the player has arrived and a press may open the
// chooser.
void ToysActivity::zoomInOut() { toys.cdPlayer->setTag(1); }
