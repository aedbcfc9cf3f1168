/*
 * Drives the settings panel through simulated taps and a clock moved by hand, inside a small scene
 * whose play area holds the panel and a hidden bottom sprite. SetUp builds that scene before each
 * test; a test then taps a button, advances time and checks positions, enabled flags, recorded
 * sounds and host calls. Time matters: the buttons sleep for a second after the gear is tapped, so
 * a test that needs them calls unfoldAndWait first.
 */
#include "tests/game/MenuFixture.h"

#include "Classes/CharacterSelection.h"
#include "Classes/SettingPanel.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

using namespace ww;
using menutest::MenuTest;

namespace {

// The panel inside a stand-in for the play area, with the play area's hidden bottom panel.
struct SettingPanelTest : MenuTest {
    Layer* playArea = nullptr;
    Sprite* bottomPanel = nullptr;
    SettingPanel* panel = nullptr;

    // Runs from SetUp, and once more in the wide test after start() with another frame. It makes a
    // new scene and overwrites all three pointers, so read them again after a second call.
    void build() {
        Scene* s = Scene::create();
        playArea = Layer::create();
        s->addChild(playArea);
        bottomPanel = Sprite::create("Bottom_panelNW.png");
        bottomPanel->setVisible(false);
        playArea->addChild(bottomPanel, 100000000);
        panel = SettingPanel::create();
        playArea->addChild(panel, 1000);
        h->runScene(s);
    }
    void SetUp() override {
        MenuTest::SetUp();
        build();
    }
    // The 1.1 seconds pass the one-second mark at which the buttons wake. The gear tap leaves its
    // own sound in the records, so tests that count sounds clear them afterwards.
    void unfoldAndWait() {
        tapOn(panel->getGear());
        h->advance(1.1);
    }
};

TEST_F(SettingPanelTest, StartsFoldedWithTheButtonsStackedAndDisabled) {
    EXPECT_EQ(panel->getPosition(), Vec2(-100, 0));
    EXPECT_FLOAT_EQ(panel->getScaleX(), 0.8f);
    EXPECT_EQ(panel->getMenu()->getPosition(), Vec2(-120, 520));
    for (MenuItemImage* b : {panel->getHome(), panel->getSound(), panel->getShare(), panel->getGear()})
        EXPECT_EQ(b->getPosition(), Vec2(170, 200));
    EXPECT_TRUE(panel->getGear()->isEnabled());
    EXPECT_FALSE(panel->getHome()->isEnabled());
    EXPECT_FALSE(panel->getSound()->isEnabled());
    EXPECT_FALSE(panel->getShare()->isEnabled());
    // Stands after the layout checks, so those have run whatever this macro decides.
    WW_NEEDS_ASSETS();
    EXPECT_EQ(panel->getSound()->dumpImage(), "sound-on.png");
}

TEST_F(SettingPanelTest, UnfoldMakesAColumnThatWakesAfterOneSecond) {
    tapOn(panel->getGear());
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    EXPECT_TRUE(panel->isUnfolded());
    h->advance(0.5);
    // Still asleep: a tap on home does nothing.
    tapOn(panel->getHome());
    EXPECT_EQ(h->events("stop-all-sounds").size(), 0u);
    // 0.5 + 0.6 = 1.1 seconds since the gear tap, just past the waking point.
    h->advance(0.6);
    EXPECT_TRUE(panel->getHome()->isEnabled());
    float gearY = panel->getGear()->getPosition().y;
    // The column is spaced by the button's own height: with the gear at 200 and a height of 60,
    // home would sit at 140, sound at 80 and share at 20.
    float step = panel->getHome()->boundingBox().size.height;
    EXPECT_NEAR(panel->getHome()->getPosition().y, gearY - step, 0.01);
    EXPECT_NEAR(panel->getSound()->getPosition().y, gearY - 2 * step, 0.01);
    EXPECT_NEAR(panel->getShare()->getPosition().y, gearY - 3 * step, 0.01);
    EXPECT_NEAR(panel->getShare()->getPosition().x, 170, 0.01);
}

TEST_F(SettingPanelTest, GearDuringTheUnfoldFoldsBackAndTheButtonsStayAsleep) {
    tapOn(panel->getGear());
    h->advance(0.5);
    tapOn(panel->getGear());
    EXPECT_FALSE(panel->isUnfolded());
    EXPECT_EQ(sounds("Other button.mp3"), 2);
    // Long enough that a wake-up left over from the interrupted unfold, due half a second from
    // here, would show as an enabled button.
    h->advance(2);
    for (MenuItemImage* b : {panel->getHome(), panel->getSound(), panel->getShare()}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_NEAR(b->getPosition().x, 170, 0.01);
        EXPECT_NEAR(b->getPosition().y, 200, 0.01);
    }
}

TEST_F(SettingPanelTest, HomeLeavesForThePuppySelectionWithAThreeSecondFade) {
    unfoldAndWait();
    h->clearRecords();
    tapOn(panel->getHome());
    ASSERT_EQ(h->events("stop-all-sounds").size(), 1u);
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    h->step();
    EXPECT_EQ(scenes("CharacterSelection"), 1);
    auto* fade = dynamic_cast<TransitionRoundFade*>(Director::get().getRunningScene());
    // While the fade lasts the running scene is the transition itself; a failed cast gives null
    // and the test stops before using it.
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration(), 3.0f);
}

