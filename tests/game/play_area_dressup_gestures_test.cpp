// The hat and glasses under the fingers: the box a one-finger drag keeps them in, the two-finger
// turn and pinch within their bounds, and touches that are lost or outlive the phase.
#include <cmath>

#include "Classes/SettingPanel.h"
#include "tests/game/play_area_dressup_fixture.h"

using namespace dresstest;
using S = DressUpState;

TEST(DressUpBox, OneFingerStepsAreHeldAtTheBoxTheHatAlongItTheGlassesOnIt) {
    struct Case {
        int target;
        ww::Vec2 at, step, expected;
    };
    const int hat = S::kHatTarget, glasses = S::kGlassesTarget;
    const Case cases[] = {
        {hat, {400, 500}, {10, -5}, {410, 495}},
        {glasses, {400, 500}, {10, -5}, {410, 495}},
        {hat, {100, 700}, {0, 0}, {100, 700}},  // the box's edges are inside
        // a step that leaves the box at the left
        {hat, {102, 500}, {-5, 3}, {95, 506}},
        {glasses, {102, 500}, {-5, 3}, {100, 506}},
        // outside, the hat follows the finger's step from the edge, the glasses stay on it
        {hat, {95, 506}, {-5, 0}, {95, 506}},
        {hat, {95, 506}, {8, 0}, {108, 506}},
        {glasses, {95, 506}, {8, 2}, {100, 508}},
        {hat, {400, 705}, {0, 4}, {400, 704}},
        {glasses, {400, 705}, {3, 4}, {403, 700}},
        {hat, {400, 240}, {5, -5}, {405, 245}},
        {glasses, {400, 240}, {5, -5}, {405, 250}},
        {hat, {860, 400}, {3, 3}, {853, 403}},
        {glasses, {860, 400}, {3, 3}, {850, 403}},
        // a corner: each side is tested on where the item is by then
        {hat, {90, 710}, {2, 3}, {104, 703}},
        {glasses, {90, 710}, {2, 3}, {102, 700}},
    };
    for (const Case& c : cases) {
        const ww::Vec2 p = DressUpActivity::P1_dragInBox(c.at, c.step, c.target);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << (c.target == hat ? "hat" : "glasses") << " from " << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << (c.target == hat ? "hat" : "glasses") << " from " << c.at.x << "," << c.at.y;
    }
}

TEST_F(DressUpTest, OneFingerOnTheWornHatHoldsItDragsItAndBringsItToTheFront) {
    WW_NEEDS_ASSETS();
    open(1);
    ww::Sprite* hat = DressUpActivityTestSeam(area).state().wornHat;
    const ww::Vec2 start = hat->getPosition();

    // Not worn, it is not there to hold, even where its picture would be.
    h->down(1, centre(hat));
    h->step();
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().isGestureActive);
    h->move(1, centre(hat) + ww::Vec2(30, -20));
    h->step();
    h->up(1, centre(hat) + ww::Vec2(30, -20));
    h->step();
    EXPECT_EQ(hat->getPosition(), start);

    choose(S::kHat, 1);
    choose(S::kGlasses, 1);
    const ww::Vec2 at = centre(hat);  // the hat's own picture, clear of the glasses below it
    h->down(1, at);
    h->step();
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().isGestureActive);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().gestureTarget, S::kHatTarget);
    EXPECT_EQ(hat->getZOrder(), 1001);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornGlasses->getZOrder(), 1000);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wardrobePanels[0]->isTouchEnabled());
    // Away from the wish bubble beside it.
    h->move(1, at + ww::Vec2(-30, -20));
    h->step();
    h->move(1, at + ww::Vec2(-40, -25));
    h->step();
    EXPECT_EQ(hat->getPosition(), start + ww::Vec2(-40, -25));
    h->up(1, at + ww::Vec2(-40, -25));
    h->step();
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().isGestureActive);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().gestureTarget, S::kNoTarget);
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wardrobePanels[0]->isTouchEnabled());
    EXPECT_TRUE(area->touchList.empty());

    // The glasses held next come to the front in their turn.
    h->down(2, centre(DressUpActivityTestSeam(area).state().wornGlasses));
    h->step();
    EXPECT_EQ(DressUpActivityTestSeam(area).state().gestureTarget, S::kGlassesTarget);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornGlasses->getZOrder(), 1001);
    EXPECT_EQ(hat->getZOrder(), 1000);
    h->up(2, centre(DressUpActivityTestSeam(area).state().wornGlasses));
    h->step();
}

