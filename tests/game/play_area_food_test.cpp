// Feeding through the headless driver: the food panel and its slide, a pick putting food on the dish,
// the five bite spots finishing it, the wish of that food, chewing, leaving a meal half eaten, and
// the eating puppy's idle schedule.
#include <algorithm>

#include "Classes/Wishes.h"
#include "tests/game/play_area_food_fixture.h"

using namespace foodtest;

// Each case relaunches the game through openKitchen(), so no state carries over. At 1024x768 the
// panel runs from 50 to 974, a margin of 50 on both sides of the 1024 design width. On the wide
// frame it runs from -70 to 1094, which is 70 past each edge.
TEST_F(FoodTest, ViewSitsEachPuppyAndSizesThePanelForTheDeviceClass) {
    struct Case {
        ww::Size frame;
        int puppy;
        ww::Vec2 puppyAt;
        float panelX, panelWidth;
    };
    for (Case c : {Case{{1024, 768}, 1, {465, 245}, 50, 1024 - 100}, Case{{1024, 768}, 2, {400, 248}, 50, 1024 - 100},
                   Case{{1136, 640}, 2, {400, 248}, -70, 1024 + 140}}) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " puppy " << c.puppy);
        openKitchen(c.puppy, c.frame);
        // The skeleton the view loaded, not the stand-in the fixture swaps in.
        for (ww::Node* n : eating->activity(5).root()->getChildren()) {
            auto* s = dynamic_cast<ww::SkeletonAnimation*>(n);
            if (s && s != puppy) {
                EXPECT_EQ(s->getPosition(), c.puppyAt);
            }
        }
        EXPECT_EQ(food().foodScrollView->getPosition(), ww::Vec2(c.panelX, 80));
        EXPECT_EQ(food().foodScrollView->getViewSize().width, c.panelWidth);
        // The canvas covers the window and draws above the dish, which shares its z.
        ww::RenderTexture* canvas = food().plateCanvas;
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->width(), 1024);
        EXPECT_EQ(canvas->height(), 768);
        const auto& kids = eating->activity(5).root()->getChildren();
        // Gives a node's index among the root's children, which decides the drawing order between
        // siblings of equal z. A node that is not a child would get the length of the list.
        auto at = [&](ww::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
        EXPECT_EQ(canvas->getZOrder(), food().eatingDish->getZOrder());
        EXPECT_GT(at(canvas), at(food().eatingDish));
        // Wide food pictures stay narrower in the panel.
        EXPECT_FLOAT_EQ(button(9)->getScaleX(), 0.75f);
        // Only the width is squeezed for food 10: 0.55 across against the usual 0.75 in height.
        EXPECT_FLOAT_EQ(button(10)->getScaleX(), 0.55f);
        EXPECT_FLOAT_EQ(button(10)->getScaleY(), 0.75f);
    }
}

