// The toy room: each toy's entrance, sound and wish, putting toys away, the gestures, the CD
// chooser, the strip's edges, the view on both puppies, and a long stay that leaves nothing behind.
#include <cmath>
#include <functional>
#include <set>

#include "engine/base/Random.h"
#include "tests/game/toy_room_fixture.h"

using namespace toytest;

namespace {

// Counts `n` itself plus all its descendants, so a childless node gives 1. `n` is dereferenced at
// once and must not be null.
size_t nodeCount(const ww::Node* n) {
    size_t c = 1;
    for (const ww::Node* k : n->getChildren()) c += nodeCount(k);
    return c;
}

}  // namespace

// One room serves all the cases in order, because each pick must also send away the toy of the
// case before, kept in `previous`. A toy's wish number is 53 plus its index, and 100 stands for a
// fulfilled wish: picking toy 6 must turn 59 into 100, while toy 5 must leave 58 alone until it is
// touched.
TEST_F(ToyRoomTest, EachToyEntersWithItsSoundFulfilsItsWishOnPickOrOnUseAndGoesAwayForTheNext) {
    WW_NEEDS_ASSETS();
    struct Case {
        int toy;
        std::function<ww::Node*(ToysState&)> sprite;
        ww::Vec2 settlesAt;    // (0, 0): flies, no resting place
        const char* loop;      // the toy's sound 0.1 s after the pick, or null
        bool wishOnPick;       // toys used by touch fulfil theirs only then
    };
    const std::vector<Case> cases = {
        {0, [](ToysState& t) { return t.ballSprite; }, {}, nullptr, true},
        {1, [](ToysState& t) { return t.dishSprite; }, {408, 0}, nullptr, false},
        {2, [](ToysState& t) { return t.birdSprite; }, {}, "bird.mp3", true},
        {3, [](ToysState& t) { return t.carSprite; }, {412, 300}, nullptr, true},
        {4, [](ToysState& t) { return t.basketballSprite; }, {}, nullptr, true},
        {5, [](ToysState& t) { return t.duckSprite; }, {346, 300}, nullptr, false},
        {6, [](ToysState& t) { return t.helicopterSprite; }, {}, "helicopter.mp3", true},
        {7, [](ToysState& t) { return t.waterGunSprite; }, {346, 300}, nullptr, false},
        {8, [](ToysState& t) { return t.cdPlayer; }, {359, 310}, nullptr, false},
        {9, [](ToysState& t) { return t.radioSprite; }, {346, 250}, nullptr, false},
        {10, [](ToysState& t) { return t.teddySprite; }, {346, 340}, nullptr, false},
    };
    openRoom();
    ww::Node* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE("toy " + std::to_string(c.toy));
        h->clearRecords();
        const int wish = 53 + c.toy;
        // The wish is set before the pick, or a pick that fulfils it would go unnoticed.
        room->thinkPopupNo = wish;
        pick(c.toy);
        EXPECT_EQ(toys().currentToy, c.toy);
        EXPECT_EQ(logs("tagNo : " + std::to_string(c.toy)), 1);
        EXPECT_EQ(sounds("tap button.mp3"), 1);
        EXPECT_EQ(room->thinkPopupNo, c.wishOnPick ? 100 : wish);
        h->advance(1.5);
        ww::Node* toy = c.sprite(toys());
        EXPECT_FALSE(parked(toy));
        // Each axis is checked by itself, and 0 leaves it out. The dish has {408, 0}, so its x is
        // compared and its height is not.
        if (c.settlesAt.y != 0) {
            EXPECT_NEAR(toy->getPosition().y, c.settlesAt.y, 1);
        }
        if (c.settlesAt.x != 0) {
            EXPECT_NEAR(toy->getPosition().x, c.settlesAt.x, 1);
        }
        if (c.loop) {
            EXPECT_EQ(sounds(c.loop), 1);
            EXPECT_EQ(toys().toySfxKind, c.toy == 2 ? 2 : 3);
        }
        // The toy before goes out of the room (a ball with its body and shadow).
        if (previous) {
            EXPECT_TRUE(parked(previous));
        }
        if (c.toy == 1) {
            EXPECT_EQ(toys().ballBody, nullptr);
        }
        previous = toy;
    }
    // Picking the toy already in the room replays nothing.
    h->clearRecords();
    pick(10);
    EXPECT_EQ(sounds("tap button.mp3"), 0);
    EXPECT_EQ(logs("tagNo : 10"), 1);
}

