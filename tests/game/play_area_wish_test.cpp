// The wish bubble: the draw and its exclusions, the tap lock, switching by the bubble, and the
// steps that run when a wish is fulfilled.
#include <set>

#include "tests/game/play_area_fixture.h"

using namespace playtest;

namespace {

std::set<int> drawMany(PlayArea* area, int n) {
    std::set<int> seen;
    for (int i = 0; i < n; ++i) {
        area->setThinkPopup();
        seen.insert(area->thinkPopupNo);
    }
    return seen;
}

// Draws until the wish belongs to `phase`, then lets the bubble become visible.
void drawWishOf(PlayAreaTest& t, int phase) {
    // This loop ends only when a fitting wish comes up, so the phase needs at least one that is
    // not excluded. Callers stop the `setThinkPopup` timer first, or it could replace the wish
    // during the 3.1 s.
    do t.area->setThinkPopup();
    while (!PlayArea::wishBelongsToPhase(t.area->thinkPopupNo, phase));
    t.h->advance(3.1);
}

}  // namespace

TEST_F(PlayAreaTest, DrawSkipsWornClothesAndTheChosenCurtainButNothingElse) {
    open(1, 2, {1024, 768}, 7);
    // With 80 wishes, 3000 even draws bring up each one about 38 times on average, so a missing
    // number is excluded and not just unlucky.
    std::set<int> seen = drawMany(area, 3000);
    EXPECT_EQ(seen.count(76), 0u) << "the studio is built with curtain 1 chosen";
    EXPECT_EQ(seen.size(), 79u) << "with nothing worn every other wish comes up";
    // The curtain choice is cleared so that each case below excludes a single wish.
    PhotoActivityTestSeam(area).state().wishCurtain = 0;

    struct Case {
        int& (*member)(PlayArea*);
        int value;
        int excluded;
    };
    // The worn number is added to a base for its kind of item: shoes 10 give 20 + 10 = 30, glasses
    // 7 give 30 + 7 = 37, and curtain 1 gives 75 + 1 = 76.
    for (Case c : {Case{[](PlayArea* a) -> int& { return DressUpActivityTestSeam(a).state().wornDressNo; }, 4, 4}, Case{[](PlayArea* a) -> int& { return DressUpActivityTestSeam(a).state().wornBeltNo; }, 2, 12},
                   Case{[](PlayArea* a) -> int& { return DressUpActivityTestSeam(a).state().wornShoesNo; }, 10, 30}, Case{[](PlayArea* a) -> int& { return DressUpActivityTestSeam(a).state().wornGlassesNo; }, 7, 37},
                   Case{[](PlayArea* a) -> int& { return DressUpActivityTestSeam(a).state().wornHatNo; }, 1, 41}, Case{[](PlayArea* a) -> int& { return PhotoActivityTestSeam(a).state().wishCurtain; }, 1, 76}}) {
        c.member(area) = c.value;
        seen = drawMany(area, 3000);
        EXPECT_EQ(seen.count(c.excluded), 0u) << "wish " << c.excluded << " drawn although chosen";
        EXPECT_EQ(seen.size(), 79u) << "only wish " << c.excluded << " is excluded";
        // Going back to 0 keeps the exclusions from adding up, which would push the next count
        // below 79.
        c.member(area) = 0;
    }
}

TEST_F(PlayAreaTest, BubbleTapLocksItAt240UntilTheNextCheck) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    area->unschedule(&PlayArea::setThinkPopup);
    drawWishOf(*this, 1);
    const int wish = area->thinkPopupNo;
    h->clearRecords();
    tapOn(area->thinkPopup);
    EXPECT_EQ(sounds("tap button.mp3"), 1);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 240);
    EXPECT_EQ(sounds("Other button.mp3"), 0) << "a wish of the phase shown switches nothing";
    EXPECT_EQ(area->thinkPopupNo, wish);
    EXPECT_EQ(logs("dress_up view"), 1);

    tapOn(area->thinkPopup);
    EXPECT_EQ(sounds("tap button.mp3"), 1) << "the bubble ignores taps while locked";

    // Called by hand, this brings the opacity back from 240 to 255, after which the next tap is
    // taken and the count reaches 2.
    area->reSetPopup();
    EXPECT_EQ(area->thinkPopup->getOpacity(), 255);
    tapOn(area->thinkPopup);
    EXPECT_EQ(sounds("tap button.mp3"), 2);
}

TEST_F(PlayAreaTest, AHiddenBubbleTakesNoTap) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    area->thinkPopupNo = 60;  // a toy wish in the dress-up phase: showPopup leaves it at scale 0
    area->showPopup();
    ASSERT_EQ(area->thinkPopup->getScaleX(), 0);
    h->clearRecords();
    // The tap goes where the bubble would be. Wish 60 belongs to phase 4, so a tap that got
    // through could also change `whichPhase`.
    h->tap(area->thinkPopup->getPosition());
    EXPECT_EQ(sounds("tap button.mp3"), 0);
    EXPECT_EQ(whichPhase, 1);
}

