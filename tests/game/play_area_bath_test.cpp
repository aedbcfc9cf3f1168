// The bath, played through its touch steps: a whole bath for each puppy, the short cuts and the
// rules that hold it together (the ear dirt, the praise once per visit, the drops and the dryer).
#include "Classes/Layout.h"
#include "Classes/Wishes.h"
#include "Classes/SettingPanel.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "tests/game/play_area_bath_fixture.h"

using namespace bathtest;

namespace {
constexpr const char* kLovely = "AW LOVELY SHAMPOO .mp3";
constexpr const char* kCool = "COOL SHOWER .mp3";
constexpr const char* kTicklish = "AW THE DRYER IS TICKLISH .mp3";
}  // namespace

TEST_F(BathTest, DirtyFoamedRinsedWetDryInOneBathForEachPuppy) {
    WW_NEEDS_ASSETS();
    for (int puppy : {1, 2}) {
        SCOPED_TRACE(puppy);
        ASSERT_NO_FATAL_FAILURE(openBath(puppy));
        // Dirty: dust and ear dirt on, no foam, the dryer dim.
        EXPECT_TRUE(allBubbles(false));
        for (int n : {1, 3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(b().dustSpots[n]->getScaleX(), 1) << n;
        EXPECT_EQ(b().earDirt->getScaleX(), 1);
        EXPECT_EQ(b().hairDryer->getOpacity(), 150);

        spongeEverything();
        EXPECT_TRUE(b().shampooDone);
        EXPECT_TRUE(allBubbles(true));
        EXPECT_EQ(b().bathTool, -1);  // the foam drops the sponge by itself
        EXPECT_EQ(b().sponge->getPosition(), ww::Vec2(281, 136));
        EXPECT_EQ(sounds(kLovely), 1);
        const float before = play->progressValue();
        h->advance(1.1);
        EXPECT_GT(play->progressValue(), before);

        rinseEverything();
        EXPECT_TRUE(allBubbles(false));
        for (ww::Sprite* s : b().smallBubbles) EXPECT_FALSE(s->isVisible() && s->getScaleX() > 0);
        EXPECT_EQ(b().dropState, -1);
        h->advance(1.05);
        // Rinsed after a complete foam: every dust spot and the ear dirt faded away.
        for (int n : {1, 3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(b().dustSpots[n]->getScaleX(), 0) << n;
        EXPECT_EQ(b().earDirt->getScaleX(), 0);
        // Wet: the drops cycle and the dryer may be used.
        h->advance(1.2);
        EXPECT_EQ(dropsShown(), BathState::kDrops);
        EXPECT_EQ(b().hairDryer->getOpacity(), 255);
        EXPECT_EQ(sounds(kCool), 1);

        dryEverything();
        EXPECT_EQ(dropsShown(), 0);
        EXPECT_EQ(b().dropState, 0);
        EXPECT_FALSE(b().shampooDone);
        EXPECT_EQ(b().hairDryer->getOpacity(), 150);
        EXPECT_EQ(b().hairDryer->getScaleX(), 1);
        EXPECT_EQ(sounds(kTicklish), 1);
        // The happy look comes 0.1 s later.
        EXPECT_EQ(characterDog->numberOfRunningActions(), 1u);
        h->advance(0.2);
        EXPECT_EQ(characterDog->numberOfRunningActions(), 0u);
        EXPECT_EQ(stops(b().bathSoundId), 1);
    }
}

TEST_F(BathTest, ShoweringTheHeadWithoutFoamGoesStraightToTheDrops) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    downOn(b().showerHead);
    moveTo({200, 600});  // the shower far from the head
    h->advance(3);
    EXPECT_EQ(b().dropState, 0);
    // The shower in hand hangs 130 above the finger and 20 to its left.
    moveTo(b().headMarker->getPosition() - ww::Vec2(-20, 130));
    EXPECT_EQ(b().dropState, -1);
    lift();
    h->advance(2.4);
    EXPECT_EQ(dropsShown(), 0);
    h->advance(0.2);
    EXPECT_EQ(dropsShown(), BathState::kDrops);
    h->advance(0.2);
    EXPECT_EQ(b().hairDryer->getOpacity(), 255);
}

TEST_F(BathTest, ASecondBathInAVisitCannotCompleteTheFoamWithoutTheEarDirtAndPraisesNothingAgain) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(2));
    spongeEverything();
    rinseEverything();
    h->advance(2.5);
    dryEverything();
    ASSERT_EQ(b().earDirt->getScaleX(), 0);

    // Everything sponged again: the ear dirt is gone, so the foam never completes; the shower then
    // only rinses (no dirt scan) and the drops still come.
    spongeEverything();
    EXPECT_TRUE(allBubbles(true));
    EXPECT_FALSE(b().shampooDone);
    EXPECT_EQ(b().bathTool, -1);  // put back by the touch's end, not by a completed foam
    rinseEverything();
    EXPECT_TRUE(allBubbles(false));
    h->advance(2.5);
    EXPECT_EQ(dropsShown(), BathState::kDrops);
    dryEverything();
    EXPECT_EQ(dropsShown(), 0);
    for (const char* line : {kLovely, kCool, kTicklish}) EXPECT_EQ(sounds(line), 1) << line;

    // Coming back to the bath is a new visit of it: dirty again, and the praise speaks again.
    whichPhase = 1;
    play->callPhase();
    whichPhase = 2;
    play->callPhase();
    EXPECT_EQ(b().earDirt->getScaleX(), 1);
    spongeEverything();
    EXPECT_TRUE(b().shampooDone);
    EXPECT_EQ(sounds(kLovely), 2);
}

TEST_F(BathTest, SpongingAfterTheDropsWipesThemAndTheDimDryerDoesNothing) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    downOn(b().showerHead);
    moveTo(b().headMarker->getPosition() - ww::Vec2(-20, 130));
    lift();
    h->advance(2.7);
    ASSERT_EQ(dropsShown(), BathState::kDrops);
    ASSERT_EQ(b().hairDryer->getOpacity(), 255);

    downOn(b().sponge);
    spongeOver(marker(106));
    EXPECT_EQ(dropsShown(), 0);
    EXPECT_EQ(b().dropState, 0);
    EXPECT_EQ(b().hairDryer->getOpacity(), 150);
    for (ww::Sprite* d : b().waterDrops) EXPECT_EQ(d->numberOfRunningActions(), 0u);
    lift();

    // The dim dryer: no pick-up, no sound, and moving the finger afterwards changes nothing.
    h->clearRecords();
    downOn(b().hairDryer);
    EXPECT_NE(b().bathTool, 3);
    moveTo({600, 400});
    lift();
    EXPECT_TRUE(h->events("sound").empty());
    EXPECT_EQ(b().dryerInHand->getScaleX(), 0);
    EXPECT_EQ(b().hairDryer->getScaleX(), 1);
}

