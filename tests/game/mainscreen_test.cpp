/*
 * Drives the main screen, and first the splash screen before it, in a headless engine, then checks
 * what was recorded: sounds, host calls, scene changes, log lines and the game's globals. The
 * fixture's `open` shows the screen and notes when it started, and `until` moves the clock to a
 * time counted from that start, so `open` has to come first. Many checks come in pairs just before
 * and just after a deadline, so the order of taps and clock moves is part of what is tested.
 */
#include "tests/game/MenuFixture.h"

#include "Classes/CharacterSelection.h"
#include "Classes/LanguageSelection.h"
#include "Classes/MainScreen.h"
#include "Classes/SplashScreen.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MenuItem.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;
using menutest::MenuTest;

namespace {

struct MainScreenTest : MenuTest {
    // Borrowed from the running scene, not owned: once another scene runs it must be fetched
    // again, by `open` or by `running<MainScreen>()`.
    MainScreen* m = nullptr;
    double t0 = 0;
    // A failed assertion here returns from `open` only; the calling test carries on with `m` null
    // and `t0` unset.
    void open() {
        h->runScene(MainScreen::scene());
        m = running<MainScreen>();
        ASSERT_NE(m, nullptr);
        t0 = h->now() - Headless::kStep;  // the scene started at the beginning of that frame
    }
    // Takes a time since the scene started, not a duration: at 2.4, `until(2.6)` advances by the
    // remaining 0.2 s. Targets must therefore rise within a test.
    void until(double t) { h->advance(t - (h->now() - t0)); }
};

// A plain test without the fixture, so it brings its own engine and resets the globals itself,
// before and after, to leave nothing for the next test.
TEST(SplashScreenTest, HandsOverToTheMainScreenAfterHalfASecondWhateverThePlayerDoes) {
    Headless h;
    resetGlobals();
    // Raised first so that the check below proves the splash scene lowers it.
    isMainScreen = true;
    h.runScene(SplashScreen::scene());
    EXPECT_FALSE(isMainScreen);
    h.tap({512, 384});
    h.back();
    // 0.4 s is still short of the half second, and the further 0.15 s brings it to about 0.55 s,
    // just past it.
    h.advance(0.4);
    ASSERT_EQ(h.events("scene").size(), 1u);
    h.advance(0.15);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].value("name", ""), "MainScreen");
    EXPECT_NEAR(scenes[1].value("t", 0.0) - scenes[0].value("t", 0.0), 0.5, 0.02);
    auto host = h.events("host");
    ASSERT_GE(host.size(), 2u);
    EXPECT_EQ(host[0].value("method", ""), "hideMore");
    EXPECT_EQ(host[1].value("method", ""), "mainScreenFalse");
    resetGlobals();
}