TEST_F(ToyRoomTest, EveryPickButTheDishAndTheDuckPraisesAndEachRestartsThePuppysPoses) {
    WW_NEEDS_ASSETS();
    const char* const kPraise[5] = {"AW SO MUCH FUN .mp3", "AW THAT'S THE FAVORITE 1 .mp3", "HE ENJOYED IT .mp3",
                                    "HMMM HE LOVED IT .mp3", "THAT'S NICE .mp3"};
    openRoom();
    for (int toy = 0; toy < ToysState::kToyCount; ++toy) {
        SCOPED_TRACE("toy " + std::to_string(toy));
        h->advance(3.1);  // the last praise line has had its 3 s
        h->clearRecords();
        const double picked = h->now();
        pick(toy);
        h->advance(0.35);
        int praise = 0;
        for (const char* line : kPraise) praise += sounds(line);
        EXPECT_EQ(praise, toy == 1 || toy == 5 ? 0 : 1);
        // The puppy's next pose comes 9 s after the pick, whenever the one before came.
        h->advance(9.2 - 0.35);
        const auto poses = logTimes("Random Animation");
        ASSERT_EQ(poses.size(), 1u);
        EXPECT_NEAR(poses[0] - picked, 9.0, 2.0 / 60);
    }
}

TEST_F(ToyRoomTest, TouchingTheToysPlaysThemAndFulfilsTheirWishes) {
    WW_NEEDS_ASSETS();
    struct Case {
        int toy;
        ww::Vec2 touch;      // where the finger goes down
        ww::Vec2 moveTo;     // then moves, if not (0, 0)
        const char* sound;
        bool wished;         // the touch fulfils the toy's wish
    };
    const Case cases[] = {
        {5, {346, 300}, {}, "3. toy duck.mp3", true},
        {10, {346, 340}, {}, "teddy.mp3", true},
        {7, {346, 300}, {}, "pichkari.mp3", true},
        {1, {408, 430}, {330, 430}, "8. flying dish.mp3", true},
        {3, {412, 300}, {}, nullptr, false},  // the car's wish goes with its pick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("toy " + std::to_string(c.toy));
        openRoom();
        pick(c.toy);
        h->advance(1.5);
        const int wish = 53 + c.toy;
        // The wish is set after the pick and the entrance, so only the touch can change it. The
        // car's pick would already have turned 56 into 100; here 56 must survive the tap.
        room->thinkPopupNo = wish;
        h->clearRecords();
        h->down(2, c.touch);
        h->step();
        // Only the dish has a second point: from 408 to 330 is a sweep of 78 to the left, enough
        // to throw it.
        if (c.moveTo != ww::Vec2()) {
            h->move(2, c.moveTo);
            h->step();
        }
        h->up(2, c.moveTo != ww::Vec2() ? c.moveTo : c.touch);
        h->step();
        if (c.sound) {
            EXPECT_EQ(sounds(c.sound), 1);
        }
        EXPECT_EQ(room->thinkPopupNo, c.wished ? 100 : wish);
    }
}

