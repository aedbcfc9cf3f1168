/*
 * Runs the reward scene on the headless harness and checks what it shows, plays and logs at chosen
 * moments. The tests open the scene through the fixture, advance its clock, then read state back
 * from the layer or from the recorded events. They cover the kiss timeline, the puppy's
 * animations, what differs for the second puppy, leaving by the back key, and the wide frame.
 */
#include "tests/game/MenuFixture.h"

#include "Classes/CharacterSelection.h"
#include "Classes/CompleteScreen.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;
using menutest::MenuTest;

namespace {

struct CompleteScreenTest : MenuTest {
    // The puppy is chosen through a global, so it has to be set before scene() builds the scene.
    CompleteScreen* open(int puppy) {
        characterSelected = puppy;
        h->runScene(CompleteScreen::scene());
        return running<CompleteScreen>();
    }
};

TEST_F(CompleteScreenTest, KissMarkAndSoundFollowTheTimelineAndTheSceneReturnsAfterTwelveSeconds) {
    CompleteScreen* c = open(1);
    ASSERT_NE(c, nullptr);
    double t0 = h->now();
    Sprite* mark = c->getKissMark();
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(mark->getPosition(), Vec2(512, 270));
    EXPECT_EQ(hostCalls("mainScreenFalse"), 1);

    h->advance(2.9);
    EXPECT_FALSE(mark->isVisible());  // the first kiss starts at 2 s, its mark shows 1 s later
    h->advance(0.2);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getOpacity(), 255);  // no fade the first time

    // Advances only by what is left until 8.5 s after the opening, about 5.4 s here, so an
    // overshoot in the earlier advances does not add up.
    h->advance(8.5 - (h->now() - t0));
    EXPECT_TRUE(mark->isVisible());  // second kiss: shown at 8 s and fading in
    EXPECT_GT(mark->getOpacity(), 0);
    EXPECT_LT(mark->getOpacity(), 255);

    // 11.9 s and then 12.1 s bracket the return at 12 s: no new scene just before, exactly one
    // just after.
    h->advance(11.9 - (h->now() - t0));
    EXPECT_EQ(scenes("CharacterSelection"), 0);
    h->advance(0.2);
    EXPECT_EQ(scenes("CharacterSelection"), 1);
    EXPECT_EQ(transitionName(), "TransitionRoundFade");
    EXPECT_EQ(h->events("stop-all-sounds").size(), 1u);

    auto kisses = times("sound", "file", "KISS.mp3");
    ASSERT_EQ(kisses.size(), 2u);
    EXPECT_NEAR(kisses[0] - t0, 3.2, 0.05);
    EXPECT_NEAR(kisses[1] - t0, 9.2, 0.05);
}

TEST_F(CompleteScreenTest, PuppyKissesAtTwoAndIdlesAtFive) {
    WW_NEEDS_ASSETS();
    CompleteScreen* c = open(1);
    SkeletonAnimation* dog = c->getPuppy();
    ASSERT_NE(dog, nullptr);
    EXPECT_FLOAT_EQ(dog->getTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(dog->getScale(), 0.6f);
    EXPECT_EQ(dog->getPosition(), Vec2(512, 50));
    // The kiss is queued behind the setup pose, so it starts at once at 2 s; the idle follows the
    // kiss's loop end after 5 s.
    h->advance(2.2);
    EXPECT_EQ(dog->currentAnimationName(), "kiss");
    h->advance(5.0);
    EXPECT_EQ(dog->currentAnimationName(), "idle");
}

TEST_F(CompleteScreenTest, SecondPuppyUsesItsOwnSkeletonAndMarkPlace) {
    CompleteScreen* c = open(2);
    EXPECT_EQ(c->getKissMark()->getPosition(), Vec2(512, 250));
    // The mark's place is checked without assets; only the skeleton checks depend on them.
    if (menutest::haveAssets()) {
        ASSERT_NE(c->getPuppy(), nullptr);
        EXPECT_FLOAT_EQ(c->getPuppy()->getTimeScale(), 0.6f);
        EXPECT_NE(c->getPuppy()->dumpImage().find("dog_2_comp"), std::string::npos);
    }
}

TEST_F(CompleteScreenTest, BackKeyLeavesAtOnceWithoutTransitionAndSilencesTheKiss) {
    open(1);
    // 3.3 s is just past the first kiss sound at 3.2 s. The 10 s after the back key run past both
    // the second sound (9.2 s) and the timed return (12 s), so a surviving timeline would show up
    // as a second count.
    h->advance(3.3);
    ASSERT_EQ(sounds("KISS.mp3"), 1);
    h->back();
    h->step();
    EXPECT_EQ(h->events("stop-all-sounds").size(), 1u);
    EXPECT_NE(running<CharacterSelection>(), nullptr);
    EXPECT_FALSE(inTransition());
    h->advance(10);
    EXPECT_EQ(sounds("KISS.mp3"), 1);  // the old timeline is gone with its scene
    EXPECT_EQ(scenes("CharacterSelection"), 1);
}

TEST_F(CompleteScreenTest, WideScreenCompressesTheLayerAndUsesTheWideBackdrop) {
    start({1136, 640});
    CompleteScreen* c = open(1);
    EXPECT_FLOAT_EQ(c->getScaleX(), 0.8f);
    WW_NEEDS_ASSETS();
    std::string dump;
    for (Node* n : c->getChildren()) dump += n->dumpImage() + ";";
    EXPECT_NE(dump.find("Level_comp_bg_iphone.png"), std::string::npos);
}

}  // namespace
