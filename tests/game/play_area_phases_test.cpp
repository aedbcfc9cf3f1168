// Phase switching: the loading curtain, intro lines, the side panel and the routing of touches to
// the phase shown; the praise lock; the meter's arithmetic; the layout on both device classes.
#include "tests/game/play_area_fixture.h"

using namespace playtest;

namespace {
// Checks how the play area moves between its five phases and what a switch leaves behind. A test
// opens the area at a phase and, where it needs touches, closes the loading curtain first, because
// the curtain swallows them. It then taps a side panel button, which switches after a delay, or
// sets whichPhase and calls callPhase, which switches at once. Results are read from the area's
// steps list, where 2b, 2m and 2e mean a touch beginning, moving and ending in phase 2, and from
// recorded sounds, log lines and host calls. The point below is tapped when no button is meant.
const ww::Vec2 kEmpty{400, 300};

}  // namespace

TEST_F(PlayAreaTest, OpeningShowsTheCurtainAnAdvertisementAndTheIntroLineOfTheStartPhase) {
    PLAY_AREA_NEEDS_PICTURES();
    open(3, 1);
    EXPECT_TRUE(isPhaseShown(area->activity(3).root()));
    ASSERT_NE(area->loadingClose, nullptr);
    EXPECT_EQ(area->loadingPuppy->dumpImage(), "Phase_3_character_1.png");
    EXPECT_EQ(hostCalls("showInterstitialAd"), 1);
    EXPECT_EQ(sounds("TIME TO TAKE A NICE PICTURE.mp3"), 1);
    EXPECT_EQ(logs("Phase No : 3"), 1);
    EXPECT_FALSE(area->thinkPopup->isVisible());

    // The curtain's menus take every touch: the phase sees none until it closes.
    h->tap(kEmpty);
    EXPECT_TRUE(area->steps.empty());
    ASSERT_TRUE(closeCurtain());
    EXPECT_TRUE(area->thinkPopup->isVisible());
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    // The same tap as before the curtain closed now arrives. It leaves 3b with no 3e, because
    // lifts are not recorded for phase 3.
    h->tap(kEmpty);
    EXPECT_EQ(area->steps, (std::vector<std::string>{"3b"}));
}

TEST_F(PlayAreaTest, ButtonOfTheStartPhaseIsHighlightedAndTheOthersDimmed) {
    PLAY_AREA_NEEDS_PICTURES();
    open(3);
    for (int i = 1; i <= 5; ++i) {
        const bool current = i == 3;
        EXPECT_EQ(area->sidePanelButtons[i]->getOpacity(), current ? 255 : 150) << i;
        // The picture name is built from the button number plus a trailing 1 for the current
        // phase: button 3 shows Side_panel_31.png, button 2 shows Side_panel_2.png.
        EXPECT_EQ(area->sidePanelButtons[i]->dumpImage(),
                  "Side_panel_" + std::to_string(i) + (current ? "1" : "") + ".png");
    }
    // Buttons are numbered from 1 like the phases, so slot 0 holds a button that must stay hidden.
    EXPECT_FALSE(area->sidePanelButtons[0]->isVisible());
    EXPECT_FLOAT_EQ(area->sidePanelButtons[3]->getScale(), 1.2f);
}

