/*
 * Runs the puppy selection scene on a headless host with a simulated clock and checks its timing
 * through the host calls, sounds and scene changes it logs. A test calls open() first, moves time
 * on with advance() or step(), then taps or presses back. The waits bracket the scene's own
 * delays: puppies take taps after one second, the back key works after two, and a scene change
 * follows a tap later still. Negative checks matter as much as positive ones, since locked or
 * sleeping input must leave no trace.
 */
#include "tests/game/MenuFixture.h"

#include "Classes/CharacterSelection.h"
#include "Classes/LanguageSelection.h"
#include "Classes/MainScreen.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/render/Sprite.h"

using namespace ww;
using menutest::MenuTest;

namespace {

struct CharacterSelectionTest : MenuTest {
    CharacterSelection* c = nullptr;
    void open() {
        // Both globals get values that creation must overwrite, so leftover defaults cannot
        // satisfy the first test.
        whichPhase = 4;
        isMainScreen = true;
        h->runScene(CharacterSelection::scene());
        c = running<CharacterSelection>();
        ASSERT_NE(c, nullptr);
    }
    // Gives -1 when no round fade is running, so a comparison with 1.5 fails. Call it while the
    // new scene is still fading in.
    float fadeDuration() const {
        auto* fade = dynamic_cast<TransitionRoundFade*>(Director::get().getRunningScene());
        return fade ? fade->duration() : -1;
    }
};

TEST_F(CharacterSelectionTest, CreationResetsThePhaseAndTheHomeScreenMode) {
    open();
    EXPECT_EQ(whichPhase, 1);
    EXPECT_FALSE(isMainScreen);
    EXPECT_EQ(hostCalls("mainScreenFalse"), 1);
    EXPECT_EQ(hostCalls("showMore"), 0);
    h->advance(2.05);
    EXPECT_EQ(hostCalls("showMore"), 1);
    // Both puppies have dropped into place.
    EXPECT_NEAR(c->getLeftPuppy()->getPosition().y, 410, 26);
    EXPECT_NEAR(c->getRightPuppy()->getPosition().y, 410, 26);
    EXPECT_TRUE(c->getLeftPuppy()->isFlipX());
}

// Each puppy picks the other puppy's number: the left one shows "Character_2.png" and picks 1.
struct PickCase {
    bool left;
    int picked;
    Vec2 burst;
};

TEST_F(CharacterSelectionTest, TappingAPuppyPicksItAndStartsThePlayArea) {
    for (PickCase pc : {PickCase{true, 1, {329, 402}}, PickCase{false, 2, {731, 402}}}) {
        SCOPED_TRACE(pc.left ? "left" : "right");
        start({1024, 768});
        open();
        // Late enough for the puppies to take taps, but before the back key wakes at 2 s.
        h->advance(1.1);
        tapOn(pc.left ? c->getLeftPuppy() : c->getRightPuppy());
        EXPECT_EQ(characterSelected, pc.picked);
        EXPECT_FALSE(c->isTouchEnabled());
        EXPECT_FALSE(c->isKeypadEnabled());
        // Locked until the scene changes: neither taps nor the back key act.
        h->tap(centre(c->getHomeButton()));
        h->back();
        EXPECT_EQ(sounds("Other button.mp3"), 0);
        h->advance(0.5);  // 0.58 s after the tap
        EXPECT_EQ(scenes("PlayArea"), 0);
        // Now about 0.73 s after the tap, so the change must fall between 0.58 and 0.73 s.
        h->advance(0.15);
        EXPECT_EQ(scenes("PlayArea"), 1);
        EXPECT_EQ(scenes("MainScreen"), 0);
        EXPECT_FLOAT_EQ(fadeDuration(), 1.5f);
        EXPECT_TRUE(h->logged("Go To choose Character Scene"));
        EXPECT_EQ(whichPhase, 1);
        EXPECT_EQ(sounds("PARTICLE 1.mp3"), 1);
    }
}

TEST_F(CharacterSelectionTest, PickBeforeTheBackKeyWakesKeepsItAsleep) {
    open();
    h->advance(1.5);
    tapOn(c->getRightPuppy());
    h->advance(0.6);  // past the 2 s wake-up, before the scene changes at 2.2 s
    EXPECT_FALSE(c->isKeypadEnabled());
    EXPECT_EQ(hostCalls("showMore"), 0);
    h->back();
    h->advance(0.2);
    EXPECT_EQ(scenes("MainScreen"), 0);
    EXPECT_EQ(scenes("PlayArea"), 1);
}

TEST_F(CharacterSelectionTest, BackOnTheFrameOfTheLanguageTapCancelsThePicker) {
    open();
    h->advance(2.1);
    // Finger down and back key in one frame: the touch acts first, the picker would open on the tick.
    Vec2 at = centre(c->getLanguageButton());
    h->down(1, at);
    Director::get().touchDispatcher().queueBackKey();
    h->step();
    h->up(1, at);
    // A second frame gives a picker that was only postponed the chance to show up.
    h->step();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    for (Node* n : c->getChildren()) EXPECT_EQ(dynamic_cast<LanguageSelection*>(n), nullptr);
    EXPECT_EQ(scenes("MainScreen"), 0);
}

TEST_F(CharacterSelectionTest, TapsInTheFirstSecondDoNothing) {
    open();
    h->advance(0.9);
    // The right puppy is still falling; tap where the left one is now.
    tapOn(c->getLeftPuppy());
    tapOn(c->getHomeButton());
    h->advance(1.0);
    EXPECT_EQ(sounds("Other button.mp3"), 0);
    // A left tap that got through would have made this 1.
    EXPECT_EQ(characterSelected, 2);
    EXPECT_EQ(h->events("scene").size(), 1u);
}

TEST_F(CharacterSelectionTest, BackKeyWaitsTwoSecondsThenGoesHome) {
    open();
    h->advance(1.5);
    h->back();
    h->step();
    EXPECT_EQ(scenes("MainScreen"), 0);
    // Adds up to a little over 2.1 s, past the wake-up that the first press came too early for.
    h->advance(0.6);
    h->back();
    h->step();
    EXPECT_EQ(scenes("MainScreen"), 1);
    EXPECT_EQ(h->events("stop-all-sounds").size(), 1u);
    EXPECT_FLOAT_EQ(fadeDuration(), 1.5f);
}

TEST_F(CharacterSelectionTest, HomeButtonGoesToTheMainScreenAfterHalfASecond) {
    open();
    h->advance(1.1);
    tapOn(c->getHomeButton());
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    EXPECT_EQ(hostCalls("hideMore"), 1);
    // Together with the next advance this brackets the half second: nothing at 0.45 s, the new
    // scene by 0.55 s.
    h->advance(0.45);
    EXPECT_EQ(scenes("MainScreen"), 0);
    h->advance(0.1);
    EXPECT_EQ(scenes("MainScreen"), 1);
    EXPECT_TRUE(h->logged("Go To choose Character Scene"));
}

TEST_F(CharacterSelectionTest, LanguageButtonOpensThePickerNextFrameAndBackClosesIt) {
    open();
    h->advance(2.1);
    tapOn(c->getLanguageButton());
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    h->step();
    ASSERT_NE(multyLanguage_char, nullptr);
    EXPECT_EQ(multyLanguage_char->getParent(), c);
    EXPECT_EQ(multyLanguage_char->getZOrder(), 500);
    h->back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(scenes("MainScreen"), 0);
    for (Node* n : c->getChildren()) EXPECT_EQ(dynamic_cast<LanguageSelection*>(n), nullptr);
    // The selection is still working.
    tapOn(c->getRightPuppy());
    // With no pick at all this global is 2 as well, so the locked touch on the next line is what
    // proves the pick.
    EXPECT_EQ(characterSelected, 2);
    EXPECT_FALSE(c->isTouchEnabled());
}

TEST_F(CharacterSelectionTest, ReturningAfterAViewScaleRequestShowsItAtOnce) {
    // Set before open(), because the scene must apply it at creation: 91 is a percentage and
    // becomes a scale of 0.91.
    ScalePixels = 91.0f;
    open();
    EXPECT_FLOAT_EQ(c->getScaleY(), 0.91f);
    EXPECT_EQ(c->getAnchorPoint(), Vec2(0.5f, 1.0f));
}

TEST_F(CharacterSelectionTest, CloudsDoNotPileUp) {
    open();
    // Some 200 clouds start in this time. With 30 s of life and one every 3 s, 10 are in flight,
    // plus one at the boundary.
    h->advance(600);
    int n = 0;
    for (Node* ch : c->getChildren())
        if (ch->dumpImage() == "cloud.png") ++n;
    // One every 3 s, at most 30 s across.
    EXPECT_LE(n, 11);
}

}  // namespace