TEST_F(ToyRoomTest, SqueezedToysIgnoreTapsWhileTheyMoveAndTheCarDrivesOutAndBack) {
    WW_NEEDS_ASSETS();
    openRoom();
    for (auto [toy, at, sound] : {std::tuple{5, ww::Vec2(346, 300), "3. toy duck.mp3"},
                                  std::tuple{10, ww::Vec2(346, 340), "teddy.mp3"}}) {
        pick(toy);
        h->advance(1.5);
        h->clearRecords();
        h->tap(at);
        // After 0.1 s the toy is still squeezing and the count stays at 1. Another 0.5 s later a
        // tap is taken again, and the count, never cleared in between, reaches 2.
        h->advance(0.1);
        h->tap(at);  // still squeezing
        EXPECT_EQ(sounds(sound), 1) << toy;
        h->advance(0.5);
        h->tap(at);
        EXPECT_EQ(sounds(sound), 2) << toy;
    }

    pick(3);
    h->advance(1.5);
    h->clearRecords();
    h->tap({412, 300});
    h->advance(0.2);
    EXPECT_EQ(count("sound", "file", "4. car 1.mp3"), 1);
    // Counted from the first tap, the car is past the left edge at 1.4 s, when the second tap is
    // tried, and home again at 3.2 s. A second tap that was taken would show as another sound
    // event.
    h->advance(1.2);
    EXPECT_LT(toys().carSprite->getPosition().x, 0) << "out to the left";
    h->tap({412, 300});  // the car is away: nothing
    h->advance(1.8);
    EXPECT_NEAR(toys().carSprite->getPosition().x, 412, 0.5f) << "and back in from the right";
    EXPECT_EQ(count("sound", "file", "4. car 1.mp3"), 1);
    EXPECT_EQ(stopsOf(toys().toySfxId).size(), 1u) << "the loop stops 3 s after the tap";
}

// What counts is how far the finger is to the left of the point where it went down, not the step
// from one move to the next. The jump from 80 right to 50 left covers 130 yet throws nothing,
// since it ends exactly 50 from the start and not more.
TEST_F(ToyRoomTest, DishFliesOnlyAfterALeftwardSweepOfMoreThan50AndThePuppyFetchesIt) {
    WW_NEEDS_ASSETS();
    openRoom(2);
    pick(1);
    h->advance(1.5);
    const ww::Vec2 dish = toys().dishSprite->getPosition();
    h->down(2, dish);
    h->step();
    ASSERT_TRUE(toys().isDishGrabbed);
    // The last of these points is 50 away in a straight line but only 30 to the left, so it must
    // not throw either.
    for (ww::Vec2 to : {dish + ww::Vec2(80, 0), dish - ww::Vec2(50, 0), dish + ww::Vec2(-30, 40)}) {
        h->move(2, to);
        h->step();
        EXPECT_TRUE(toys().isDishGrabbed) << to.x;
    }
    h->up(2, dish);
    h->step();
    EXPECT_TRUE(toys().isDishGrabbed) << "the grab outlives the touch";
    h->clearRecords();
    // The second finger goes down 10 right of the dish and moves to 45 left of it, a sweep of 55.
    // Measured from the dish it would be 45 and too short, so each touch must set a new starting
    // point.
    h->down(3, dish + ww::Vec2(10, 0));
    h->step();
    h->move(3, dish - ww::Vec2(45, 0));
    h->step();
    EXPECT_EQ(sounds("8. flying dish.mp3"), 1);
    EXPECT_FALSE(toys().isDishGrabbed);
    h->up(3, dish - ww::Vec2(45, 0));
    // Counted from the throw, the checks fall at 0.9 s, at 1.4 s with the puppy back at its place,
    // and at 2.6 s, just past the dish's return.
    h->advance(0.9);
    EXPECT_FLOAT_EQ(toys().dishOnFace->getScale(), 1.0f) << "the puppy comes back with the dish";
    EXPECT_EQ(toys().dishOnFace->GetBone(), toys().playingPuppy->findBone("mouth_up"));
    EXPECT_EQ(toys().dishOnFace->GetOffsetY(), -115);
    h->advance(0.5);
    EXPECT_NEAR(toys().playingPuppy->getPosition().x, 529, 0.5f);
    h->advance(1.2);  // 2.5 s after the throw the dish hovers again
    EXPECT_FLOAT_EQ(toys().dishOnFace->getScale(), 0.0f);
    EXPECT_NEAR(toys().dishSprite->getPosition().x, 408, 0.01f);
    EXPECT_EQ(toys().dishShadow->getPosition(), ww::Vec2(408, 239));
}

TEST_F(ToyRoomTest, PuppyOneHoldsTheDishAtItsNeckWithoutTheBonesScaleOrTurn) {
    WW_NEEDS_ASSETS();
    openRoom(1);
    EXPECT_EQ(toys().dishOnFace->GetBone(), toys().playingPuppy->findBone("neck"));
    EXPECT_EQ(toys().dishOnFace->GetOffsetX(), -60);
    EXPECT_EQ(toys().dishOnFace->GetOffsetY(), -85);
    EXPECT_FALSE(toys().dishOnFace->GetAttachedScaling());
    EXPECT_FALSE(toys().dishOnFace->GetAttachedRotation());
}