TEST_F(PlayAreaTest, SidePanelSwitchBouncesShowsTheCurtainAndLetsTouchesReachTheOldPhaseMeanwhile) {
    PLAY_AREA_NEEDS_PICTURES();
    open(2);
    ASSERT_TRUE(closeCurtain());
    // Drops the advertisement, the intro line and the curtain's button sound of the opening, so
    // that the counts of 1 below belong to the switch alone.
    h->clearRecords();
    area->steps.clear();
    tapOn(area->sidePanelButtons[4]);
    // The phase number and the button pictures change with the tap itself, while the activity on
    // screen changes about half a second later.
    EXPECT_EQ(whichPhase, 4);
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    EXPECT_EQ(area->sidePanelButtons[4]->dumpImage(), "Side_panel_41.png");
    EXPECT_EQ(area->sidePanelButtons[2]->dumpImage(), "Side_panel_2.png");
    EXPECT_GT(area->sidePanelButtons[4]->numberOfRunningActions(), 0u);
    h->advance(0.2);
    // Anything the tap on the panel button recorded goes, so that the list holds just the tap that
    // follows.
    area->steps.clear();
    h->tap(kEmpty);
    EXPECT_EQ(area->steps, (std::vector<std::string>{"2b", "2e"})) << "the bath still gets touches";

    h->advance(0.3);
    EXPECT_TRUE(isPhaseShown(area->activity(4).root()));
    EXPECT_FALSE(isPhaseShown(area->activity(2).root()));
    ASSERT_NE(area->loadingClose, nullptr);
    EXPECT_EQ(area->loadingPuppy->dumpImage(), "Phase_4_character_2.png");
    EXPECT_EQ(hostCalls("showInterstitialAd"), 1);
    EXPECT_EQ(sounds("IT'S PLAY TIME FOR PUPPY.mp3"), 1);

    // The button of the phase shown changes nothing.
    ASSERT_TRUE(closeCurtain());
    h->clearRecords();
    tapOn(area->sidePanelButtons[4]);
    // One second is longer than the delay of a real switch, so a switch wrongly started here would
    // have shown its curtain by now.
    h->advance(1);
    EXPECT_EQ(sounds("Other button.mp3"), 0);
    EXPECT_EQ(area->loadingClose, nullptr);
    EXPECT_EQ(logs("Phase No : 4"), 0);
}

TEST_F(PlayAreaTest, EachPhaseSpeaksItsIntroLineOncePerVisit) {
    open(1);
    // With the opening this visits 1, 2, 1, 2 and 5. Phases 1 and 2 are entered twice yet speak
    // once, and phase 3 is never entered, so its line must not be heard.
    for (int phase : {2, 1, 2, 5}) {
        ASSERT_TRUE(closeCurtain());
        tapOn(area->sidePanelButtons[phase]);
        // The wait outlasts the switch delay, so the new curtain is up for closeCurtain in the
        // next round.
        h->advance(0.6);
    }
    EXPECT_EQ(sounds("TIME TO DRESS THE PUPPY.mp3"), 1);
    EXPECT_EQ(sounds("IT'S BATH TIME FOR THE PUPPY.mp3"), 1);
    EXPECT_EQ(sounds("AW THE PUPPY SEEMS TO BE HUNGRY.mp3"), 1);
    EXPECT_EQ(sounds("TIME TO TAKE A NICE PICTURE.mp3"), 0);

    // A new visit speaks again.
    open(1);
    // The count is 1 and not 2 because opening again starts with fresh records.
    EXPECT_EQ(sounds("TIME TO DRESS THE PUPPY.mp3"), 1);
}

TEST_F(PlayAreaTest, TouchesReachOnlyTheStepsOfTheActivityShown) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    // Moves and lifts are recorded for the dress-up, the bath and the toy room only.
    const std::vector<std::string> expected[6] = {
        {}, {"1b", "1m", "1e"}, {"2b", "2m", "2e"}, {"3b"}, {"4b", "4m", "4e"}, {"5b"}};
    // Phase 1 comes last on purpose: the check after the loop needs the dress-up on screen.
    for (int n : {2, 3, 4, 5, 1}) {
        SCOPED_TRACE(n);
        whichPhase = n;
        // Calling this directly brings no curtain, so the touches below reach the activity without
        // closing one first.
        area->callPhase();
        for (int k = 1; k <= 5; ++k) ASSERT_EQ(isPhaseShown(area->activity(k).root()), k == n) << k;
        area->steps.clear();
        // Each part of the touch gets a frame of its own, so beginning, moving and lifting are
        // delivered one after another.
        h->down(1, kEmpty);
        h->step();
        h->move(1, kEmpty + ww::Vec2(5, 5));
        h->step();
        h->up(1, kEmpty);
        h->step();
        EXPECT_EQ(area->steps, expected[n]);
    }

    // The hat or glasses taking the touch ends the began handling, not the end.
    area->steps.clear();
    area->dressUpTakesTouch = true;
    h->tap(kEmpty);
    EXPECT_EQ(area->steps, (std::vector<std::string>{"1b", "1e"}));
}