TEST_F(MainScreenTest, TimedCallsFollowTheirSchedule) {
    open();
    until(2.4);
    EXPECT_FALSE(isMainScreen);
    until(2.6);
    EXPECT_TRUE(isMainScreen);
    EXPECT_EQ(hostCalls("mainScreenTrue"), 1);
    // Takes in the clicks due at 5, 10 and 15 s and stops short of a fourth at 20 s.
    until(16);
    auto voice = times("sound", "file", "Wiggle Woof Wardrobe Showcase.mp3");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_NEAR(voice[0] - t0, 3.0, 0.03);
    auto clicks = times("sound", "file", "CAMERA.mp3");
    ASSERT_EQ(clicks.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(clicks[size_t(i)] - t0, 5.0 * (i + 1), 0.03);
}

TEST_F(MainScreenTest, NoCameraClickWhileThePickerIsOpen) {
    open();
    until(4.0);
    // Only the flag is set; no picker is built. The clicks due at 5 and 10 s fall while it is up,
    // and the one at 15 s after it is lowered, so skipped clicks are not made up later.
    isMultiLanguagePopupOpen = true;
    until(11);
    EXPECT_EQ(sounds("CAMERA.mp3"), 0);
    isMultiLanguagePopupOpen = false;
    until(15.5);
    EXPECT_EQ(sounds("CAMERA.mp3"), 1);
}

TEST_F(MainScreenTest, TitleTapWaitsTwoAndAHalfSecondsAndThenLocksForAsLong) {
    open();
    Vec2 title = centre(m->getTitle());
    until(1.0);
    h->tap(title);
    until(2.7);
    EXPECT_EQ(sounds("Wiggle Woof Wardrobe Showcase.mp3"), 0);
    h->tap(title);
    EXPECT_EQ(sounds("Wiggle Woof Wardrobe Showcase.mp3"), 1);
    EXPECT_FALSE(m->isTitleTapAllowed());
    until(3.5);  // the timed voice at 3 s
    h->tap(title);
    EXPECT_EQ(sounds("Wiggle Woof Wardrobe Showcase.mp3"), 2);
    // The tap at 2.7 s locks the title until 5.2 s. The tap at 3.5 s fell inside that lock, so the
    // second voice was the timed one, and this tap adds the third.
    until(5.3);
    h->tap(title);
    EXPECT_EQ(sounds("Wiggle Woof Wardrobe Showcase.mp3"), 3);
}

TEST_F(MainScreenTest, PlayLocksTheScreenAndLeadsToThePuppySelection) {
    open();
    until(1.0);
    Vec2 play = centre(m->getPlayButton());
    h->tap(play);
    EXPECT_EQ(sounds("play button.mp3"), 1);
    EXPECT_EQ(hostCalls("hideMore"), 1);
    EXPECT_FALSE(m->isTouchEnabled());
    h->back();
    h->tap(play);
    EXPECT_FALSE(h->logged("Back Key Click"));
    EXPECT_EQ(sounds("play button.mp3"), 1);
    // Play was tapped at 1.0 s and the scene changes half a second later, so 1.45 and 1.55 s lie
    // on either side of the change.
    until(1.45);
    EXPECT_FALSE(h->logged("Replace Level Screen"));
    until(1.55);
    EXPECT_TRUE(h->logged("Replace Level Screen"));
    // While the fade runs, the running scene is the transition itself, not the puppy selection it
    // leads to.
    auto* fade = dynamic_cast<TransitionRoundFade*>(Director::get().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration(), 1.5f);
    EXPECT_EQ(scenes("CharacterSelection"), 1);
    // The particle burst fires 0.1 s after the tap.
    EXPECT_EQ(sounds("PARTICLE 1.mp3"), 1);
}

// Play tapped before the promotion's 2.5 s: it never comes on, during the fade or over the selection.
TEST_F(MainScreenTest, PlayTappedEarlyStopsTheHomeScreenPromotion) {
    open();
    until(1.0);
    isMainScreen = false;
    h->tap(centre(m->getPlayButton()));
    // Well past the 2.5 s mark and past the fade, which starts at about 1.5 s and lasts 1.5 s.
    until(4.0);
    EXPECT_EQ(scenes("CharacterSelection"), 1);
    EXPECT_EQ(hostCalls("mainScreenTrue"), 0);
    EXPECT_FALSE(isMainScreen);
}

TEST_F(MainScreenTest, SoundSwitchCarriesIntoLaterScenes) {
    WW_NEEDS_ASSETS();
    open();
    Vec2 soundAt = centre(m->getSoundButton());
    h->tap(soundAt);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(audio::getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio::getEffectsVolume(), 0.0f);
    EXPECT_EQ(m->getSoundButton()->dumpImage(), "sound off.png");

    h->runScene(MainScreen::scene());
    EXPECT_EQ(running<MainScreen>()->getSoundButton()->dumpImage(), "sound off.png");
    // The position was taken from the first screen and serves for the second; `m` still points to
    // the replaced one and must not be used here.
    h->tap(soundAt);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(audio::getEffectsVolume(), 1.0f);
    EXPECT_EQ(running<MainScreen>()->getSoundButton()->dumpImage(), "sound-on.png");
    EXPECT_EQ(sounds("Other button.mp3"), 2);
}

TEST_F(MainScreenTest, BackKeyLogsOrClosesThePicker) {
    open();
    h->back();
    EXPECT_TRUE(h->logged("Back Key Click"));
    EXPECT_EQ(hostCalls("getInstance"), 1);

    h->tap(centre(m->getLanguageButton()));
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    // Long enough for the picker to open but short of 2.5 s, so the `mainScreenTrue` counted below
    // comes from the back press and not from the timer.
    until(2.1);
    ASSERT_NE(multyLanguageMainScreen, nullptr);
    EXPECT_EQ(multyLanguageMainScreen->getParent(), m);
    EXPECT_FLOAT_EQ(multyLanguageMainScreen->getPosition().y, 22);
    h->clearRecords();
    h->back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(hostCalls("mainScreenTrue"), 1);
    EXPECT_EQ(hostCalls("showMore"), 1);
    EXPECT_FALSE(h->logged("Back Key Click"));
    // The back key takes the picker out of the scene, whereas its close button leaves it there.
    for (Node* c : m->getChildren()) EXPECT_EQ(dynamic_cast<LanguageSelection*>(c), nullptr);
}

TEST_F(MainScreenTest, BackBeforeThePickerOpensCancelsIt) {
    open();
    h->tap(centre(m->getLanguageButton()));
    h->advance(0.5);
    h->back();
    // Adds up to 1.5 s since the tap, past the moment when the picker would have opened.
    h->advance(1.0);
    for (Node* c : m->getChildren()) EXPECT_EQ(dynamic_cast<LanguageSelection*>(c), nullptr);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
}

TEST_F(MainScreenTest, PendingPickerSurvivesAStrayTapAndYieldsToPlay) {
    open();
    until(2.6);
    h->tap(centre(m->getLanguageButton()));
    h->tap({900, 650});  // open sky
    h->tap(centre(m->getTitle()));
    h->advance(1.05);
    ASSERT_NE(multyLanguageMainScreen, nullptr);
    EXPECT_EQ(multyLanguageMainScreen->getParent(), m);
    EXPECT_TRUE(isMultiLanguagePopupOpen);

    // Play while the picker is on its way: the picker never comes, and its flag stays behind.
    h->runScene(MainScreen::scene());
    // The new scene needs a new pointer. `t0` still belongs to the old scene, so the waits from
    // here use `advance` and not `until`.
    m = running<MainScreen>();
    h->tap(centre(m->getLanguageButton()));
    h->tap(centre(m->getPlayButton()));
    h->advance(0.6);
    EXPECT_EQ(scenes("CharacterSelection"), 1);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
}

TEST_F(MainScreenTest, PickerPointerGoesWithItsScene) {
    open();
    h->tap(centre(m->getLanguageButton()));
    h->advance(1.05);
    ASSERT_NE(multyLanguageMainScreen, nullptr);
    tapOn(multyLanguageMainScreen->getCloseItem());  // closed pickers stay in the scene
    h->runScene(CharacterSelection::scene());
    h->step();
    // The global must be cleared along with the scene that held the picker, or a later back press
    // would reach a destroyed node.
    EXPECT_EQ(multyLanguageMainScreen, nullptr);
    // A back press on the next visit, before its own picker opens, has nothing stale to touch.
    open();
    h->tap(centre(m->getLanguageButton()));
    h->back();
    h->advance(1.05);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    for (Node* c : m->getChildren()) EXPECT_EQ(dynamic_cast<LanguageSelection*>(c), nullptr);
}

TEST_F(MainScreenTest, CloudsComeEveryFiveSecondsAndGoOnceAcross) {
    WW_NEEDS_ASSETS();
    open();
    auto clouds = [&] {
        int n = 0;
        for (Node* c : m->getChildren())
            if (c->dumpImage() == "cloud.png") ++n;
        return n;
    };
    EXPECT_EQ(clouds(), 1);
    until(5.1);
    EXPECT_EQ(clouds(), 2);
    // About 120 more clouds set out by now, so the upper bound holds only if those that have
    // crossed are removed.
    until(600);
    // Crossing takes at most 30 s, so at most seven are ever on their way.
    EXPECT_LE(clouds(), 7);
    EXPECT_GE(clouds(), 4);
}

TEST_F(MainScreenTest, TitleFollowsTheLanguage) {
    EXPECT_STREQ(MainScreen::titleImage(0), "Chinese(Simplified).png");
    EXPECT_STREQ(MainScreen::titleImage(1), "French.png");
    EXPECT_STREQ(MainScreen::titleImage(9), "Hindi.png");
    EXPECT_STREQ(MainScreen::titleImage(10), "title.png");
    EXPECT_STREQ(MainScreen::titleImage(11), "title.png");
    WW_NEEDS_ASSETS();
    // Set before `open`, so that the screen is built in this language.
    LanguageID = 2;
    open();
    EXPECT_EQ(m->getTitle()->dumpImage(), "German.png");
}

TEST_F(MainScreenTest, PuppyIdleQueueStaysShort) {
    WW_NEEDS_ASSETS();
    open();
    ASSERT_NE(m->getPuppy1(), nullptr);
    until(300);
    // Over five minutes, an idle loop that queued animations faster than they play would show up
    // here as a growing queue.
    EXPECT_LE(m->getPuppy1()->state().queuedCount(0), 2u);
    EXPECT_LE(m->getPuppy2()->state().queuedCount(0), 2u);
    EXPECT_FALSE(m->getPuppy1()->currentAnimationName().empty());
}

TEST_F(MainScreenTest, WideScreenCompressesTheLayerAndMovesTheButtonColumn) {
    // Replaces the engine with one for the wide window, so it has to come before `open`.
    start({1136, 640});
    open();
    EXPECT_FLOAT_EQ(m->getScaleX(), 0.8f);
    // Comes to -63.42, left of the layer's own origin.
    EXPECT_NEAR(m->getLanguageButton()->getPosition().x, 56.58f - 120, 1e-3);
    EXPECT_NEAR(m->getSoundButton()->getPosition().x, 56.58f - 120, 1e-3);
    until(2.6);  // the first attention reset puts the play button at its wide resting scale
    EXPECT_FLOAT_EQ(m->getPlayButton()->getPosition().x, 521.08f);
    // The button column still answers taps through the compressed layer.
    h->tap(centre(m->getSoundButton()));
    EXPECT_EQ(music, 0);
}

}  // namespace
