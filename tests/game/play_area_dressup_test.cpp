// The dress-up phase: the puppy's parts and blink, the wardrobe panels opening by button and by
// wish, putting items on and taking them off, and what the bath does to the clothes.
#include <set>

#include "Classes/CompleteScreen.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Transition.h"
#include "Classes/Wishes.h"
#include "engine/base/Random.h"
#include "tests/game/play_area_dressup_fixture.h"

using namespace dresstest;
using S = DressUpState;

// These tests drive the dress-up through taps, wishes and simulated time, then read its state
// through a test seam and its sounds through the headless engine's records. One thread runs
// through most of them: the last item's tag, a single value shared by all categories, decides
// whether a tap puts an item on or takes it off. Worn sprites, worn numbers and the tag are
// separate state and can disagree, as after the bath. Timing matters throughout: panels, fills and
// curtains need simulated seconds before the next tap or check means anything.
TEST_F(DressUpTest, EachPuppyIsBuiltFromItsOwnPartsUnderTheirParents) {
    WW_NEEDS_ASSETS();
    const std::set<std::string> common = {"body", "tail", "face", "eye_back_L", "eye_brow_L", "eye_ball_L",
                                          "eye_back_R", "eye_brow_R", "eye_ball_R", "eye_ani_L", "ear_L",
                                          "ear_R", "mouth_up", "lips"};
    // Puppy 1 has a single sprite for its open eyes and puppy 2 has one per eye. With the 14
    // common names this makes 19 parts for puppy 1 and 17 for puppy 2.
    const std::set<std::string> only1 = {"neck", "hair", "mouth", "mouthTeeth", "eye_less"};
    const std::set<std::string> only2 = {"eye_less_L", "eye_less_R", "eye_ani_R"};
    for (int puppy : {1, 2}) {
        open(puppy);
        auto& parts = DressUpActivityTestSeam(area).state().puppyParts;
        std::set<std::string> names;
        // The names are gathered before the lookups with [] below, since on a standard map such a
        // lookup would itself add a missing key.
        for (auto& [name, sprite] : parts) names.insert(name);
        std::set<std::string> expected = common;
        // Both conditionals name the same const set without copying it, so begin and end belong to
        // one container.
        expected.insert((puppy == 1 ? only1 : only2).begin(), (puppy == 1 ? only1 : only2).end());
        // Whole sets are compared, so an extra part fails the test just as a missing one does.
        EXPECT_EQ(names, expected) << "puppy " << puppy;
        EXPECT_EQ(parts["body"]->getParent(), area->activity(1).root());
        // The scale is being animated by now, so it is compared with a small tolerance and not
        // exactly.
        EXPECT_NEAR(parts["body"]->getScaleX(), 0.8f, 0.002f) << "breathing";
        EXPECT_EQ(parts["face"]->getParent(), parts["body"]);
        // Puppy 2 has no "mouth" part, so its lips hang on "mouth_up", and with the opposite z
        // order.
        EXPECT_EQ(parts["lips"]->getParent(), parts[puppy == 1 ? "mouth" : "mouth_up"]);
        EXPECT_EQ(parts["lips"]->getZOrder(), puppy == 1 ? 1 : -1);
        EXPECT_EQ(parts["ear_L"]->getZOrder(), -1);
        EXPECT_EQ(parts["body"]->dumpImage(), "DressUp_Char" + std::to_string(puppy) + "_body.png");
        // Clothes wait, unseen, with the first item of their category; glasses and hat sit above
        // the frame on the play area itself.
        EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDress->getParent(), parts["body"]);
        EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornDress->isVisible());
        EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDress->dumpImage(),
                  "DressUp_Character_" + std::to_string(puppy) + "_DressNW_1.png");
        EXPECT_EQ(DressUpActivityTestSeam(area).state().wornShoes->dumpImage(), "DressUp_Char" + std::to_string(puppy) + "_Shoes_1.png");
        // As children of the play area and not of the body, these two do not disappear with the
        // puppy. Leaving the dress-up therefore has to hide them separately, which a later test
        // checks.
        for (ww::Sprite* s : {DressUpActivityTestSeam(area).state().wornHat, DressUpActivityTestSeam(area).state().wornGlasses}) {
            EXPECT_EQ(s->getParent(), area);
            EXPECT_EQ(s->getZOrder(), 1000);
            EXPECT_FALSE(s->isVisible());
        }
        EXPECT_FLOAT_EQ(DressUpActivityTestSeam(area).state().wornGlasses->getRotation(), -20);
    }
}