TEST_F(PlayAreaTest, TouchEndsWriteNumberedLinesRestartingAt1AfterEverySwitch) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    // This tap gets number 1 although the curtain was tapped shut before it: a touch the curtain
    // takes is not counted.
    h->tap({400, 300});
    h->tap({401.5f, 250.25f});
    EXPECT_EQ(logs("[1]->setPosition(ccp(400.00*POSX,300.00*POSY));"), 1);
    EXPECT_EQ(logs("[2]->setPosition(ccp(401.50*POSX,250.25*POSY));"), 1);
    tapOn(area->sidePanelButtons[2]);
    h->advance(0.6);
    ASSERT_TRUE(closeCurtain());
    // Without this the identical line from the first tap would still be recorded and the count
    // would be 2.
    h->clearRecords();
    h->tap({400, 300});
    EXPECT_EQ(logs("[1]->setPosition(ccp(400.00*POSX,300.00*POSY));"), 1);
}

TEST_F(PlayAreaTest, PraiseLinesAreLockedFor3sAndCutOffTheIntroLine) {
    open(1);
    const unsigned intro = area->introVoiceId;
    ASSERT_NE(intro, 0u);
    h->clearRecords();
    area->randomAppretiation();
    area->randomAppretiation();
    EXPECT_EQ(h->events("sound").size(), 1u);
    ASSERT_FALSE(h->events("stop-sound").empty());
    EXPECT_EQ(h->events("stop-sound").front().value("id", 0u), intro);
    // The lock began with the first praise line, so 2.9 s is still inside it and the 0.2 s that
    // follow bring the time to 3.1 s, just past it.
    h->advance(2.9);
    area->randomAppretiation();
    EXPECT_EQ(h->events("sound").size(), 1u);
    h->advance(0.2);
    area->randomAppretiation();
    EXPECT_EQ(h->events("sound").size(), 2u);

    // A phase switch lifts the lock at once.
    area->callPhase();
    h->clearRecords();
    // The line at 3.1 s started a new lock of 3 s and no time has passed since, so a sound here
    // can come only from callPhase lifting it.
    area->randomAppretiation();
    EXPECT_EQ(h->events("sound").size(), 1u);
}

TEST_F(PlayAreaTest, MeterArithmetic) {
    open(1);
    // The loops below run for many seconds, and the regular drain would take points off in
    // between.
    area->unschedule(&PlayArea::reduceProgress);
    area->progressFrame->stopAllActions();  // keep the completion check out of the way

    // Each ordinary fill adds 3 over half a second, so 33 of them give 99.
    for (int i = 0; i < 33; ++i) {
        area->fillProgress();
        h->advance(0.5);
    }
    EXPECT_FLOAT_EQ(area->progressValue(), 99) << "thirty-three ordinary fills";

    area->progressBar->setPercentage(0);
    for (int i = 0; i < 6; ++i) {
        // The flag counts for one fill and must be set before each: six times 15 is 90, and the
        // ordinary fills after the loop add 3 each again, giving 99.
        area->isWishFill = true;
        area->fillProgress();
        h->advance(1);
    }
    for (int i = 0; i < 3; ++i) {
        area->fillProgress();
        h->advance(0.5);
    }
    EXPECT_FLOAT_EQ(area->progressValue(), 99) << "six wish fills and three ordinary ones";

    // A drain 0.3 s into a wish fill cuts it short where it got to, then takes 1 off.
    area->progressBar->setPercentage(20);
    area->isWishFill = true;
    area->fillProgress();
    h->advance(0.3);
    area->reduceProgress();
    // A wish fill adds 15 over one second, so after 0.3 s the meter stands at 20 + 4.5. The drain
    // then leads to 23.5, where an uncut fill would have ended near 34.
    EXPECT_NEAR(area->progressValue(), 24.5f, 1e-3);
    h->advance(1);
    EXPECT_NEAR(area->progressValue(), 23.5f, 1e-3);

    // A fill that follows a fill starts from wherever the first had got to.
    area->progressBar->setPercentage(50);
    area->fillProgress();
    h->advance(0.25);
    area->fillProgress();
    h->advance(0.6);
    // Half of the first fill is done after 0.25 s, giving 51.5, and the second adds its 3 to that.
    // The lost half is not made up, or the result would be 56.
    EXPECT_NEAR(area->progressValue(), 54.5f, 1e-3);
}

