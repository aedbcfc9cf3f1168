// The frame's contract with its activities: their build and touch orders, the wish catalogue, the view scale that
// survives phase switches and wish fulfilment, the highlight that follows the phase, and the
// globals that never outlive the play area.
#include <set>
#include <typeinfo>

#include "Classes/CharacterSelection.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/Wishes.h"
#include "Classes/ViewScale.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "play_area_fixture.h"

using playtest::PlayAreaTest;

TEST(ActivityOrders, EveryActivityIsBuiltAndTouchedOnce) {
    for (const int* order : {PlayArea::kBuildOrder, PlayArea::kTouchOrder}) {
        std::set<int> seen(order, order + 5);
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    }
}

TEST(WishCatalogue, GroupsCoverOneToEightyAndNameTheirItems) {
    struct Case {
        int wish, phase, item;
        wishes::Kind kind;
    };
    // Mostly the ends of the number ranges, where an off-by-one would show. Items count from 1,
    // except the toys: wish 53 is toy 0 and 63 is toy 10. Phase 3 owns two separate ranges, the
    // picture at 52 and the curtains from 76 to 80.
    const Case cases[] = {
        {1, 1, 1, wishes::Kind::Dress},     {10, 1, 10, wishes::Kind::Dress}, {11, 1, 1, wishes::Kind::Belt},
        {30, 1, 10, wishes::Kind::Shoes},   {37, 1, 7, wishes::Kind::Glasses}, {50, 1, 10, wishes::Kind::Hat},
        {51, 2, 1, wishes::Kind::Bath},     {52, 3, 1, wishes::Kind::Picture}, {53, 4, 0, wishes::Kind::Toy},
        {63, 4, 10, wishes::Kind::Toy},     {64, 5, 1, wishes::Kind::Food},    {75, 5, 12, wishes::Kind::Food},
        {76, 3, 1, wishes::Kind::Curtain},  {80, 3, 5, wishes::Kind::Curtain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wishes::phaseOf(c.wish), c.phase) << c.wish;
        EXPECT_EQ(wishes::itemOf(c.wish), c.item) << c.wish;
        EXPECT_TRUE(wishes::is(c.wish, c.kind)) << c.wish;
    }
    // Numbers outside 1 to 80 belong to no group, and their phase is 0, which no real phase uses.
    for (int n : {0, -1, 81, 100}) {
        EXPECT_EQ(wishes::groupOf(n), nullptr) << n;
        EXPECT_EQ(wishes::phaseOf(n), 0) << n;
    }
    // Every wish is named by exactly one (group, item), and back again.
    for (int n = 1; n <= 80; ++n) {
        const wishes::Group* g = wishes::groupOf(n);
        // An assertion that stops the test, because the group is dereferenced on the next line.
        ASSERT_NE(g, nullptr) << n;
        EXPECT_EQ(wishes::wishFor(g->kind, wishes::itemOf(n)), n);
    }
    // Just past the end of the toys and just before the first dress. Plain addition would make toy
    // 11 into 53 + 11 = 64, which is a food wish; the lookup has to answer kNone instead.
    EXPECT_EQ(wishes::wishFor(wishes::Kind::Toy, 11), wishes::kNone);
    EXPECT_EQ(wishes::wishFor(wishes::Kind::Dress, 0), wishes::kNone);
}

TEST_F(PlayAreaTest, EveryActivityBuildsItsRootOnTheFrameAndOnlyTheCurrentOneShows) {
    open(3, 1);
    ASSERT_TRUE(closeCurtain());
    for (int n = 1; n <= 5; ++n) {
        ww::Layer* root = area->activity(n).root();
        ASSERT_NE(root, nullptr) << n;
        EXPECT_EQ(root->getParent(), area) << n;
        EXPECT_EQ(isPhaseShown(root), n == 3) << n;
    }
}

TEST_F(PlayAreaTest, HighlightFollowsThePhaseHoweverItWasReached) {
    PLAY_AREA_NEEDS_PICTURES();
    open(1);
    ASSERT_TRUE(closeCurtain());
    // The highlight is both an opacity and a picture: with phase 4 current, button 4 shows
    // Side_panel_41.png at 255 and button 3 shows Side_panel_3.png at 150. All five are checked,
    // so a highlight left on the previous button fails too.
    auto expectHighlighted = [&](int current) {
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(area->sidePanelButtons[i]->getOpacity(), i == current ? 255 : 150) << i;
            EXPECT_EQ(area->sidePanelButtons[i]->dumpImage(),
                      "Side_panel_" + std::to_string(i) + (i == current ? "1" : "") + ".png");
        }
    };
    tapOn(area->sidePanelButtons[4]);
    h->advance(0.6);
    expectHighlighted(4);
    ASSERT_TRUE(closeCurtain());

    // Through the wish bubble: a food wish takes the puppy to the table, without a curtain.
    area->unschedule(&PlayArea::reSetPopup);
    // Food starts at 64 with item 1, so 66 is food item 3 and belongs to phase 5.
    area->thinkPopupNo = 66;
    area->showPopup();
    area->setThinkPopupPosition();
    // Set by hand, so that the 5 read after the tap can only come from the bubble.
    whichPhase = 4;
    area->thinkPopup->setScale(-0.7f, 0.7f);
    area->thinkPopup->setOpacity(255);
    tapOn(area->thinkPopup);
    h->advance(0.6);
    EXPECT_EQ(whichPhase, 5);
    expectHighlighted(5);
}