TEST_F(BathTest, DryingTheLastDropFulfilsOnlyTheBathWish) {
    WW_NEEDS_ASSETS();
    for (int wish : {wishes::wishFor(wishes::Kind::Bath, 1), 52}) {
        SCOPED_TRACE(wish);
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        downOn(b().showerHead);
        moveTo(b().headMarker->getPosition() - ww::Vec2(-20, 130));
        lift();
        h->advance(2.7);
        play->thinkPopupNo = wish;
        dryEverything();
        EXPECT_EQ(dropsShown(), 0);
        EXPECT_EQ(play->thinkPopupNo, wishes::is(wish, wishes::Kind::Bath) ? wishes::kNone : wish);
        EXPECT_EQ(play->isWishFill, false);
    }
}

TEST_F(BathTest, ShampooBottleMakesTheSpongeHopOnceAtATime) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    const ww::Vec2 bottle = b().shampooBottle->getPosition();
    down(bottle);
    lift();
    EXPECT_EQ(b().sponge->numberOfRunningActions(), 1u);
    h->advance(0.2);
    const ww::Vec2 mid = b().sponge->getPosition();
    down(bottle);  // still hopping: nothing new
    lift();
    EXPECT_EQ(b().sponge->numberOfRunningActions(), 1u);
    EXPECT_NE(mid, ww::Vec2(281, 136));
    h->advance(0.5);
    EXPECT_EQ(b().sponge->numberOfRunningActions(), 0u);
    EXPECT_EQ(b().sponge->getPosition(), ww::Vec2(281, 136));
    EXPECT_EQ(b().bathTool, 0);
}

// A tap on the bottle answers at once: a squeeze that comes back to the bottle's own size and a
// puff, once per squeeze however fast the taps come.
TEST_F(BathTest, ShampooBottleSqueezesWithAPuffWhenTapped) {
    WW_NEEDS_ASSETS();
    for (ww::Size frame : {ww::Size{1024, 768}, ww::Size{1136, 640}}) {
        SCOPED_TRACE(frame.width);
        ASSERT_NO_FATAL_FAILURE(openBath(1, frame));
        const ww::Vec2 rest(b().shampooBottle->getScaleX(), b().shampooBottle->getScaleY());
        h->clearRecords();
        down(b().shampooBottle->getPosition());
        lift();
        h->advance(0.1);
        EXPECT_EQ(sounds("shampoo spray.mp3"), 1);
        EXPECT_LT(b().shampooBottle->getScaleY(), rest.y);
        down(b().shampooBottle->getPosition());
        lift();
        EXPECT_EQ(sounds("shampoo spray.mp3"), 1);
        h->advance(0.4);
        EXPECT_EQ(ww::Vec2(b().shampooBottle->getScaleX(), b().shampooBottle->getScaleY()), rest);
        EXPECT_EQ(b().bathTool, 0);
    }
}

