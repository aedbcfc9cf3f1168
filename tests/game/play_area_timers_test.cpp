// The play area's clocks: sad moods after 25 s without a touch, the meter's drain, the wish check,
// the completion check and the back key's first 2 s.
#include "tests/game/play_area_fixture.h"

using namespace playtest;

namespace {
constexpr double kFrame = 1.0 / 60;

// Times of the sad-expression ticks (each tick logs one line for every puppy that turns sad).
std::vector<double> sadTicks(const PlayAreaTest& t) {
    std::vector<double> ticks;
    for (double at : t.logTimes("Sad Expression"))
        if (ticks.empty() || at - ticks.back() > 1e-6) ticks.push_back(at);
    return ticks;
}
}  // namespace

TEST_F(PlayAreaTest, PuppiesTurnSadEvery25sUntilATouchBeginsAndAgain25sAfterItEnds) {
    open();
    const double t0 = h->now();
    ASSERT_TRUE(closeCurtain());  // the curtain's menu swallows this tap: no restart
    h->advance(51);
    auto ticks = sadTicks(*this);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0] - t0, 25, 2 * kFrame);
    EXPECT_NEAR(ticks[1] - t0, 50, 2 * kFrame);

    // A finger held from 60 s to 90 s: nothing while it is down, then 25 s after it lifts.
    h->advance(60 - (h->now() - t0));
    h->down(1, {400, 300});
    h->advance(30);
    const double lifted = h->now();
    h->up(1, {400, 300});
    h->advance(60);
    ticks = sadTicks(*this);
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_NEAR(ticks[2] - lifted, 25, 2 * kFrame);
    EXPECT_NEAR(ticks[3] - lifted, 50, 2 * kFrame);
}

TEST_F(PlayAreaTest, MeterDrainsEvery7sFromCreationEvery3sAfterATouchAndNeverWhileAFingerIsDown) {
    open();
    ASSERT_TRUE(closeCurtain());
    area->progressBar->setPercentage(50);
    h->advance(7.8);  // drain at 7 s, done by 7.5 s
    EXPECT_FLOAT_EQ(area->progressValue(), 49);
    h->advance(7);
    EXPECT_FLOAT_EQ(area->progressValue(), 48);

    h->down(1, {400, 300});
    h->advance(20);
    EXPECT_FLOAT_EQ(area->progressValue(), 48);
    h->up(1, {400, 300});
    h->step();
    h->advance(2.9);
    EXPECT_FLOAT_EQ(area->progressValue(), 48);
    h->advance(0.7);
    EXPECT_FLOAT_EQ(area->progressValue(), 47);
    h->advance(3);
    EXPECT_FLOAT_EQ(area->progressValue(), 46);

    // At 0 the drain changes nothing.
    area->progressBar->setPercentage(0);
    h->advance(6);
    EXPECT_FLOAT_EQ(area->progressValue(), 0);
}

TEST_F(PlayAreaTest, FirstWishIsDrawn6sAfterTheCurtainClosesAndShown3sLater) {
    open();
    h->advance(10);  // the curtain stays up: no wish yet
    EXPECT_EQ(area->thinkPopupNo, 100);
    ASSERT_TRUE(closeCurtain());
    h->advance(5.9);
    EXPECT_EQ(area->thinkPopupNo, 100);
    h->advance(0.2);
    ASSERT_NE(area->thinkPopupNo, 100);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 0);  // transparent, so not tappable yet
    h->advance(2.7);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 0);
    h->advance(0.4);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 255);
    EXPECT_LT(area->thinkPopup->getScaleX(), 0);  // drawn mirrored
    EXPECT_GT(area->thinkPopup->getScaleY(), 0);
}

TEST_F(PlayAreaTest, WishCheckEvery20sReplacesWishesOfOtherPhasesAndKeepsTheOnesOfThePhaseShown) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    h->advance(6.1);  // first wish drawn; the 20 s check counts from here
    struct Case {
        int wish;
        bool replaced;
    };
    // Phase 1 is shown: dress-up wishes stay, others go at the next check.
    for (Case c : {Case{5, false}, Case{45, false}, Case{51, true}, Case{52, true}, Case{55, true}, Case{70, true},
                   Case{78, true}}) {
        area->thinkPopupNo = c.wish;
        h->advance(19.6);
        EXPECT_EQ(area->thinkPopupNo, c.wish) << c.wish << " replaced before the check";
        h->advance(0.4);
        EXPECT_EQ(area->thinkPopupNo != c.wish, c.replaced) << "wish " << c.wish;
    }
}

TEST_F(PlayAreaTest, CompletionCheckLeavesForTheCompletionScreenWithin1sOfReaching99) {
    open();
    ASSERT_TRUE(closeCurtain());
    area->unschedule(&PlayArea::reduceProgress);
    for (int i = 0; i < 32; ++i) {
        area->fillProgress();
        h->advance(0.6);
    }
    EXPECT_FLOAT_EQ(area->progressValue(), 96);
    h->advance(3);
    EXPECT_EQ(runningSceneName(), "PlayArea");
    h->clearRecords();
    area->fillProgress();
    h->advance(0.5);
    EXPECT_FLOAT_EQ(area->progressValue(), 99);
    const double full = h->now();
    h->advance(1.05);
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(std::string(transition()->typeName()), "TransitionRoundFade");
    EXPECT_FLOAT_EQ(transition()->duration(), 3);
    EXPECT_EQ(runningSceneName(), "CompleteScreen");
    auto entered = times("scene", "name", "CompleteScreen");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_LE(entered[0] - full, 1.0 + kFrame);
    EXPECT_FALSE(h->events("stop-all-sounds").empty());
}

TEST_F(PlayAreaTest, OneFillAt98Shows100AndStartsTheCompletion) {
    open();
    ASSERT_TRUE(closeCurtain());
    area->progressBar->setPercentage(98);
    area->fillProgress();
    h->advance(0.6);
    EXPECT_FLOAT_EQ(area->progressValue(), 100);
    area->fillProgress();  // already full: no change starts
    EXPECT_EQ(area->progressBar->numberOfRunningActions(), 0u);
    h->advance(1.1);
    EXPECT_EQ(runningSceneName(), "CompleteScreen");
}

TEST_F(PlayAreaTest, BackKeyIsInertFor2sThenLeavesForThePuppySelectionWithA3sRoundFade) {
    open();
    h->advance(1.5);
    h->back();
    h->step(2);
    EXPECT_EQ(transition(), nullptr);
    EXPECT_EQ(runningSceneName(), "PlayArea");

    h->advance(0.6);
    h->back();
    h->step(2);
    ASSERT_NE(transition(), nullptr);
    EXPECT_FLOAT_EQ(transition()->duration(), 3);
    EXPECT_EQ(runningSceneName(), "CharacterSelection");
    EXPECT_FALSE(h->events("stop-all-sounds").empty());
}

TEST_F(PlayAreaTest, BackKeyClosesAnOpenPhotoPreviewInstead) {
    open();
    h->advance(2.1);
    PhotoActivityTestSeam(area).state().isPopupOpen = true;
    h->back();
    h->step(2);
    EXPECT_EQ(transition(), nullptr);
    EXPECT_FALSE(PhotoActivityTestSeam(area).state().isPopupOpen);
}