// While the gun is held, the strip must not scroll under the same finger and the settings are
// hidden. Both come back on release, even when the finger lifts outside the area.
TEST_F(ToyRoomTest, WaterGunFollowsTheFingerInsideItsAreaAndStaysWhereItWasOutside) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(7);
    h->advance(1.5);
    h->down(2, {346, 300});
    h->step();
    ASSERT_TRUE(toys().isWaterGunHeld);
    EXPECT_FALSE(toys().toyScrollView->isTouchEnabled());
    h->move(2, {300, 320});
    h->step();
    // The gun sits 20 right of and 50 above the finger, so (300, 320) gives (320, 370). The next
    // move is out of bounds and must change neither coordinate.
    EXPECT_EQ(toys().waterGunSprite->getPosition(), ww::Vec2(320, 370));
    EXPECT_FALSE(settingsShown());
    h->move(2, {700, 600});
    h->step();
    EXPECT_EQ(toys().waterGunSprite->getPosition(), ww::Vec2(320, 370));
    h->up(2, {700, 600});
    h->step();
    EXPECT_FALSE(toys().isWaterGunHeld);
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
    EXPECT_TRUE(settingsShown());
}

TEST_F(ToyRoomTest, RadioRocksPlaysATuneWithTheMusicTurnedDownAndATapRestartsIt) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(9);
    h->advance(1.5);
    h->clearRecords();
    h->tap({346, 320});
    auto tunes = [&] {
        int n = 0;
        for (int i = 1; i <= 8; ++i) n += sounds("Music " + std::to_string(i) + ".mp3");
        return n;
    };
    EXPECT_EQ(tunes(), 1);
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(toys().radioNotes->getScale(), 1);
    h->advance(2);
    h->tap({346, 320});
    EXPECT_EQ(tunes(), 2);
    // This is 6 s after the first tap but only 4 s after the second. Had the first tap's timer
    // kept running, the music would be back already; one second later the new timer has run out
    // too.
    h->advance(4.0);
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 0) << "the second tap restarted the 4.8 s";
    h->advance(1.0);
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 1);
    EXPECT_FLOAT_EQ(toys().radioNotes->getScale(), 0);
    EXPECT_FLOAT_EQ(toys().radioSprite->getRotation(), 0);
}

TEST_F(ToyRoomTest, RadioTuneIsTheRandomNumberAndSevenPlusOne) {
    WW_NEEDS_ASSETS();
    openRoom();
    // Kind 4 loops the chosen disc, while kind 5, used further down, draws one of eight tunes.
    // `playSound` is called directly, so neither needs its toy in the room.
    toys().toySfxKind = 4;
    for (auto [cd, file] : {std::pair{1, "Music 1.mp3"}, std::pair{8, "Music 8.mp3"}, std::pair{9, ""}}) {
        h->clearRecords();
        toys().selectedCd = cd;
        ToysActivityTestSeam(room).playSound();
        if (*file) {
            EXPECT_EQ(sounds(file), 1);
            EXPECT_EQ(h->events("sound").back().value("loop", false), true);
        } else {
            EXPECT_TRUE(h->events("sound").empty()) << "no such disc plays nothing";
        }
    }
    toys().toySfxKind = 5;
    std::set<std::string> heard;
    // With even draws, the chance that 80 of them miss at least one of the eight tunes is about
    // 0.02 percent.
    for (int i = 0; i < 80; ++i) {
        h->clearRecords();
        ToysActivityTestSeam(room).playSound();
        heard.insert(h->events("sound").back().value("file", ""));
    }
    EXPECT_EQ(heard.size(), 8u);
    EXPECT_TRUE(heard.count("Music 1.mp3") && heard.count("Music 8.mp3"));
}