TEST_F(SettingPanelTest, SoundSwitchesBothVolumesAndThePicture) {
    WW_NEEDS_ASSETS();
    unfoldAndWait();
    h->clearRecords();
    tapOn(panel->getSound());
    EXPECT_EQ(music, 0);
    EXPECT_EQ(audio::getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio::getEffectsVolume(), 0.0f);
    EXPECT_EQ(panel->getSound()->dumpImage(), "sound off.png");
    EXPECT_EQ(sounds("Other button.mp3"), 0);  // switching off is silent

    tapOn(panel->getSound());
    EXPECT_EQ(music, 1);
    EXPECT_EQ(audio::getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio::getEffectsVolume(), 1.0f);
    EXPECT_EQ(panel->getSound()->dumpImage(), "sound-on.png");
    EXPECT_EQ(sounds("Other button.mp3"), 1);
}

TEST_F(SettingPanelTest, HiddenPanelIgnoresTheGear) {
    // The point is taken while the panel is shown and tapped directly, so the same spot is hit
    // before and after it returns.
    Vec2 gear = centre(panel->getGear());
    panel->HideSettingPanel();
    h->tap(gear);
    EXPECT_FALSE(panel->isUnfolded());
    EXPECT_EQ(sounds("Other button.mp3"), 0);
    panel->ShowSettingPanel();
    h->tap(gear);
    EXPECT_TRUE(panel->isUnfolded());
}

// Reads the first bytes and the picture size of the shared file.
void expectJpeg(const std::string& path, int w, int hgt) {
    auto data = files::readFile(path);
    ASSERT_TRUE(data.has_value()) << path;
    // Guards the three index reads below. A failed ASSERT leaves just this helper; the calling
    // test goes on.
    ASSERT_GE(data->size(), 3u);
    EXPECT_EQ((*data)[0], 0xFF);
    EXPECT_EQ((*data)[1], 0xD8);
    EXPECT_EQ((*data)[2], 0xFF);
    int pw = 0, ph = 0;
    std::string why;
    ASSERT_TRUE(readImageSize(*data, &pw, &ph, &why)) << why;
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, hgt);
}

TEST_F(SettingPanelTest, ShareWritesJpegUnderThePngNameAndBlocksForThreeSeconds) {
    WW_NEEDS_ASSETS();
    unfoldAndWait();
    h->clearRecords();
    tapOn(panel->getShare());
    EXPECT_TRUE(isShareOpen);
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    EXPECT_TRUE(panel->getMenu()->isVisible());
    std::string path = files::writablePath();
    if (!path.empty() && path.back() != '/') path += '/';
    expectJpeg(path + "Image_Save.png", 1024, 768);

    // The second tap comes at 2.5 seconds and is swallowed; at 3.1 seconds the block is over and a
    // third tap counts.
    h->advance(2.5);
    tapOn(panel->getShare());
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    h->advance(0.6);
    EXPECT_FALSE(isShareOpen);
    tapOn(panel->getShare());
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 2);
}

TEST_F(SettingPanelTest, WideShareCapturesTheWiderFrameAndRestoresThePlayArea) {
    WW_NEEDS_ASSETS();
    start({1136, 640});
    build();
    EXPECT_EQ(panel->getPosition(), Vec2(-220, -20));
    // A scale other than 1 tells restoring the old value apart from resetting it.
    playArea->setScaleX(0.8f);
    unfoldAndWait();
    tapOn(panel->getShare());
    ASSERT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
    std::string path = files::writablePath();
    if (!path.empty() && path.back() != '/') path += '/';
    expectJpeg(path + "Image_Save.png", 1024 + 250, 768);
    EXPECT_FLOAT_EQ(playArea->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(playArea->getPosition().x, 0);
    EXPECT_FALSE(bottomPanel->isVisible());
}

}  // namespace