TEST_F(DressUpTest, BothPuppiesBlinkFor0Point2sEvery4Point2s) {
    WW_NEEDS_ASSETS();
    for (int puppy : {1, 2}) {
        // The motions start with the view, when the play area is built.
        open(puppy, {1024, 768}, true);
        // Sample times count from one frame before the present moment, because the motions were
        // already running when the play area was handed back.
        const double t0 = h->now() - ww::Headless::kStep;
        auto& parts = DressUpActivityTestSeam(area).state().puppyParts;
        // From here to the end of the loop body this local hides the fixture's open(), so the play
        // area has to be opened before it.
        ww::Sprite* open = parts[puppy == 1 ? "eye_less" : "eye_less_L"];
        ww::Sprite* shut = parts["eye_ani_L"];
        struct Sample {
            double at;
            bool closed;
        };
        for (Sample c : {Sample{3.9, false}, {4.1, true}, {4.3, false}, {8.1, false}, {8.3, true}, {8.5, false},
                         {12.5, true}, {12.7, false}}) {
            // Each advance is worked out from the current time, so rounding in earlier ones does
            // not add up. The samples must stay in ascending order, or the step would be negative.
            h->advance(t0 + c.at - h->now());
            EXPECT_EQ(open->getOpacity(), c.closed ? 0 : 255) << "puppy " << puppy << " at " << c.at;
            EXPECT_EQ(shut->getOpacity(), c.closed ? 255 : 0) << "puppy " << puppy << " at " << c.at;
            // Only puppy 2 has a second lid sprite, so only there must both lids agree.
            if (puppy == 2) {
                EXPECT_EQ(parts["eye_ani_R"]->getOpacity(), shut->getOpacity());
            }
        }
    }
}

// A tap on the item whose tag was stored last takes it off; a tap on any other item puts that one
// on and stores its tag. Dress 3, belt 2, dress 3 therefore ends with the dress still on, because
// the belt replaced the stored tag in between.
TEST_F(DressUpTest, TappingTheLastItemTakesItOffAndTheTagIsSharedByAllCategories) {
    WW_NEEDS_ASSETS();
    open(1);
    openPanel(S::kDress);
    const std::string sparkle = "1.sparkle for dress.mp3";
    tapOn(item(S::kDress, 3));
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornDress->isVisible());
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDress->dumpImage(), "DressUp_Character_1_DressNW_3.png");
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDressNo, 3);
    // The tag is a base for the category plus the item counted from 0: dress 3 gives 1000 + 2, and
    // belt 2 below gives 2000 + 1. The base does not follow the panel order, where belts come
    // third.
    EXPECT_EQ(DressUpActivityTestSeam(area).state().lastItemTag, 1002);
    EXPECT_EQ(sounds(sparkle), 1);
    EXPECT_TRUE(area->isScheduled(&PlayArea::fillProgress));
    // The fill has to run out here. Otherwise the later check that nothing is scheduled would find
    // this tap's fill still going.
    h->advance(1.2);
    EXPECT_NEAR(area->progressValue(), 3, 0.01);

    // Again: off, back to the first picture, silently and without progress.
    tapOn(item(S::kDress, 3));
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornDress->isVisible());
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDress->dumpImage(), "DressUp_Character_1_DressNW_1.png");
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornDressNo, 0);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().lastItemTag, 0);
    EXPECT_EQ(sounds(sparkle), 1);
    EXPECT_FALSE(area->isScheduled(&PlayArea::fillProgress));

    // A belt in between: the same dress then goes on again with everything that comes with it.
    choose(S::kDress, 3);
    choose(S::kBelt, 2);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().lastItemTag, 2001);
    choose(S::kDress, 3);
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornDress->isVisible());
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornBelt->isVisible());
    // Three puttings-on make three sparkles: the first tap and the two choices after the removal.
    // The removal itself added none.
    EXPECT_EQ(sounds(sparkle), 3);
    EXPECT_EQ(sounds("2. sparkle for belt.mp3"), 1);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().lastItemTag, 1002);
    // One worn sprite per category: another belt replaces the first.
    choose(S::kBelt, 5);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornBelt->dumpImage(), "DressUp_Character_1_Belt_5.png");
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornBeltNo, 5);
    // Each category's burst and the picture of the pair of shoes worn.
    choose(S::kShoes, 4);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornShoes->dumpImage(), "DressUp_Char1_Shoes_4.png");
    choose(S::kHat, 6);
    choose(S::kGlasses, 8);
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().isHatWorn && DressUpActivityTestSeam(area).state().isGlassesWorn);
    // Hat and glasses pictures carry no puppy number in their names, unlike those of dresses,
    // belts and shoes.
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornHat->dumpImage(), "DressUp_Hat_6.png");
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornGlasses->dumpImage(), "DressUp_Glasses_8.png");
    // The glasses were the last item chosen, so the same choice now removes them, while the hat
    // put on before them is not involved.
    choose(S::kGlasses, 8);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().isGlassesWorn);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornGlasses->isVisible());
}