TEST_F(ToyRoomTest, TheRadioPlaysTheTuneOfItsDrawOnceWithoutLooping) {
    WW_NEEDS_ASSETS();
    openRoom();
    toys().toySfxKind = 5;
    std::set<int> tunes;
    for (uint64_t s = 1; s <= 40; ++s) {
        // Seeding twice with the same number makes `playSound` draw the value already seen here,
        // provided nothing else draws before it. The low three bits give 0 to 7, so a value ending
        // in binary 101 means tune 6.
        ww::random::seed(s);
        const int tune = int(ww::random::next() & 7u) + 1;
        tunes.insert(tune);
        ww::random::seed(s);
        h->clearRecords();
        ToysActivityTestSeam(room).playSound();
        ASSERT_EQ(h->events("sound").size(), 1u) << "seed " << s;
        EXPECT_EQ(h->events("sound").back().value("file", ""), "Music " + std::to_string(tune) + ".mp3") << "seed " << s;
        // The fallback is the opposite of the expected value, so an event without the field fails
        // too.
        EXPECT_EQ(h->events("sound").back().value("loop", true), false) << "seed " << s;
    }
    EXPECT_EQ(tunes.size(), 8u) << "the seeds reach every tune";
}

TEST_F(ToyRoomTest, TheRadioFillsTheMeterAndGrantsOnlyItsOwnWish) {
    WW_NEEDS_ASSETS();
    // 62 is the radio's own wish (53 + 9) and 61 the CD player's. With the first the tap adds 15
    // to the meter, with the second only 3, and the wish stays.
    for (int wish : {62, 61}) {
        SCOPED_TRACE(wish);
        openRoom();
        pick(9);
        h->advance(1.5);
        room->thinkPopupNo = wish;
        const float before = room->progressValue();
        h->tap({346, 320});
        EXPECT_EQ(room->thinkPopupNo, wish == 62 ? 100 : wish);
        h->advance(1.1);
        EXPECT_NEAR(room->progressValue(), before + (wish == 62 ? 15 : 3), 0.01f);
    }
}

// One room is carried through all the steps, and each part needs the state the one before left.
// The player's tag is 1 once a tap can open the chooser and goes back to 0 when a disc is chosen;
// from then on a touch turns the disc instead.
TEST_F(ToyRoomTest, CdChooserOpensWhenThePlayerIsReadyClosesAndPutsTheChosenDiscInThePlayer) {
    WW_NEEDS_ASSETS();
    openRoom();
    room->unschedule(&PlayArea::setThinkPopup);  // no new wish in the middle
    pick(8);
    const ww::Vec2 player(359, 310);
    h->step(6);
    h->tap(player);
    EXPECT_FALSE(toys().isCdPopupOpen) << "not yet tappable";
    h->advance(0.6);
    ASSERT_EQ(toys().cdPlayer->getTag(), 1);
    h->clearRecords();
    h->tap(player);
    EXPECT_TRUE(toys().isCdPopupOpen);
    EXPECT_EQ(sounds("tap button.mp3"), 1);
    EXPECT_FALSE(toys().toyScrollView->isTouchEnabled());
    h->advance(1.1);
    EXPECT_FLOAT_EQ(toys().cdPopupLayer->getScale(), 1);

    // Closing brings back the ready player, which opens the chooser again.
    tapOn(toys().cdPopupClose);
    EXPECT_FALSE(toys().isCdPopupOpen);
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    h->advance(0.6);
    EXPECT_FLOAT_EQ(toys().cdPopupLayer->getScale(), 0);
    EXPECT_EQ(toys().cdPlayer->getTag(), 1);
    h->tap(player);
    h->advance(1.1);
    ASSERT_TRUE(toys().isCdPopupOpen);

    // A cover chooses its disc.
    tapOn(toys().cdCovers[2]);
    EXPECT_FALSE(toys().isCdPopupOpen);
    // Discs are numbered from 1 and covers indexed from 0: cover 2 is disc 3, which shows cd03 and
    // later plays Music 3.mp3.
    EXPECT_EQ(toys().selectedCd, 3);
    EXPECT_TRUE(toys().cdInPlayer->isVisible());
    EXPECT_EQ(toys().cdInPlayer->dumpImage(), "PlayingView_Set_cd03.png");
    EXPECT_EQ(toys().cdPlayer->getTag(), 0);
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
    h->advance(0.6);

    // Now the player turns its disc instead of opening the chooser.
    h->clearRecords();
    h->down(2, {380, 330});
    h->step();
    EXPECT_TRUE(toys().isCdTurning);
    EXPECT_FALSE(toys().isCdPopupOpen);
    // The x distance goes first into `atan2`, so the angle is measured from straight up and grows
    // clockwise. The finger is 21 right of and 20 above the player's position, which gives about
    // 46.4 degrees; 57.29578 turns radians into degrees.
    const float angle = std::atan2(380 - 359.f, 330 - 310.f) * 57.29578f;
    EXPECT_NEAR(toys().cdInPlayer->getRotation(), angle, 0.01f);
    EXPECT_EQ(sounds("Music 3.mp3"), 0) << "the music waits for the first move";
    room->thinkPopupNo = 61;
    // The music must start on the first of these twelve moves and not again on the others, hence
    // the count of 1 below.
    for (int i = 0; i < 12; ++i) {
        h->move(2, {360.f + 20 * std::cos(i * 0.5f), 300.f + 20 * std::sin(i * 0.5f)});
        h->step();
    }
    EXPECT_EQ(sounds("Music 3.mp3"), 1);
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 0);
    EXPECT_FALSE(toys().isCdMusicIdle);
    h->advance(0.5);
    EXPECT_EQ(room->thinkPopupNo, 100) << "turning the disc fulfils the CD wish";

    // The finger rests: the music stops within 0.1 to 1.1 s.
    const double still = h->now();
    h->advance(1.2);
    const auto stops = stopsOf(toys().toySfxId);
    ASSERT_FALSE(stops.empty());
    EXPECT_GE(stops.back() - still, 0.1 - 1e-6);
    EXPECT_LE(stops.back() - still, 1.1 + 1e-6);
    EXPECT_TRUE(toys().isCdMusicIdle);
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 1);

    // Moving again starts it again; lifting stops it at once.
    h->move(2, {370, 330});
    h->step();
    EXPECT_EQ(sounds("Music 3.mp3"), 2);
    // The id is saved before the lift, so the check below counts the stops of this second start
    // and not the earlier one.
    const unsigned playing = toys().toySfxId;
    h->up(2, {370, 330});
    h->step();
    EXPECT_EQ(stopsOf(playing).size(), 1u);
    EXPECT_FALSE(toys().isCdTurning);
    EXPECT_TRUE(room->isScheduled(&PlayArea::fillProgress));
}