TEST_F(PlayAreaTest, WideClassMovesTheSidePanel120RightAndDrawsTheLayerAt0Point8OfItsWidth) {
    PLAY_AREA_NEEDS_PICTURES();
    open(1, 2, {1136, 640});
    ASSERT_TRUE(isIphone5);
    EXPECT_FLOAT_EQ(area->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(area->getScaleY(), 1.05f);
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(area->sidePanelButtons[i]->getPosition().x, 1054) << i;
    EXPECT_FLOAT_EQ(area->sidePanelBackground->getPosition().x, 1054);
    EXPECT_FLOAT_EQ(area->dimPanel->getPosition().x, 1051);
    EXPECT_EQ(area->progressFrame->getPosition(), ww::Vec2(250, 709));
    EXPECT_EQ(area->loadingBackground->dumpImage(), "loading_bg-iphone.png");

    // Entering the bath keeps the frame as it is in every other activity; the bath's view is drawn
    // through it at the scale of the other activities' views.
    ASSERT_TRUE(closeCurtain());
    tapOn(area->sidePanelButtons[2]);
    h->advance(0.6);
    EXPECT_FLOAT_EQ(area->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(area->getScaleY(), 1.05f);
    EXPECT_FLOAT_EQ(area->sidePanelButtons[2]->getPosition().x, 1054);
    EXPECT_FLOAT_EQ(area->sidePanelBackground->getPosition().x, 1054);
    EXPECT_FLOAT_EQ(area->activity(2).root()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(area->loadingPuppy->getScaleX(), 0.4f);

    // Any other phase puts the wide layout back.
    ASSERT_TRUE(closeCurtain());
    tapOn(area->sidePanelButtons[4]);
    h->advance(0.6);
    EXPECT_FLOAT_EQ(area->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(area->sidePanelButtons[2]->getPosition().x, 1054);
}

TEST_F(PlayAreaTest, BathWaterWobblesWhileTheBathIsShownAndVanishesOnLeaving) {
    open(2);
    ASSERT_TRUE(closeCurtain());
    // Plain sprites stand in for the water, so the test runs without the game's pictures. The loop
    // goes over the addresses of the two pointers in order to replace them.
    for (ww::Sprite** water : {&BathActivityTestSeam(area).state().waterBack, &BathActivityTestSeam(area).state().waterFront}) {
        *water = ww::Sprite::create();
        area->activity(2).root()->addChild(*water);
    }
    // Entering the bath again starts the wobble on the new sprites, which have no actions yet.
    area->callPhase();
    struct Case {
        double at;
        float x, y;
    };
    double t = 0;
    // One round takes 2 s: the height grows, the width grows, the height shrinks back, then the
    // width. The case at 2.5 s equals the one at 0.5 s and so shows that the round repeats.
    for (Case c : {Case{0.5, 1, 1.01f}, Case{1.0, 1.01f, 1.01f}, Case{1.5, 1.01f, 1}, Case{2.0, 1, 1}, Case{2.5, 1, 1.01f}}) {
        // The cases give times from the start, so only the difference to the last one is advanced,
        // such as 1.0 - 0.5.
        h->advance(c.at - t);
        t = c.at;
        for (ww::Sprite* water : {BathActivityTestSeam(area).state().waterBack, BathActivityTestSeam(area).state().waterFront}) {
            EXPECT_NEAR(water->getScaleX(), c.x, 1e-3) << c.at;
            EXPECT_NEAR(water->getScaleY(), c.y, 1e-3) << c.at;
        }
    }

    whichPhase = 1;
    area->callPhase();
    h->advance(0.5);
    for (ww::Sprite* water : {BathActivityTestSeam(area).state().waterBack, BathActivityTestSeam(area).state().waterFront}) {
        EXPECT_EQ(water->getScaleX(), 0);
        // A wobble still running would scale the hidden water up again.
        EXPECT_EQ(water->numberOfRunningActions(), 0u);
    }
}