// The panel has two rest positions: foods 1 to 6 are in view at 0, and foods 7 to 12 need -750. A
// missing wish, or a wish of another kind, leaves it at 0 with no pulse.
TEST_F(FoodTest, PanelSlidesToTheWishedFoodWhichPulsesAloneAndOnlyOnce) {
    struct Case {
        int wish;
        float restX;
        int pulsing;  // food number, 0 for none
    };
    // Foods 6 and 7 sit on either side of the change of rest position, and 1 and 12 are the ends
    // of the range. The toy wish checks that the kind matters and not just the number.
    for (Case c : {Case{wishes::kNone, 0, 0}, Case{wishes::wishFor(wishes::Kind::Food, 1), 0, 1},
                   Case{wishes::wishFor(wishes::Kind::Food, 6), 0, 6},
                   Case{wishes::wishFor(wishes::Kind::Food, 7), -750, 7},
                   Case{wishes::wishFor(wishes::Kind::Food, 12), -750, 12},
                   Case{wishes::wishFor(wishes::Kind::Toy, 3), 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "wish " << c.wish);
        // Starting in another phase makes every kitchen entry below go through the side panel, the
        // way a repeated visit does.
        openWith(1);
        ASSERT_TRUE(closeCurtain());
        // The timer has to go before the wish is set by hand, or it could put a wish of its own in
        // place of the case's.
        eating->unschedule(&PlayArea::setThinkPopup);
        eating->thinkPopupNo = c.wish;
        // Entered twice: the second entry must not add a second slide or pulse.
        for (int visit = 0; visit < 2; ++visit) {
            switchTo(5);
            // switchTo() returns just after the curtain has closed, so this reads the slide near
            // its start. The 1.4 s that follow bring it to rest.
            EXPECT_LT(food().foodScrollView->getContainer()->getPosition().x, -1500) << "from the left";
            h->advance(1.4);
            EXPECT_FLOAT_EQ(food().foodScrollView->getContainer()->getPosition().x, c.restX);
            switchTo(1);
        }
        switchTo(5);
        h->advance(1.4);
        for (int i = 1; i <= 12; ++i) {
            SCOPED_TRACE(i);
            // This is the third entry. A pulse left over from an earlier visit would show as a
            // second running action on the wished button, so the count must be exactly 1.
            EXPECT_EQ(button(i)->numberOfRunningActions(), i == c.pulsing ? 1u : 0u);
        }
        if (c.pulsing) {
            // Rising to 0.85 and back to 0.75, 0.3 s each way.
            const float s0 = button(c.pulsing)->getScaleY();
            // Half of one 0.3 s leg, so the scale is read while it is moving. The 1e-4 margins
            // below allow for float rounding at both ends of the pulse.
            h->advance(0.15);
            EXPECT_NE(button(c.pulsing)->getScaleY(), s0);
            EXPECT_LE(button(c.pulsing)->getScaleY(), 0.85f + 1e-4f);
            EXPECT_GE(button(c.pulsing)->getScaleY(), 0.75f - 1e-4f);
        }
    }
}

TEST_F(FoodTest, EnteringSpeaksOnceEmptiesThePlateAndParksThePanelUntilTheCurtainCloses) {
    openWith(1);
    ASSERT_TRUE(closeCurtain());
    const char* intro = "AW THE PUPPY SEEMS TO BE HUNGRY.mp3";
    switchTo(5);
    // The slide must be over before pick() works out where the button is and taps it.
    h->advance(1.5);
    pick(3);
    h->step();
    ASSERT_FALSE(food().foodSprite->isVisible()) << "drawn into the canvas and hidden";
    switchTo(1);
    // The switch is done by hand here because switchTo() would also close the curtain, and the
    // next checks need the state while it is still up.
    tapOn(eating->sidePanelButtons[5]);
    h->step();
    h->advance(0.6);
    EXPECT_EQ(food().foodScrollView->getPosition(), ww::Vec2(15151515, 515151)) << "parked behind the curtain";
    EXPECT_FALSE(food().foodSprite->isVisible());
    // An emptied canvas reads back as zero in every byte, alpha included, so one leftover pixel of
    // food 3 would fail this.
    std::vector<uint8_t> px = food().plateCanvas->readPixels();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; })) << "the plate is empty again";
    ASSERT_TRUE(closeCurtain());
    EXPECT_EQ(food().foodScrollView->getPosition(), ww::Vec2(50, 80));
    EXPECT_EQ(sounds(intro), 1) << "the intro line only on the first visit";
}