TEST_F(ToyRoomTest, WithSoundOffLiftingAfterTurningRestoresNoVolumeAndFillsNothing) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(8);
    h->advance(1);
    h->tap({359, 310});
    h->advance(1.1);
    tapOn(toys().cdDiscs[0]);
    h->advance(1);
    // Both the setting and the current volume go to 0, so a lift that turned the music back up
    // would be seen below.
    music = 0;
    ww::audio::setBackgroundMusicVolume(0);
    // The fill is taken off the schedule first, so one found at the end must come from the turn or
    // the lift.
    room->unschedule(&PlayArea::fillProgress);
    h->down(2, {380, 330});
    h->step();
    h->move(2, {360, 340});
    h->step();
    h->up(2, {360, 340});
    h->step();
    EXPECT_FLOAT_EQ(ww::audio::getBackgroundMusicVolume(), 0);
    EXPECT_FALSE(room->isScheduled(&PlayArea::fillProgress));
}

TEST_F(ToyRoomTest, AnOpenCdChooserClosesWhenThePlayerLeavesForAnotherPhase) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(8);
    h->advance(1);
    h->tap({359, 310});
    h->advance(1.1);
    ASSERT_FLOAT_EQ(toys().cdPopupLayer->getScale(), 1);
    // The side panel still takes taps beside the chooser.
    tapOn(room->sidePanelButtons[5]);
    h->advance(0.6);
    ASSERT_TRUE(isPhaseShown(room->activity(5).root()));
    EXPECT_FLOAT_EQ(toys().cdPopupLayer->getScale(), 0) << "the chooser would cover the kitchen";
    EXPECT_FALSE(toys().isCdPopupOpen);
    // Opening the chooser switched off the strip's touch. Leaving by the side panel is another way
    // to close it and must undo that as well, or the strip would ignore the finger on return.
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
}