TEST_F(PlayAreaTest, BubbleSwitchShowsNoCurtainAndAsksForNoAdvertisement) {
    PLAY_AREA_NEEDS_PICTURES();
    open(1);
    ASSERT_TRUE(closeCurtain());
    area->unschedule(&PlayArea::setThinkPopup);
    drawWishOf(*this, 4);
    h->clearRecords();
    tapOn(area->thinkPopup);
    // `whichPhase` and the panel pictures change at once, while the old phase stays on screen: it
    // is still there 0.45 s after the tap and gone at 0.55 s.
    EXPECT_EQ(whichPhase, 4);
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    EXPECT_EQ(area->sidePanelButtons[4]->dumpImage(), "Side_panel_41.png");
    EXPECT_EQ(area->sidePanelButtons[1]->dumpImage(), "Side_panel_1.png");
    h->advance(0.45);
    EXPECT_TRUE(isPhaseShown(area->activity(1).root())) << "the switch waits 0.5 s";
    h->advance(0.1);
    EXPECT_TRUE(isPhaseShown(area->activity(4).root()));
    EXPECT_FALSE(isPhaseShown(area->activity(1).root()));
    EXPECT_EQ(area->loadingClose, nullptr);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0);
    EXPECT_EQ(logs("Phase No : 4"), 1);
}

TEST_F(PlayAreaTest, FulfilledWishFillsBigFliesTheTokenAndBringsANewWish18sLater) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    // Without the drain on the meter the sum is exact: 10 + 15 = 25. With the draw timer stopped
    // as well, the later wish has to be arranged by `fulfilWish`.
    area->unschedule(&PlayArea::reduceProgress);
    area->unschedule(&PlayArea::setThinkPopup);
    drawWishOf(*this, 1);
    const ww::Vec2 bubble = area->thinkPopup->getPosition();
    area->progressBar->setPercentage(10);

    area->fulfilWish();
    EXPECT_EQ(area->thinkPopupNo, 100);
    EXPECT_EQ(area->thinkPopup->getScaleX(), 0);
    EXPECT_EQ(area->thinkPopup->getChildByTag(3), nullptr);
    EXPECT_FALSE(area->isWishFill) << "the large fill used the flag";
    h->step();
    const ww::Vec2 meter = area->progressFrame->getPosition();
    // One step has already moved the token, so it may be up to 5 percent of the way to the meter.
    EXPECT_LT(area->wishToken->getPosition().distance(bubble), 0.05f * bubble.distance(meter)) << "starts at the bubble";
    EXPECT_GT(area->wishToken->getScale(), 0);
    h->advance(0.5);
    EXPECT_EQ(area->wishToken->getPosition(), meter);
    h->advance(0.2);
    EXPECT_EQ(area->wishToken->getScale(), 0);
    h->advance(0.4);
    EXPECT_FLOAT_EQ(area->progressValue(), 25);

    // 1.1 s have passed, so this wait ends at 14.9 s with no wish. At 15.1 s one is drawn but
    // still invisible, and at 18.2 s it is fully shown.
    h->advance(15 - 1.1 - 0.1);
    EXPECT_EQ(area->thinkPopupNo, 100);
    h->advance(0.2);
    EXPECT_NE(area->thinkPopupNo, 100);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 0);
    h->advance(3.1);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 255);
}

TEST_F(PlayAreaTest, ShowPopupShowsOnlyWishesOfThePhaseOnScreen) {
    open(1);
    struct Case {
        int phase, wish;
        bool shown;
    };
    // The rows sit at the edges of the ranges: phase 1 ends at 50, phase 2 has 51, phase 4 has 53
    // to 63 and phase 5 has 64 to 75. Phase 3 has 52 and also 76 to 80.
    for (Case c : {Case{1, 1, true}, Case{1, 50, true}, Case{1, 51, false}, Case{2, 51, true}, Case{3, 52, true},
                   Case{3, 76, true}, Case{3, 80, true}, Case{3, 53, false}, Case{4, 63, true}, Case{4, 64, false},
                   Case{5, 64, true}, Case{5, 75, true}, Case{5, 76, false}, Case{1, 100, false}}) {
        whichPhase = c.phase;
        area->thinkPopupNo = c.wish;
        area->showPopup();
        EXPECT_EQ(area->thinkPopup->getScaleX() != 0, c.shown) << "phase " << c.phase << " wish " << c.wish;
    }
}

TEST_F(PlayAreaTest, BubbleSitsByThePuppyOfEachPhase) {
    struct Case {
        int phase, puppy;
        ww::Vec2 at;
    };
    // Phase 1 appears with both puppies because the place differs between them there. The
    // comparison is exact, so moving the bubble means changing these rows.
    for (Case c : {Case{1, 1, {795, 515}}, Case{1, 2, {760, 675}}, Case{2, 2, {530, 710}}, Case{3, 1, {620, 660}},
                   Case{4, 2, {788, 705}}, Case{5, 1, {744, 702}}}) {
        open(c.phase, c.puppy);
        EXPECT_EQ(area->thinkPopup->getPosition(), c.at) << "phase " << c.phase << " puppy " << c.puppy;
    }
}