// The four foods are served one after another in the same kitchen without being eaten, so each
// pick also has to replace everything the one before it set. Foods 10 and 12 are the ones drawn at
// 0.8 of their width.
TEST_F(FoodTest, PickServesTheFoodOnTheDishWithItsPlaceSizeAndCrumbColour) {
    openKitchen();
    struct Case {
        int food;
        float scaleX;
    };
    for (Case c : {Case{1, 1.0f}, Case{7, 1.0f}, Case{10, 0.8f}, Case{12, 0.8f}}) {
        SCOPED_TRACE(c.food);
        // Buttons past the right edge are reached because pick() first moves the panel's container
        // to -750.
        pick(c.food);
        FoodState& f = food();
        // Drawn into the canvas before the frame is drawn, and from then on only its pixels show.
        EXPECT_FALSE(f.foodSprite->isVisible());
        // pick() steps a frame after the tap, and by then the drawing step must have run and left
        // the schedule.
        EXPECT_FALSE(eating->activity(5).hasPendingStep("p5_ForEat"));
        // Foods count from 1 and the table from 0, so food 7 belongs at kPlaces[6], which is (373,
        // 325).
        EXPECT_EQ(f.foodSprite->getPosition(), kPlaces[c.food - 1]);
        EXPECT_EQ(f.foodHitArea->getPosition(), kPlaces[c.food - 1]);
        EXPECT_FLOAT_EQ(f.foodSprite->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(f.foodSprite->getScaleY(), 1.0f);
        // The hit area stays at full scale even where the picture is narrowed. For foods 10 and 12
        // its box is therefore 1.25 times as wide as the food that is seen.
        EXPECT_FLOAT_EQ(f.foodHitArea->getScaleX(), 1.0f);
        EXPECT_EQ(f.foodHitArea->getContentSize(), f.foodSprite->getContentSize());
        EXPECT_EQ(f.currentFoodWish, wishes::wishFor(wishes::Kind::Food, c.food));
        for (ww::Sprite* s : f.biteSpots) {
            // The spots are invisible throughout, so their scale is what tells an unbitten one, at
            // 0.7, from a bitten one, at zero. Serving must set all five back to 0.7.
            EXPECT_FLOAT_EQ(s->getScaleX(), 0.7f);
            EXPECT_FALSE(s->isVisible());
        }
        EXPECT_TRUE(eating->puppyBusy());
        EXPECT_TRUE(f.eatParticle->isVisible());
        // Half a second lets the button's bounce finish, so the resting scale is read and not a
        // value on the way.
        h->advance(0.5);
        // The button bounced and rests at its picked size.
        EXPECT_FLOAT_EQ(button(c.food)->getScaleY(), c.food >= 10 ? 0.75f : 0.8f);
        EXPECT_FLOAT_EQ(button(c.food)->getScaleX(), c.food >= 10 ? 0.55f : 0.8f);
    }
    // The crumbs start in the food's colour as given, on the particle scale.
    pick(10);
    EXPECT_EQ(food().eatParticle->getStartColor(), (ww::Color4F{255, 0, 0, 1}));
}

// The look and the sound have separate conditions. The look needs a different food and an earlier
// look that has run out; the sound needs a first pick, or one that follows a finished food.
TEST_F(FoodTest, OnlyANewFoodMakesThePuppyLookDownAndOnlyTheFirstPickAfterAMealSounds) {
    openKitchen();
    const char* look = "idle_sad_looking_down_side_EB";
    // Serves as a marker: if the name is still idle_happy after a pick, that pick left track 0
    // alone.
    puppy->setAnimation(0, "idle_happy", true);
    pick(2);
    EXPECT_EQ(playing(), look);
    EXPECT_EQ(sounds("tap button.mp3"), 1);

    puppy->setAnimation(0, "idle_happy", true);
    pick(2);  // the same food refills the plate, without the look
    pick(4);  // a new food, but the puppy is still looking down
    EXPECT_EQ(playing(), "idle_happy");
    // The look holds for about two seconds. After 2.1 s food 5 can trigger it again, while food 4,
    // picked straight after, could not.
    h->advance(2.1);
    pick(5);
    EXPECT_EQ(playing(), look);
    EXPECT_EQ(sounds("tap button.mp3"), 1) << "no pick sound until a food is finished";

    for (int s = 0; s < 5; ++s) biteSpots({s});
    ASSERT_FALSE(served());
    puppy->setAnimation(0, "idle_happy", true);
    // Food 5 was also the last one picked, so this pick meets the sound's condition but not the
    // look's.
    pick(5);
    EXPECT_EQ(sounds("tap button.mp3"), 2) << "the first pick after a finished food sounds again";
    EXPECT_EQ(playing(), "idle_happy") << "the same food again: no look";
}

// Eating a food pays 15 when it matches the current wish and clears that wish. Otherwise it pays 3
// and the wish stands. The cases cover a match at food 2 and at food 12, the neighbouring wish, a
// distant one and no wish.
TEST_F(FoodTest, TheFifthSpotFinishesTheFoodAndOnlyItsOwnWishIsFulfilled) {
    struct Case {
        int food;
        int wish;
        bool fulfils;
    };
    const int wish2 = wishes::wishFor(wishes::Kind::Food, 2), wish12 = wishes::wishFor(wishes::Kind::Food, 12);
    for (Case c : {Case{2, wish2, true}, Case{2, wish2 + 1, false}, Case{12, wish12, true}, Case{12, wish2, false},
                   Case{2, wishes::kNone, false}}) {
        SCOPED_TRACE(testing::Message() << "food " << c.food << " wish " << c.wish);
        // A fresh launch for each case puts progress back to 0, so the value read at the end is
        // the reward of this one meal.
        openKitchen();
        eating->thinkPopupNo = c.wish;
        pick(c.food);
        EXPECT_EQ(eating->thinkPopupNo, c.wish) << "picking alone fulfils nothing";
        // Bitten out of order, one spot twice: nothing until the last of the five.
        for (int s : {3, 0, 0, 4, 1}) {
            tapAt(kSpots[s]);
            EXPECT_TRUE(served());
        }
        // The yummy line comes with a delay, so a wrong early finish would show only after
        // waiting.
        h->advance(1.0);
        EXPECT_EQ(yummies(), 0);
        EXPECT_FLOAT_EQ(eating->progressValue(), 0);
        tapAt(kSpots[2]);
        EXPECT_FALSE(served());
        EXPECT_FALSE(food().toolPicked);
        EXPECT_FALSE(food().eatParticle->isVisible());
        EXPECT_EQ(eating->thinkPopupNo, c.fulfils ? wishes::kNone : c.wish);
        // Long enough for the reward to fill the bar and for the spoken line to start, yet short
        // of the 2.2 s at which the puppy is free again.
        h->advance(1.1);
        EXPECT_NEAR(eating->progressValue(), c.fulfils ? 15.0f : 3.0f, 0.01f);
        EXPECT_EQ(yummies(), 1);
        // The happy look at 1.5 s, the idle ticks free again at 2.2 s.
        EXPECT_TRUE(eating->puppyBusy());
        // Adds up to 2.3 s since the last bite, just past the 2.2 s release.
        h->advance(1.2);
        EXPECT_FALSE(eating->puppyBusy());
    }
}

// Two states must ignore taps: a plate that has not been filled yet and one that has just been
// emptied. Sounds and progress are checked as well, since a second finish would show in either.
TEST_F(FoodTest, BittenSpotsAndAFinishedFoodAnswerNoMoreTaps) {
    openKitchen();
    // Before any food, and after one, a tap right on a spot's centre (where its zero-sized box
    // sits) finishes nothing.
    biteSpots({0, 1, 2, 3, 4});
    h->advance(1.0);
    EXPECT_EQ(yummies(), 0);
    EXPECT_FLOAT_EQ(eating->progressValue(), 0);

    pick(1);
    biteSpots({0, 1, 2, 3, 4});
    h->advance(1.0);
    ASSERT_EQ(yummies(), 1);
    // Biting may make chewing sounds of its own, so the count is taken after the finish and
    // compared with itself later.
    const int chews = sounds("tap on eat.mp3");
    biteSpots({0, 1, 2, 3, 4});
    tapAt(kPlaces[0]);  // the very centre of the finished food's hit area
    // This is (394, 299), off the centre, so it would catch a hit area that had kept its size.
    tapAt(kPlaces[0] + ww::Vec2(30, 10));
    h->advance(1.5);
    EXPECT_EQ(yummies(), 1);
    // Food 1 was eaten without a wish and paid 3. Any second payment would lift the bar above
    // that.
    EXPECT_NEAR(eating->progressValue(), 3.0f, 0.01f);
    EXPECT_EQ(sounds("tap on eat.mp3"), chews) << "no chewing after the finish";
}

// The tap has to land inside the food's box but away from its spots. The box takes its size from
// the food picture, so the real picture is needed.
TEST_F(FoodTest, TappingTheFoodMakesThePuppyChewWithCrumbsWhereTheFingerIs) {
    WW_NEEDS_ASSETS();
    openKitchen();
    pick(8);
    h->advance(2.5);
    // The downward look has run out by now. Emptying the track means the name read below was put
    // there after this line.
    puppy->clearTrack(0);
    // This is (424, 280). The nearest spot is at (377, 290), 47 units to the left, and the food
    // must be at least 100 by 60 for its box to reach this far.
    const ww::Vec2 onFood = kPlaces[7] + ww::Vec2(50, -30);  // on the food, clear of every spot
    tapAt(onFood);
    EXPECT_EQ(sounds("tap on eat.mp3"), 1);
    EXPECT_EQ(playing(), "idle_eating_EB");
    EXPECT_EQ(food().eatParticle->getPosition(), eating->touchPoint);
    EXPECT_TRUE(food().eatParticle->isActive());
    // Chewing and biting are separate: all five spots keep their unbitten scale.
    for (ww::Sprite* s : food().biteSpots) EXPECT_FLOAT_EQ(s->getScaleX(), 0.7f);

    tapAt({700, 600});  // far from the food
    EXPECT_EQ(sounds("tap on eat.mp3"), 1);
}

// Leaving wipes the picture but keeps the meal's progress. Spots 0 and 3 stay bitten over the
// switch and the hit area stays active, so three more bites complete the food and its wish.
TEST_F(FoodTest, AHalfEatenFoodLeftAndComeBackToIsGoneFromThePlateButCanStillBeFinished) {
    WW_NEEDS_ASSETS();
    openKitchen();
    const int wish = wishes::wishFor(wishes::Kind::Food, 6);
    eating->thinkPopupNo = wish;
    pick(6);
    h->step();
    biteSpots({0, 3});
    switchTo(2);
    switchTo(5);
    // Repeated after the switches so that the wish set on the next line lasts until the final
    // bite.
    eating->unschedule(&PlayArea::setThinkPopup);
    eating->thinkPopupNo = wish;
    h->advance(1.5);

    std::vector<uint8_t> px = food().plateCanvas->readPixels();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(food().foodSprite->isVisible());

    const int chews = sounds("tap on eat.mp3");
    tapAt(kPlaces[5] + ww::Vec2(50, 30));  // where the food was, clear of every spot
    EXPECT_EQ(sounds("tap on eat.mp3"), chews + 1) << "the hit area stays live";
    // These bring the total to four. Had the return reset the spots, the tap on spot 4 would be
    // only the third bite and the food would stay served.
    biteSpots({1, 2});
    EXPECT_TRUE(served());
    biteSpots({4});
    EXPECT_FALSE(served());
    EXPECT_EQ(eating->thinkPopupNo, wishes::kNone);
    h->advance(1.1);
    EXPECT_NEAR(eating->progressValue(), 15.0f, 0.01f);
    EXPECT_EQ(yummies(), 1);
}

// A tick adds its look behind whatever the track holds, and a look added to an empty track plays
// at once. That is why idle_EB is current at tick 3 but only one more queued entry at tick 43.
// Tick 15 is the exception: it clears the track first.
TEST_F(FoodTest, IdleTicksQueueTheirLooksOnTheThirdTenthAndFifteenthTickAndWrapAtForty) {
    openKitchen();
    eating->unscheduleAllSelectors();  // ticks by hand, nothing else moving
    eating->activity(5).root()->unscheduleAllSelectors();
    // At time scale 0 no entry ends, so the queue only grows and its length counts the calls made.
    puppy->setTimeScale(0);            // and nothing played out: the track shows every call
    // These 20 looks and a closing idle loop make 21 entries: one playing and 20 queued, the
    // number expected at tick 15.
    const char* const kLong[20] = {
        "idle", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB", "idle",
        "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
        "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal",
        "idle_happy_looking_left_side_EB", "idle", "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB",
        "idle", "idle_happy_looking_left_side_EB"};
    puppy->clearTrack(0);
    eating->food().state().eatIdleCounter = 0;
    struct Seen {
        std::string playing;
        size_t queued;
    };
    std::vector<Seen> seen;
    // One full cycle of 40 plus six ticks, which repeats the third and the sixth. The counter
    // therefore ends at 6.
    for (int tick = 1; tick <= 46; ++tick) {
        eating->food().idleTick();
        seen.push_back({playing(), queued()});
    }
    auto at = [&](int tick) { return seen[size_t(tick - 1)]; };
    // The first two ticks add nothing, and an empty track reports an empty name.
    EXPECT_EQ(at(2).playing, "");
    EXPECT_EQ(at(3).playing, "idle_EB");
    EXPECT_EQ(at(5).queued, 0u);
    EXPECT_EQ(at(6).queued, 1u) << "idle behind the loop";
    EXPECT_EQ(at(9).queued, 1u);
    EXPECT_EQ(at(10).queued, 2u);
    EXPECT_EQ(at(14).queued, 2u);
    EXPECT_EQ(at(15).playing, "idle") << "cleared and started over";
    EXPECT_EQ(at(15).queued, 20u);
    EXPECT_EQ(at(42).queued, 20u);
    EXPECT_EQ(at(43).queued, 21u) << "after the wrap at 40 the third tick comes again";
    EXPECT_EQ(at(46).queued, 22u);
    EXPECT_EQ(eating->food().state().eatIdleCounter, 6);

    puppy->clearTrack(0);
    // The next tick is then the fifteenth, and with time running again the sequence can be played
    // out and its order compared.
    eating->food().state().eatIdleCounter = 14;
    puppy->setTimeScale(1);
    eating->food().idleTick();
    std::vector<std::string> want(std::begin(kLong), std::end(kLong));
    want.push_back("idle");
    EXPECT_EQ(playOut(), want);

    // The gate holds the count.
    eating->setPuppyBusy(true);
    // One more tick would be the third and add a look, so a gate that failed would move this count
    // to 3.
    eating->food().state().eatIdleCounter = 2;
    eating->food().idleTick();
    EXPECT_EQ(eating->food().state().eatIdleCounter, 2);
}

// A touch sets the count back to 0 and a tick comes every 0.2 s, so the fifteenth falls at 3.0 s.
// The checks at 2.9 s and 3.1 s stand on either side of it.
TEST_F(FoodTest, TheLongIdleComesThreeSecondsAfterATouchAndItsOwnCountIgnoresTheBathTicks) {
    openKitchen();
    // A busy puppy would hold the count and the ticks below would add nothing.
    ASSERT_FALSE(eating->puppyBusy());
    tapAt({700, 600});
    EXPECT_EQ(food().eatIdleCounter, 0);
    puppy->setAnimation(0, "idle_sad", true);
    puppy->setTimeScale(0);  // nothing plays out: the track keeps every call
    h->advance(2.9);
    EXPECT_EQ(playing(), "idle_sad") << "still in the first ticks";
    // The current idle_sad entry is not counted. It is replaced only when the fifteenth tick
    // clears the track.
    EXPECT_EQ(queued(), 3u) << "the looks of the third, sixth and tenth ticks";
    h->advance(0.2);
    EXPECT_EQ(playing(), "idle") << "the fifteenth tick started the long sequence";
    EXPECT_EQ(queued(), 20u);
}

TEST_F(FoodTest, ASadPuppyStopsTicking) {
    openKitchen();
    eating->activity(5).sadExpression();
    EXPECT_FALSE(eating->activity(5).hasPendingStep("p5_idelRandom"));
    // The point is far from the food, so any touch on the view is enough to restart the ticks, not
    // only one that feeds.
    tapAt({700, 600});
    EXPECT_TRUE(eating->activity(5).hasPendingStep("p5_idelRandom")) << "a touch brings the ticks back";
}

TEST_F(FoodTest, FinishingPlaysTheHappyLookAndAYummyLineByTheirDraws) {
    const char* const happy[3] = {"idle_happy_looking_down_side_EB", "idle_happy", "idle_happy_EB"};
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        openKitchen();
        pick(9);
        biteSpots({0, 1, 2, 3, 4});
        // Both delayed steps are removed so that the line and the look come only from the direct
        // calls below, each with a known draw.
        eating->activity(5).root()->unschedule("p5_ideldown");
        eating->activity(5).root()->unschedule("p5_EatingVocal");
        seedFor(k, 3);
        eating->food().yummyLine();
        EXPECT_EQ(sounds(kYummy[k]), 1);
        EXPECT_NE(food().bathSoundId, 0u);
        // yummyLine() has used up its draw, so the source is seeded again to give lookDownHappy()
        // the same remainder.
        seedFor(k, 3);
        eating->food().lookDownHappy();
        EXPECT_EQ(playing(), happy[k]);
        // Nothing is queued behind the happy look, unlike the looks in the idle ticks.
        EXPECT_EQ(queued(), 0u);
    }
}

TEST_F(FoodTest, AButtonNamingNoFoodServesNothingAndSaysSo) {
    openKitchen();
    // Foods are numbered 1 to 12 above the tag base, so the first two tags lie just outside the
    // range at either end.
    for (int tag : {FoodState::kFoodTagBase, FoodState::kFoodTagBase + 13, 29}) {
        ww::MenuItem* stray = ww::MenuItem::create();
        stray->setTag(tag);
        eating->food().serve(stray);
    }
    eating->food().serve(nullptr);
    EXPECT_FALSE(served());
    EXPECT_EQ(sounds("tap button.mp3"), 0);
    int warned = 0;
    for (const std::string& l : h->problems()) warned += l.find("names no food") != std::string::npos;
    // Four calls were made but three warnings are expected, as many as there are wrong tags.
    EXPECT_EQ(warned, 3);
}