TEST_F(ToyRoomTest, TapsAtTheStripsEdgesDoNothingBeyondTheLogLine) {
    WW_NEEDS_ASSETS();
    openRoom();
    // 40 and 975 still pick nothing while 41 and 974 do, so the live part of the strip lies
    // strictly between 40 and 975.
    for (auto [x, picks] : {std::pair{40.f, false}, std::pair{975.f, false}, std::pair{12.f, false},
                            std::pair{1010.f, false}, std::pair{41.f, true}, std::pair{974.f, true}}) {
        SCOPED_TRACE(x);
        openRoom();
        room->touchPoint = {x, 150};
        ToysActivityTestSeam(room).choose(toys().toyButtons[3]);
        EXPECT_EQ(logs("tagNo : 3"), 1);
        EXPECT_EQ(toys().currentToy, picks ? 3 : -1);
        EXPECT_EQ(sounds("tap button.mp3"), picks ? 1 : 0);
        EXPECT_EQ(room->activity(4).hasPendingStep("charAnimPlayingView"), true);
    }
}

TEST_F(ToyRoomTest, EnteringTheRoomAgainPutsTheToyAwayAndTheStripSlidesToAWishedToy) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(9);
    h->advance(1.5);
    tapOn(room->sidePanelButtons[5]);
    h->advance(0.6);
    ASSERT_TRUE(closeCurtainOf(room));
    EXPECT_FALSE(parked(toys().radioSprite)) << "the toy stays while another phase shows";
    // 61 is the wish for toy 8. It is set before the way back, because the strip chooses its
    // stopping place by the wish when the room is entered.
    room->thinkPopupNo = 61;
    tapOn(room->sidePanelButtons[4]);
    h->advance(0.6);
    EXPECT_TRUE(parked(toys().radioSprite));
    EXPECT_EQ(toys().currentToy, -1);
    EXPECT_TRUE(parked(toys().toyScrollView)) << "the strip waits behind the curtain";
    ASSERT_TRUE(closeCurtainOf(room));
    EXPECT_EQ(toys().toyScrollView->getPosition(), ww::Vec2(0, 0));
    EXPECT_LT(toys().toyScrollView->getContainer()->getPosition().x, -1600) << "it slides in from the left";
    h->advance(1.4);
    EXPECT_EQ(toys().toyScrollView->getContainer()->getPosition(), ww::Vec2(-850, 0));
    const float s = toys().toyButtons[8]->getScaleX();
    h->advance(0.3);
    EXPECT_NE(toys().toyButtons[8]->getScaleX(), s) << "the wished CD player pulses";
}

TEST_F(ToyRoomTest, EachEntryUnderTheSameWishKeepsOnePulseOnTheWishedToy) {
    WW_NEEDS_ASSETS();
    openRoom();
    room->unschedule(&PlayArea::setThinkPopup);
    // With these timers stopped the wish stays at 56 through all six phase changes; a new draw
    // could move the pulse to another button.
    room->unschedule(&PlayArea::reSetPopup);
    room->thinkPopupNo = 53 + 3;
    for (int entry = 1; entry <= 3; ++entry) {
        for (int phase : {5, 4}) {
            tapOn(room->sidePanelButtons[phase]);
            h->advance(0.6);
            ASSERT_TRUE(closeCurtainOf(room));
        }
        // A pulse added to one still running would make this number grow with each entry.
        EXPECT_EQ(toys().toyButtons[3]->numberOfRunningActions(), 1u) << "entry " << entry;
    }
}

TEST_F(ToyRoomTest, TheStripStopsFurtherAlongOnlyForAWishedToyBeyondTheFifth) {
    WW_NEEDS_ASSETS();
    // Wishes 58 and 59 lie on either side of the limit: toy 5 leaves the strip at 0, toy 6 moves
    // it to -850. The wish is set after the room opens, so the trip to phase 5 and back is needed
    // to make the strip slide in anew.
    for (auto [toy, stop] : {std::pair{5, 0.0f}, std::pair{6, -850.0f}}) {
        SCOPED_TRACE(toy);
        openRoom();
        room->unschedule(&PlayArea::setThinkPopup);
        room->thinkPopupNo = 53 + toy;
        tapOn(room->sidePanelButtons[5]);
        h->advance(0.6);
        ASSERT_TRUE(closeCurtainOf(room));
        tapOn(room->sidePanelButtons[4]);
        h->advance(0.6);
        ASSERT_TRUE(closeCurtainOf(room));
        h->advance(1.4);
        EXPECT_EQ(toys().toyScrollView->getContainer()->getPosition(), ww::Vec2(stop, 0));
    }
}