TEST_F(PlayAreaTest, ViewScaleSurvivesPhaseSwitchesAndWishFulfilmentOnTheWideClass) {
    open(1, 2, {1136, 640});
    ASSERT_TRUE(closeCurtain());
    const float layoutY = area->getScaleY();  // 1.05 after the wide relayout
    requestViewScale("90");
    h->advance(0.2);
    // The fulfilment stops every action of the layer; the shrink must go on regardless.
    area->fulfilWish();
    h->advance(0.5);
    EXPECT_NEAR(area->getScaleY(), layoutY * 0.91f, 1e-4f);

    tapOn(area->sidePanelButtons[3]);
    h->advance(0.6);
    EXPECT_NEAR(area->getScaleY(), layoutY * 0.91f, 1e-4f) << "a switch keeps the requested scale";
    EXPECT_NEAR(area->getScaleX(), 0.8f, 1e-4f) << "and the wide compression";
    ASSERT_TRUE(closeCurtain());

    // The bath keeps the frame's compression like every activity; the request still holds on top.
    tapOn(area->sidePanelButtons[2]);
    h->advance(0.6);
    EXPECT_NEAR(area->getScaleY(), layoutY * 0.91f, 1e-4f);
    EXPECT_NEAR(area->getScaleX(), 0.8f, 1e-4f);

    requestViewScale("99");
    h->advance(0.6);
    EXPECT_NEAR(area->getScaleY(), layoutY, 1e-4f);
}

TEST_F(PlayAreaTest, ViewScaleOnTheTabletShrinksTowardsTheTopAndSwitchesKeepIt) {
    open(1);
    ASSERT_TRUE(closeCurtain());
    requestViewScale("90");
    h->advance(0.6);
    // On this frame the base scale is 1, so the factor is the whole expected value. The anchor at
    // y = 1 keeps the top edge in place while the layer shrinks.
    EXPECT_NEAR(area->getScaleY(), 0.91f, 1e-4f);
    EXPECT_FLOAT_EQ(area->getAnchorPoint().y, 1.0f);
    tapOn(area->sidePanelButtons[5]);
    h->advance(0.6);
    EXPECT_NEAR(area->getScaleY(), 0.91f, 1e-4f);
    requestViewScale("99");
    h->advance(0.6);
}

TEST_F(PlayAreaTest, GlobalsOfThePlayAreaAreClearedWhenItGoesAndSetAgainOnReturn) {
    open(1);
    ASSERT_NE(Setting, nullptr);
    ASSERT_NE(particleObjPlyArea, nullptr);
    EXPECT_EQ(Setting->getParent(), area);
    EXPECT_EQ(particleObjPlyArea->getParent(), area);
    // The bath puppy may not exist at this point, so it is checked only if it does. The walk goes
    // up through the parents and ends with null if the play area is not among them.
    if (characterDog) {
        const ww::Node* n = characterDog;
        while (n && n != area) n = n->getParent();
        EXPECT_EQ(n, area) << "the bath puppy belongs to this play area";
    }

    // Cleared before the scene is replaced, since the old play area goes with its scene and this
    // pointer would dangle.
    area = nullptr;
    ww::Director::get().replaceScene(CharacterSelection::scene());
    h->step(3);
    EXPECT_EQ(Setting, nullptr);
    EXPECT_EQ(particleObjPlyArea, nullptr);
    EXPECT_EQ(characterDog, nullptr);

    // Back in: each global points into the new play area and works.
    ww::Scene* s = ww::Scene::create();
    area = ww::makeAutoreleased<playtest::RecordingPlayArea>();
    s->addChild(area);
    ww::Director::get().replaceScene(s);
    h->step(2);
    ASSERT_NE(Setting, nullptr);
    ASSERT_NE(particleObjPlyArea, nullptr);
    EXPECT_EQ(Setting->getParent(), area);
    EXPECT_EQ(particleObjPlyArea->getParent(), area);
    // Nothing is compared after these calls. They show that the globals can be used and not merely
    // that they are non-null, and the second that follows lets whatever they started run.
    Setting->HideSettingPanel();
    Setting->ShowSettingPanel();
    particleObjPlyArea->ResetParticle(true, {500, 400}, 0.1f);
    h->advance(1.0);
    if (characterDog) characterDog->setToSetupPose();
}

TEST_F(PlayAreaTest, EachActivityAnswersTheFramesCallsForItsOwnPhaseOnly) {
    open(1, 1);
    ASSERT_TRUE(closeCurtain());
    const std::string kinds[6] = {"", "DressUpActivity", "BathActivity", "PhotoActivity", "ToysActivity", "FoodActivity"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Activity& a = dynamic_cast<playtest::ActivityWrapper&>(area->activity(n)).inner();
        EXPECT_NE(std::string(typeid(a).name()).find(kinds[n]), std::string::npos) << typeid(a).name();
        // The frame shows phase n by this activity's root, and only by it.
        whichPhase = n;
        area->callPhase();
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(isPhaseShown(area->activity(k).root()), k == n) << k;
        // A wish's button is offered only by the activity the wish belongs to.
        for (int wish = 1; wish <= 80; ++wish) {
            const wishes::Group* g = wishes::groupOf(wish);
            if (!g->hasButton) continue;
            EXPECT_EQ(a.wishButton(wish) != nullptr, wishes::phaseOf(wish) == n) << "wish " << wish;
        }
    }
}