// The wish bubble stays on top: the sponge in hand and its foam are drawn below it.
TEST_F(BathTest, TheSpongeInHandAndItsFoamStayUnderTheWishBubble) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(2));
    for (ww::Node* n : {static_cast<ww::Node*>(b().dragSponge), static_cast<ww::Node*>(b().foamParticle)}) {
        ASSERT_EQ(n->getParent(), play->thinkPopup->getParent());
        EXPECT_LT(n->getZOrder(), play->thinkPopup->getZOrder());
        EXPECT_GT(n->getZOrder(), Setting->getZOrder()) << "the sponge still passes over the gear";
    }
}

TEST_F(BathTest, EveryToolGoesBackWhenTheTouchEnds) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(2));
    struct Tool {
        ww::Sprite* BathState::*rest;
        int tool;
        const char* loop;  // the looping sound of the tool, stopped when it goes back
    };
    for (Tool t : {Tool{&BathState::sponge, 1, nullptr}, Tool{&BathState::showerHead, 2, "shower.mp3"},
                   Tool{&BathState::hairDryer, 3, "blower.mp3"}}) {
        SCOPED_TRACE(t.tool);
        h->clearRecords();
        // The shower's pick-up dims the dryer while no drop shows; here the drops have just come.
        if (t.tool == 3) b().hairDryer->setOpacity(255);
        ww::Sprite* rest = b().*t.rest;
        const ww::Vec2 home = rest->getPosition();
        downOn(rest);
        EXPECT_EQ(b().bathTool, t.tool);
        moveTo({900, 250});  // away from the puppy, the markers and the drops' points
        moveTo({910, 260});
        EXPECT_EQ(sounds("tap button.mp3"), 1);
        EXPECT_TRUE(b().toolPicked);
        if (t.loop) EXPECT_EQ(sounds(t.loop), 1);
        lift();
        EXPECT_EQ(b().bathTool, -1);
        EXPECT_FALSE(b().toolPicked);
        EXPECT_FALSE(b().lookingDown);
        EXPECT_FALSE(play->puppyBusy());
        EXPECT_EQ(rest->getPosition(), home);
        EXPECT_EQ(rest->getScaleX(), 1);
        if (t.loop) EXPECT_EQ(stops(b().bathSoundId), 1);
    }
    EXPECT_EQ(b().sponge->getOpacity(), 255);
    EXPECT_EQ(b().dragSponge->getPosition(), OFFSCREEN_POINT);
    EXPECT_EQ(b().showerInHand->getScaleX(), 0);
    EXPECT_EQ(b().showerInHand->getPosition(), ww::Vec2(523, 171));
    EXPECT_EQ(b().dryerInHand->getScaleX(), 0);
    EXPECT_EQ(b().dryerInHand->numberOfRunningActions(), 0u);
}

TEST_F(BathTest, TheShowerSoundStartsAgain7point1sLaterWhileTheFingerMoves) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    downOn(b().showerHead);
    for (int i = 0; i < 8 * 60; ++i) moveTo({300 + float(i % 2), 600});
    auto at = times("sound", "file", "shower.mp3");
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1] - at[0], 7.1, 2.0 / 60);
    lift();
    EXPECT_FALSE(play->activity(2).hasPendingStep("showerSFX"));
}