TEST_F(ToyRoomTest, TheCarsSoundStopsThreeSecondsAfterItsTap) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(3);
    h->advance(1.5);
    h->clearRecords();
    const double tapped = h->now();
    h->tap({412, 300});
    h->advance(3.5);
    ASSERT_EQ(sounds("4. car 1.mp3"), 1);
    // `toySfxId` still holds the id of the car's sound after it has ended, so its stop can be
    // looked up half a second later.
    const auto stops = stopsOf(toys().toySfxId);
    ASSERT_FALSE(stops.empty());
    EXPECT_NEAR(stops.back() - tapped, 3.0, 3.0 / 60);
}

TEST_F(ToyRoomTest, HintsFollowTheToyAndTheCdPlayerShowsTheTurnHintOnceItHoldsADisc) {
    WW_NEEDS_ASSETS();
    openRoom();
    struct Case {
        int toy;
        ww::Sprite* ToysState::*hint;
        ww::Vec2 at;
    };
    // The CD player has to come last, because the steps after the loop tap it and choose a disc.
    for (Case c : {Case{3, &ToysState::tapHint, {427.2f, 287}}, Case{5, &ToysState::tapHint, {346, 284}},
                   Case{9, &ToysState::tapHint, {345, 312}}, Case{10, &ToysState::tapHint, {320, 313}},
                   Case{8, &ToysState::tapHint, {357, 311}}}) {
        SCOPED_TRACE(c.toy);
        pick(c.toy);
        h->advance(1.1);
        EXPECT_TRUE((toys().*c.hint)->isVisible());
        EXPECT_EQ((toys().*c.hint)->getPosition(), c.at);
    }
    h->tap({359, 310});
    h->advance(1.1);
    tapOn(toys().cdDiscs[4]);
    h->advance(1.1);
    EXPECT_TRUE(toys().turnHint->isVisible());
    EXPECT_EQ(toys().turnHint->getPosition(), ww::Vec2(357, 313));
    // Toys without a hint change nothing.
    pick(6);
    h->advance(2);
    EXPECT_FALSE(toys().tapHint->isVisible());
    EXPECT_FALSE(toys().turnHint->isVisible());
    EXPECT_FALSE(toys().swipeHint->isVisible());
}

// Six presses of about 10 s make a minute, 360 presses in all. The count at minute 5 is the
// baseline, so nodes that come and go have had time to settle. One node left behind per press
// would add 330 by the end, far over the allowance of 5.
TEST_F(ToyRoomTest, AnHourInTheRoomWithCloudsAndBubblesKeepsTheNodeCountBounded) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(7);
    h->advance(1.5);
    // Counting starts at the room's parent, so nodes added beside the room are caught as well.
    ww::Node* scene = room->getParent();
    size_t early = 0;
    for (int minute = 1; minute <= 60; ++minute) {
        for (int press = 0; press < 6; ++press) {
            h->down(2, {346, 300});
            h->step();
            h->up(2, {346, 300});
            h->advance(10);
        }
        if (minute == 5) early = nodeCount(scene);
    }
    EXPECT_GT(early, 0u);
    EXPECT_LE(nodeCount(scene), early + 5);
    int bubbleSystems = 0;
    for (ww::Node* c : toys().waterGunSprite->getChildren()) bubbleSystems += dynamic_cast<ww::ParticleSystem*>(c) != nullptr;
    EXPECT_LE(bubbleSystems, 1);

    // Each press still blows its bubbles.
    h->down(2, toys().waterGunSprite->getPosition());
    h->step();
    h->advance(0.3);
    bool blowing = false;
    for (ww::Node* c : toys().waterGunSprite->getChildren())
        if (auto* p = dynamic_cast<ww::ParticleSystem*>(c)) blowing = blowing || p->getParticleCount() > 0;
    EXPECT_TRUE(blowing);
    h->up(2, toys().waterGunSprite->getPosition());
    h->step();
}