TEST_F(DressUpTest, ItemsDoNotAnswerWhileTheirPanelSlidesIn) {
    WW_NEEDS_ASSETS();
    open(2);
    tapOn(DressUpActivityTestSeam(area).state().wardrobeButtons[0]);
    EXPECT_EQ(sounds("tap button.mp3"), 1);
    // The category names the panel that is still sliding in. It returns to none when the slide
    // ends, and from then on the items answer.
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wardrobeCategory, S::kDress);
    // The taps fall at about 0.6, 1.2 and 1.8 s into the slide, and the further 0.3 s below
    // carries it past its end at roughly 2 s.
    for (double wait : {0.6, 0.6, 0.6}) {
        h->advance(wait);
        tapOn(item(S::kDress, 1));
        EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornDress->isVisible()) << "at " << h->now();
    }
    h->advance(0.3);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wardrobeCategory, S::kNone);
    tapOn(item(S::kDress, 1));
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornDress->isVisible());
    // The button of the panel just opened stands still and takes no tap until another is used.
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wardrobeButtons[0]->numberOfRunningActions(), 0u);
    tapOn(DressUpActivityTestSeam(area).state().wardrobeButtons[0]);
    EXPECT_EQ(sounds("tap button.mp3"), 1);
}

TEST_F(DressUpTest, FirstOpeningWithAWishSlidesToItAndASecondLeavesTheContentWhereItWas) {
    WW_NEEDS_ASSETS();
    open(1);
    // A wish number holds both category and item: 37 is glasses 7, 13 is belt 3 and 47 is hat 7.
    area->thinkPopupNo = 37;
    tapOn(DressUpActivityTestSeam(area).state().wardrobeButtons[1]);
    EXPECT_TRUE(untilPlaced(S::kGlasses));
    EXPECT_EQ(panel(S::kGlasses)->getPosition(), DressUpActivityTestSeam(area).panelPlace(S::kGlasses));
    // The content starts its slide at -1600. It is read as soon as the panel is in place, so the
    // tolerance of 12 leaves room for the little it has already moved.
    EXPECT_NEAR(content(S::kGlasses)->getPosition().x, -1600, 12) << "the slide has only just begun";
    EXPECT_GT(item(S::kGlasses, 7)->numberOfRunningActions(), 0u) << "the wished glasses pulse";
    EXPECT_EQ(item(S::kGlasses, 6)->numberOfRunningActions(), 0u);
    EXPECT_EQ(area->thinkPopup->getOpacity(), 255);
    EXPECT_GE(h->count("host", "method", "multitouchon"), 2);
    h->advance(1.5);
    EXPECT_EQ(content(S::kGlasses)->getPosition(), ww::Vec2(-700, 0));

    // The player scrolls; another category; then the glasses again in the same visit.
    content(S::kGlasses)->setPosition(-300, 0);
    openPanel(S::kHat);
    EXPECT_EQ(panel(S::kGlasses)->getPosition(), OFFSCREEN_POINT);
    openPanel(S::kGlasses);
    EXPECT_EQ(panel(S::kGlasses)->getPosition(), DressUpActivityTestSeam(area).panelPlace(S::kGlasses));
    EXPECT_EQ(content(S::kGlasses)->getPosition(), ww::Vec2(-300, 0));

    // A wish in the first half of a category slides back to the start; no wish, the same slide.
    area->thinkPopupNo = 13;
    openPanel(S::kBelt);
    EXPECT_EQ(content(S::kBelt)->getPosition(), ww::Vec2(0, 0));
    EXPECT_GT(item(S::kBelt, 3)->numberOfRunningActions(), 0u);
    area->thinkPopupNo = wishes::kNone;
    tapOn(DressUpActivityTestSeam(area).state().wardrobeButtons[4]);
    EXPECT_TRUE(untilPlaced(S::kShoes));
    EXPECT_NEAR(content(S::kShoes)->getPosition().x, -1600, 12);
    h->advance(1.6);
    EXPECT_EQ(content(S::kShoes)->getPosition(), ww::Vec2(0, 0));
}