TEST_F(BathTest, AToolPickedUpJustBeforeASwitchGoesBackWhenTheBathIsLeft) {
    WW_NEEDS_ASSETS();
    struct Case {
        ww::Sprite* BathState::*rest;
        int tool;
    };
    for (Case c : {Case{&BathState::sponge, 1}, Case{&BathState::showerHead, 2}, Case{&BathState::hairDryer, 3}}) {
        SCOPED_TRACE(c.tool);
        ASSERT_NO_FATAL_FAILURE(openBath(2));
        if (c.tool == 3) {  // the drops have come: the dryer may be picked up
            showerTheHead();
            h->advance(2.7);
            ASSERT_EQ(b().hairDryer->getOpacity(), 255);
        }
        // The toy room's button, then within the half second before the switch, the tool.
        tapOn(play->sidePanelButtons[4]);
        ww::Sprite* rest = b().*c.rest;
        const ww::Rect box = rest->boundingBox();
        finger = touchFor({box.midX(), box.midY()});
        h->down(2, finger);
        h->step();
        ASSERT_EQ(b().bathTool, c.tool);
        finger = touchFor({900, 250});
        h->move(2, finger);
        h->step();
        h->advance(0.6);
        ASSERT_FALSE(isPhaseShown(play->activity(2).root()));

        // Left with the tool in the hand: nothing of it floats over the toy room.
        EXPECT_EQ(b().bathTool, -1);
        EXPECT_FALSE(b().toolPicked);
        EXPECT_EQ(b().dragSponge->getPosition(), OFFSCREEN_POINT);
        EXPECT_EQ(b().foamParticle->getScaleX(), 0);
        EXPECT_EQ(b().showerParticle->getPosition(), OFFSCREEN_POINT);
        EXPECT_EQ(b().showerInHand->getScaleX(), 0);
        EXPECT_EQ(b().dryerInHand->getScaleX(), 0);
        EXPECT_EQ(rest->getScaleX(), 1);
        EXPECT_EQ(rest->getOpacity(), 255);
        EXPECT_FALSE(play->puppyBusy()) << "the idle schedules run again";
        h->up(2, finger);
        h->step();

        // Back in the bath, a touch anywhere is no tool's.
        tapOn(play->loadingClose);
        tapOn(play->sidePanelButtons[2]);
        h->advance(0.6);
        tapOn(play->loadingClose);
        h->step();
        h->clearRecords();
        down({600, 450});
        moveTo({620, 470});
        EXPECT_EQ(b().showerInHand->getScaleX(), 0);
        EXPECT_EQ(b().showerHead->getScaleX(), 1);
        EXPECT_EQ(b().dragSponge->getPosition(), OFFSCREEN_POINT);
        EXPECT_EQ(sounds("tap button.mp3"), 0);
        lift();
    }
}

TEST_F(BathTest, LeavingTheBathOpensTheIdleGateItClosedOnEntry) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    ASSERT_TRUE(play->puppyBusy()) << "the bath puppy waits for the first tool";
    tapOn(play->sidePanelButtons[5]);
    h->advance(0.6);
    EXPECT_FALSE(play->puppyBusy()) << "the eating puppy's idle schedule runs";
}

TEST_F(BathTest, TheNextBathInTheSameVisitStartsWithTheSpongesSoundAndFoamAsTheFirst) {
    WW_NEEDS_ASSETS();
    // The sponge is dropped by the completed foam and the dryer by the last dry drop, both with
    // the finger still down.
    for (bool afterDrying : {false, true}) {
        SCOPED_TRACE(afterDrying ? "after the drying" : "after the foam");
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        if (afterDrying) {
            showerTheHead();
            h->advance(2.7);
            dryEverything();
            ASSERT_EQ(dropsShown(), 0);
        } else {
            spongeEverything();
            ASSERT_TRUE(b().shampooDone);
        }
        h->clearRecords();
        downOn(b().sponge);
        spongeOver(marker(106));
        EXPECT_EQ(sounds("tap button.mp3"), 1);
        h->advance(0.6);
        EXPECT_EQ(b().foamParticle->getScaleX(), 1) << "the foam shows above the sponge";
        lift();
    }
}

TEST_F(BathTest, PickingUpTheShowerDimsTheDryerOnlyWhileNoDropShows) {
    WW_NEEDS_ASSETS();
    for (bool wiped : {false, true}) {
        SCOPED_TRACE(wiped ? "drops wiped" : "drops showing");
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        showerTheHead();
        if (wiped) {
            // The sponge wipes the drops in the 0.1 s before the rinse turns the dryer on: it
            // comes on with no drop to dry.
            downOn(b().sponge);
            while (dropsShown() == 0 && h->now() < 60) h->step();
            spongeOver(marker(106));
            lift();
        }
        h->advance(2.7);
        ASSERT_EQ(dropsShown(), wiped ? 0 : BathState::kDrops);
        ASSERT_EQ(b().hairDryer->getOpacity(), 255);
        downOn(b().showerHead);
        EXPECT_EQ(b().hairDryer->getOpacity(), wiped ? 150 : 255);
        lift();
    }
}

TEST_F(BathTest, TheBathWishsFillTakesThePlaceOfTheOrdinaryOne) {
    WW_NEEDS_ASSETS();
    for (int wish : {wishes::wishFor(wishes::Kind::Bath, 1), 52}) {
        SCOPED_TRACE(wish);
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        showerTheHead();
        h->advance(4.6);  // the drops, and the rinse's two fills played out
        play->thinkPopupNo = wish;
        const float before = play->progressValue();
        dryEverything();
        h->advance(1.1);
        EXPECT_NEAR(play->progressValue(), before + (wishes::is(wish, wishes::Kind::Bath) ? 15 : 3), 0.01f);
    }
}