TEST_F(DressUpTest, APinchPastTheBoundsLeavesTheScaleButStillTurnsAndMoves) {
    WW_NEEDS_ASSETS();
    open(2);
    choose(S::kHat, 3);
    ww::Sprite* hat = DressUpActivityTestSeam(area).state().wornHat;
    // Clear of the window's edges, the meter and the bubble, which it would give way to.
    hat->setPosition(400, 450);
    const ww::Vec2 a = centre(hat);
    h->down(1, a);
    h->down(2, a + ww::Vec2(100, 0));
    h->step();
    ASSERT_EQ(area->touchList.size(), 2u);
    const float rotation0 = hat->getRotation();
    const ww::Vec2 p0 = hat->getPosition();

    // The first two-finger step only notes the angle; the pinch and the move apply.
    h->move(2, a + ww::Vec2(100, 20));
    h->step();
    const float k1 = std::sqrt(100.f * 100 + 20 * 20) / 100;
    EXPECT_NEAR(hat->getScaleX(), k1, 1e-4f);
    EXPECT_FLOAT_EQ(hat->getRotation(), rotation0);
    EXPECT_NEAR(hat->getPosition().y, p0.y + 10, 1e-3f);

    // Three times wider: past 1.5, so the scale stays; the turn and the move (down, inside the
    // box round the head) go on.
    h->move(2, a + ww::Vec2(300, -200));
    h->step();
    const float deg = 57.29578f;
    const float turned = std::atan2(-300.f, 200.f) * deg - std::atan2(-100.f, -20.f) * deg;
    EXPECT_NEAR(hat->getScaleX(), k1, 1e-4f);
    EXPECT_NEAR(hat->getRotation(), rotation0 + turned, 1e-3f);
    EXPECT_NEAR(hat->getPosition().x, p0.x + 100, 1e-3f);
    EXPECT_NEAR(hat->getPosition().y, p0.y - 100, 1e-3f);

    // Far too close: below 0.5, the scale stays too.
    h->move(2, a + ww::Vec2(3, 2));
    h->step();
    EXPECT_NEAR(hat->getScaleX(), k1, 1e-4f);

    // Within the bounds the pinch resizes again.
    h->move(2, a + ww::Vec2(150, 100));
    h->move(2, a + ww::Vec2(165, 110));
    h->step();
    EXPECT_NEAR(hat->getScaleX(), k1 * 1.1f, 1e-3f);
    h->up(1, a);
    h->up(2, a + ww::Vec2(165, 110));
    h->step();
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().hasPreviousAngle);
}

TEST_F(DressUpTest, ALostTouchLeavesTheListSoTheNextDragReadsOnlyLiveFingers) {
    WW_NEEDS_ASSETS();
    open(1);
    choose(S::kHat, 2);
    ww::Sprite* hat = DressUpActivityTestSeam(area).state().wornHat;
    const ww::Vec2 a = centre(hat);
    h->down(1, a);
    h->down(2, a + ww::Vec2(120, 0));
    h->step();
    ASSERT_EQ(area->touchList.size(), 2u);
    // A phone call in the middle of the pinch.
    ww::Director::get().touchDispatcher().cancelAll();
    EXPECT_TRUE(area->touchList.empty());
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().isGestureActive);
    ASSERT_NE(Setting, nullptr);
    EXPECT_TRUE(Setting->getMenu()->isVisible()) << "the settings come back as for a lifted finger";

    const ww::Vec2 p0 = hat->getPosition();
    h->down(3, a);
    h->step();
    h->move(3, a + ww::Vec2(-15, 10));
    h->step();
    EXPECT_EQ(hat->getPosition(), p0 + ww::Vec2(-15, 10));
    EXPECT_FLOAT_EQ(hat->getScaleX(), 1.0f);
    h->up(3, a + ww::Vec2(-15, 10));
    h->step();
}

TEST_F(DressUpTest, AHoldThatOutlivesThePhaseDoesNotCarryTheHatOnReturn) {
    WW_NEEDS_ASSETS();
    open(1);
    choose(S::kHat, 2);
    ww::Sprite* hat = DressUpActivityTestSeam(area).state().wornHat;
    h->down(1, centre(hat));
    h->down(2, centre(area->sidePanelButtons[4]));
    h->step();
    h->advance(0.6);  // the toy room comes while both fingers stay down
    ASSERT_FALSE(isPhaseShown(area->activity(1).root()));
    h->up(1, centre(hat));
    h->up(2, centre(area->sidePanelButtons[4]));
    h->step();
    h->tap(centre(area->loadingClose));
    tapOn(area->sidePanelButtons[1]);
    h->advance(0.6);
    h->tap(centre(area->loadingClose));

    choose(S::kHat, 5);
    const ww::Vec2 p0 = hat->getPosition();
    h->down(3, {400, 400});
    h->step();
    h->move(3, {450, 420});
    h->step();
    EXPECT_EQ(hat->getPosition(), p0);
    h->up(3, {450, 420});
    h->step();
}

TEST_F(DressUpTest, TwoFingersCarryTheHatOnlyWithinTheBoxSoTheNextHatIsOnTheHead) {
    WW_NEEDS_ASSETS();
    open(1);
    choose(S::kHat, 2);
    ww::Sprite* hat = DressUpActivityTestSeam(area).state().wornHat;
    const ww::Vec2 a = centre(hat);
    h->down(1, a);
    h->down(2, a + ww::Vec2(100, 0));
    h->step();
    ASSERT_EQ(area->touchList.size(), 2u);
    // Both fingers swept far to the left, a step at a time.
    for (float dx = 20; dx <= 1200; dx += 20) {
        h->move(1, a - ww::Vec2(dx, 0));
        h->move(2, a + ww::Vec2(100 - dx, 0));
        h->step();
        ASSERT_GE(hat->getPosition().x, 100 - 2 * 20.0f) << "swept " << dx;
    }
    h->up(1, a - ww::Vec2(1200, 0));
    h->up(2, a + ww::Vec2(-1100, 0));
    h->step();

    // Another hat is worn where this one was left: on the screen, in the box round the head.
    choose(S::kHat, 4);
    const ww::Vec2 p = hat->getPosition();
    EXPECT_TRUE(hat->isVisible());
    EXPECT_GE(p.x, 100 - 2 * 20.0f);
    EXPECT_LE(p.x, 850);
    EXPECT_GE(p.y, 250);
    EXPECT_LE(p.y, 700);
}