// Unlike a wardrobe button, the bubble puts the panel in its place at once, and only the content
// still has to slide. The first-opening flag is neither consulted nor cleared on this path.
TEST_F(DressUpTest, TheBubbleOpensThePanelOfItsWishWithoutLookingAtTheFirstOpening) {
    WW_NEEDS_ASSETS();
    open(2);
    area->thinkPopupNo = 47;
    area->showPopup();
    tapOn(area->thinkPopup);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wardrobeCategory, S::kHat);
    EXPECT_EQ(panel(S::kHat)->getPosition(), DressUpActivityTestSeam(area).panelPlace(S::kHat));
    // Categories count from 1 and this array from 0, hence the subtraction.
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().panelFirstOpen[S::kHat - 1]);
    h->advance(1.4);
    EXPECT_EQ(content(S::kHat)->getPosition(), ww::Vec2(-900, 0));
    EXPECT_GT(item(S::kHat, 7)->numberOfRunningActions(), 0u);
    // A new wish ends every pulse. The draw is made from a known seed: whatever else consumed random
    // numbers before (the bath's particles, say) it must not draw this same hat again.
    ww::random::seed(1);
    area->setThinkPopup();
    ASSERT_NE(area->thinkPopupNo, 47);
    EXPECT_EQ(item(S::kHat, 7)->numberOfRunningActions(), 0u);
}

TEST_F(DressUpTest, TheWishedItemFulfilsTheWishAndAnyOtherFillsTheMeterALittle) {
    WW_NEEDS_ASSETS();
    open(1);
    area->thinkPopupNo = 37;
    choose(S::kGlasses, 6);
    // The small fill has to finish before the wished item is chosen, so that the next reading
    // starts from exactly 3.
    h->advance(1.2);
    EXPECT_EQ(area->thinkPopupNo, 37);
    EXPECT_NEAR(area->progressValue(), 3, 0.01);

    choose(S::kGlasses, 7);
    EXPECT_EQ(area->thinkPopupNo, wishes::kNone);
    // A count of 2 would mean that the pulse was still running beside the bounce.
    EXPECT_EQ(item(S::kGlasses, 7)->numberOfRunningActions(), 1u) << "the pulse gave way to the bounce";
    h->advance(1.2);
    // 3 from the first glasses plus 15 for the wish makes 18; adding the small fill as well would
    // give 21.
    EXPECT_NEAR(area->progressValue(), 18, 0.01) << "the large fill alone, not the small one as well";
    // Both put on the glasses: one sparkle each, and one praise line for the two within 3 s.
    EXPECT_EQ(sounds("4.sparkle for goggle.mp3"), 2);
}

TEST_F(DressUpTest, Puppy2WearsSomeDressesLargerAndPuppy1KeepsItsCreationScale) {
    WW_NEEDS_ASSETS();
    struct Case {
        int puppy, dress;
        float scale;
    };
    // The table is grouped by puppy, so the play area is opened only twice. Going from dress 9 to
    // dress 4 also shows that the scale is set for each dress and not left over from the previous
    // one.
    for (Case c : {Case{2, 1, 1.05f}, {2, 2, 1.05f}, {2, 9, 1.05f}, {2, 4, 0.98f}, {2, 10, 0.98f}, {1, 9, 1.0f},
                   {1, 4, 1.0f}}) {
        // The null check comes first because no area exists on the first pass, whatever puppy the
        // global happens to hold.
        if (!area || characterSelected != c.puppy) open(c.puppy);
        // Zero is the value a removal leaves behind; with no last item stored, the choice below
        // can only put the dress on.
        DressUpActivityTestSeam(area).state().lastItemTag = 0;
        choose(S::kDress, c.dress);
        EXPECT_FLOAT_EQ(DressUpActivityTestSeam(area).state().wornDress->getScaleX(), c.scale) << "puppy " << c.puppy << " dress " << c.dress;
    }
}

// The bath hides the clothes but keeps the worn numbers and the last item's tag. The first tap on
// that item therefore counts as a removal although nothing is visible: it sets the number to 0
// without a sparkle, and only the second tap dresses the puppy again.
TEST_F(DressUpTest, TheBathUndressesThePuppyAndTheFirstTapOnTheLastItemThenTakesItOff) {
    WW_NEEDS_ASSETS();
    open(1);
    choose(S::kHat, 2);
    // The shoes must be chosen last, since it is their tag that has to survive the bath.
    choose(S::kShoes, 3);
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornHat->isVisible());

    tapOn(area->sidePanelButtons[2]);
    h->advance(0.6);
    h->tap(centre(area->loadingClose));
    for (ww::Sprite* s : {DressUpActivityTestSeam(area).state().wornDress, DressUpActivityTestSeam(area).state().wornBelt, DressUpActivityTestSeam(area).state().wornShoes, DressUpActivityTestSeam(area).state().wornHat,
                          DressUpActivityTestSeam(area).state().wornGlasses})
        EXPECT_FALSE(s->isVisible());
    // The worn flag is cleared along with the sprite, so the return to the dress-up does not bring
    // the hat back.
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().isHatWorn);
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornShoesNo, 3) << "what was worn is remembered";

    tapOn(area->sidePanelButtons[1]);
    h->advance(0.6);
    h->tap(centre(area->loadingClose));
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornHat->isVisible()) << "back from the bath, undressed";
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornShoes->isVisible());
    // The shoes already sparkled when first put on, so later counts are compared with this one and
    // not with zero.
    const int sparkles = sounds("3.sparkle for shoes.mp3");
    choose(S::kShoes, 3);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornShoes->isVisible());
    EXPECT_EQ(DressUpActivityTestSeam(area).state().wornShoesNo, 0);
    EXPECT_EQ(sounds("3.sparkle for shoes.mp3"), sparkles);
    choose(S::kShoes, 3);
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornShoes->isVisible());
    EXPECT_EQ(sounds("3.sparkle for shoes.mp3"), sparkles + 1);
}

// Here the worn flag survives the switch, unlike in the bath, so the glasses return once the
// curtain is closed. The hat was not put on and has to stay hidden, which shows that the reveal
// goes by what is worn.
TEST_F(DressUpTest, ASwitchAwayHidesHatAndGlassesAndTheRevealShowsTheWornOnes) {
    WW_NEEDS_ASSETS();
    open(2);
    choose(S::kGlasses, 1);
    tapOn(area->sidePanelButtons[4]);
    h->advance(0.6);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornGlasses->isVisible());
    h->tap(centre(area->loadingClose));
    tapOn(area->sidePanelButtons[1]);
    h->advance(0.6);
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornGlasses->isVisible()) << "not while the curtain is up";
    h->tap(centre(area->loadingClose));
    EXPECT_TRUE(DressUpActivityTestSeam(area).state().wornGlasses->isVisible());
    EXPECT_FALSE(DressUpActivityTestSeam(area).state().wornHat->isVisible());
}

// A full meter takes the puppy to its reward in what it wears there and then: every category put on
// in the dress-up, only what is still worn after a change of mind, nothing after leaving it.
TEST_F(DressUpTest, TheRewardShowsThePuppyInWhatItWears) {
    WW_NEEDS_ASSETS();
    // Fills the meter, lets the scene change begin and returns the reward screen found in the
    // incoming scene, or null if there is none. It uses EXPECT and plain null checks because a
    // fatal ASSERT cannot be used in a function that returns a value.
    auto rewardAfterFullMeter = [&] {
        area->progressBar->setPercentage(100);
        area->checkIsProgressFull();
        // The pointer is dropped before the step that moves on to the reward, so nothing can reach
        // the old play area through it; the next open() sets it again.
        area = nullptr;
        h->step();
        auto* t = dynamic_cast<ww::TransitionScene*>(ww::Director::get().getRunningScene());
        EXPECT_NE(t, nullptr);
        CompleteScreen* c = nullptr;
        if (t && t->inScene())
            for (ww::Node* n : t->inScene()->getChildren())
                if (auto* s = dynamic_cast<CompleteScreen*>(n)) c = s;
        return c;
    };
    for (int puppy : {1, 2}) {
        SCOPED_TRACE(puppy);
        open(puppy);
        // The seam is bound to this play area, so each round makes its own after open() and stops
        // using it before the reward takes over.
        DressUpActivityTestSeam seam(area);
        // dress, glasses, belt, hat, shoes
        const int items[5] = {4, 2, 7, 3, 5};
        for (int c = 1; c <= 5; ++c) seam.choose(item(c, items[c - 1]));
        CompleteScreen::Outfit w = area->activity(1).worn();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<int>{w.dress, w.glasses, w.belt, w.hat, w.shoes}), (std::vector<int>{4, 2, 7, 3, 5}));
        // The shoes again: taken off.
        seam.choose(item(5, 5));
        w = area->activity(1).worn();
        EXPECT_EQ(w.shoes, 0);
        CompleteScreen* reward = rewardAfterFullMeter();
        ASSERT_NE(reward, nullptr);
        ASSERT_NE(reward->getHat(), nullptr);
        ASSERT_NE(reward->getGlasses(), nullptr);
    }
    // From another activity the puppy comes undressed, as it is there.
    open(1);
    DressUpActivityTestSeam(area).choose(item(4, 3));
    tapOn(area->sidePanelButtons[4]);
    h->advance(0.6);
    CompleteScreen* reward = rewardAfterFullMeter();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getHat(), nullptr);
}

TEST_F(DressUpTest, PuttingAnItemOnSpeaksOnePraiseLineAtMostEveryThreeSeconds) {
    WW_NEEDS_ASSETS();
    const char* const kPraise[6] = {"AHA GREAT CHOICE .mp3", "AMAZING .mp3", "FANTASTIC .mp3",
                                    "HA THAT'S TERRIFIC .mp3", "HM LOVELY .mp3", "THAT'S COOL .mp3"};
    // Adds up all six lines, so the test does not depend on which of them is spoken.
    auto praise = [&] {
        int n = 0;
        for (const char* line : kPraise) n += sounds(line);
        return n;
    };
    open(1);
    // Drops whatever was recorded while the play area opened, so that the counts start from zero.
    h->clearRecords();
    choose(S::kDress, 2);
    EXPECT_EQ(praise(), 1);
    choose(S::kShoes, 3);
    EXPECT_EQ(praise(), 1) << "one line for two items within 3 s";
    h->advance(3.1);
    choose(S::kBelt, 4);
    EXPECT_EQ(praise(), 2);
    // Taking the last item off again says nothing.
    h->advance(3.1);
    choose(S::kBelt, 4);
    EXPECT_EQ(praise(), 2);
}
