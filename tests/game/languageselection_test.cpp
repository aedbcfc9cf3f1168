#include "tests/game/MenuFixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Classes/CharacterSelection.h"
#include "Classes/LanguageSelection.h"
#include "Classes/MainScreen.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MenuItem.h"

using namespace ww;
using menutest::MenuTest;

namespace {

struct LanguageSelectionTest : MenuTest {
    void SetUp() override {
        WW_NEEDS_ASSETS();
        MenuTest::SetUp();
    }
    // A picker as the main screen opens it, once the screen is past its first 2.5 s.
    LanguageSelection* openFromMainScreen() {
        h->runScene(MainScreen::scene());
        h->advance(2.6);
        h->tap(centre(running<MainScreen>()->getLanguageButton()));
        h->advance(1.05);
        return multyLanguageMainScreen;
    }
    static Vec2 itemPos(const MenuItem* item) { return item->getParent()->getPosition(); }
};

TEST_F(LanguageSelectionTest, LandscapeGridOfFourColumns) {
    LanguageSelection* p = openFromMainScreen();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_FLOAT_EQ(p->getScaleX(), 0.8f);
    EXPECT_EQ(I5_Height, 0);
    // An even grid with the last row of three centred under the four above.
    const Vec2 expected[] = {{227, 500}, {417, 500}, {607, 500}, {797, 500}, {227, 384}, {417, 384},
                             {607, 384}, {797, 384}, {322, 268}, {512, 268}, {702, 268}};
    for (int i = 0; i < LanguageSelection::kLanguages; ++i) {
        MenuItemImage* item = p->getLanguageItem(i);
        EXPECT_EQ(item->getTag(), i);
        EXPECT_EQ(item->dumpImage(), "Language_" + std::to_string(i) + ".png");
        EXPECT_EQ(itemPos(item), expected[i]) << i;
        EXPECT_FLOAT_EQ(item->getScaleX(), 0.6f);
    }
    EXPECT_EQ(itemPos(p->getCloseItem()), Vec2(880, 691));
}

TEST_F(LanguageSelectionTest, DimCoversTheWindowAndTheButtonsLeaveEvenGapsOnBothClasses) {
    for (Size frame : {Size{1024, 768}, Size{1136, 640}}) {
        SCOPED_TRACE(frame.width);
        start(frame);
        LanguageSelection* p = openFromMainScreen();
        ASSERT_NE(p, nullptr);
        // The picker sits 22 units up; its dim still reaches every edge of the window.
        const MenuItem* dim = p->getBackdropItem();
        Rect world = dim->getParent()->nodeToWorldTransform().applyRect(dim->boundingBox());
        EXPECT_LE(world.minX(), 0);
        EXPECT_LE(world.minY(), 0);
        EXPECT_GE(world.maxX(), 1024);
        EXPECT_GE(world.maxY(), 768);

        // On screen, in pixels: the gaps between neighbours are the same across and down.
        auto box = [&](int i) {
            const MenuItem* it = p->getLanguageItem(i);
            Rect r = it->getParent()->nodeToWorldTransform().applyRect(it->boundingBox());
            return Rect(r.minX() * frame.width / 1024, r.minY() * frame.height / 768,
                        r.size.width * frame.width / 1024, r.size.height * frame.height / 768);
        };
        const float across = box(1).minX() - box(0).maxX();
        const float down = box(0).minY() - box(4).maxY();
        EXPECT_GT(across, 8.0f);
        EXPECT_NEAR(down, across, 2.0f);
        for (int i : {1, 2, 3, 5, 6, 7, 9, 10}) EXPECT_NEAR(box(i).minX() - box(i - 1).maxX(), across, 0.5f) << i;
        EXPECT_NEAR(box(4).minY() - box(8).maxY(), down, 0.5f);
        // The short last row sits in the middle of the rows above it.
        EXPECT_NEAR(box(9).midX(), (box(0).midX() + box(3).midX()) / 2, 0.5f);
    }
}

TEST_F(LanguageSelectionTest, PortraitGridOfThreeColumnsRaisedOnWideScreens) {
    struct Case {
        Size frame;
        float inset;
    };
    for (Case c : {Case{{768, 1024}, 0}, Case{{640, 1136}, 44}}) {
        SCOPED_TRACE(c.inset);
        start(c.frame);
        LanguageSelection* p = LanguageSelection::create();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(I5_Height, int(c.inset));
        const Vec2 expected[] = {{180, 740}, {380, 740}, {580, 740}, {180, 570}, {380, 570}, {580, 570},
                                 {180, 400}, {380, 400}, {580, 400}, {280, 230}, {480, 230}};
        for (int i = 0; i < LanguageSelection::kLanguages; ++i)
            EXPECT_EQ(itemPos(p->getLanguageItem(i)), expected[i] + Vec2(0, c.inset)) << i;
        EXPECT_EQ(itemPos(p->getCloseItem()), Vec2(675, 850 + c.inset));
    }
}

TEST_F(LanguageSelectionTest, WideLandscapeMovesTheCloseButton) {
    start({1136, 640});
    LanguageSelection* p = LanguageSelection::create();
    EXPECT_EQ(itemPos(p->getCloseItem()), Vec2(860, 691));
    EXPECT_EQ(I5_Height, 44);
}

TEST_F(LanguageSelectionTest, TapsBesideTheButtonsStayInThePopup) {
    LanguageSelection* p = openFromMainScreen();
    ASSERT_NE(p, nullptr);
    h->clearRecords();
    // The play button lies under the popup's backdrop, here between two buttons of the last row;
    // the bottom-left corner is below the box, where the dim still covers the screen.
    Rect play = running<MainScreen>()->getPlayButton()->boundingBox();
    Vec2 between(588, 260);
    ASSERT_TRUE(play.containsPoint(between));
    h->tap(between);
    h->tap({30, 10});
    EXPECT_EQ(sounds("play button.mp3"), 0);
    EXPECT_EQ(sounds("Other button.mp3"), 0);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
}

TEST_F(LanguageSelectionTest, CloseHidesThePopupAndRestoresTheHomeScreenModeOnlyOnTheMainScreen) {
    LanguageSelection* p = openFromMainScreen();
    ASSERT_NE(p, nullptr);
    h->clearRecords();
    tapOn(p->getCloseItem());
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(hostCalls("mainScreenTrue"), 1);
    EXPECT_EQ(hostCalls("showMore"), 1);
    EXPECT_EQ(sounds("Other button.mp3"), 1);
    EXPECT_GT(p->getPosition().x, 1e8f);
    EXPECT_EQ(p->getParent(), running<MainScreen>());
    // The screen below answers again.
    h->tap(centre(running<MainScreen>()->getSoundButton()));
    EXPECT_EQ(music, 0);

    h->runScene(CharacterSelection::scene());
    h->advance(1.1);
    tapOn(running<CharacterSelection>()->getLanguageButton());
    h->step();
    ASSERT_NE(multyLanguage_char, nullptr);
    h->clearRecords();
    tapOn(multyLanguage_char->getCloseItem());
    EXPECT_EQ(hostCalls("mainScreenTrue"), 0);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
}

// A child opens and closes the picker again and again: a closed picker is parked, and the next
// opening replaces it, so each screen holds one picker however often it opened.
TEST_F(LanguageSelectionTest, OpeningAgainAfterCloseReplacesTheParkedPickerOnBothScreens) {
    auto pickers = [](const Node* screen) {
        int n = 0;
        for (const Node* c : screen->getChildren()) n += dynamic_cast<const LanguageSelection*>(c) != nullptr;
        return n;
    };
    LanguageSelection* first = openFromMainScreen();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i) {
        tapOn(multyLanguageMainScreen->getCloseItem());
        h->advance(0.5);
        h->tap(centre(running<MainScreen>()->getLanguageButton()));
        h->advance(1.05);
        ASSERT_NE(multyLanguageMainScreen, nullptr) << i;
        EXPECT_EQ(pickers(running<MainScreen>()), 1) << i;
        EXPECT_TRUE(isMultiLanguagePopupOpen);
        EXPECT_LT(multyLanguageMainScreen->getPosition().x, 1e8f) << "the new picker shows";
    }

    h->runScene(CharacterSelection::scene());
    h->advance(1.1);
    for (int i = 0; i < 5; ++i) {
        tapOn(running<CharacterSelection>()->getLanguageButton());
        h->step();
        ASSERT_NE(multyLanguage_char, nullptr) << i;
        EXPECT_EQ(pickers(running<CharacterSelection>()), 1) << i;
        tapOn(multyLanguage_char->getCloseItem());
        h->advance(0.5);
    }
    // The last close leaves no picker open.
    EXPECT_FALSE(isMultiLanguagePopupOpen);
}

TEST_F(LanguageSelectionTest, PickFromThePuppySelectionLandsOnTheMainScreen) {
    h->runScene(CharacterSelection::scene());
    h->advance(1.1);
    tapOn(running<CharacterSelection>()->getLanguageButton());
    h->step();
    ASSERT_NE(multyLanguage_char, nullptr);
    tapOn(multyLanguage_char->getLanguageItem(1));
    h->step();
    ASSERT_NE(running<MainScreen>(), nullptr);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(running<MainScreen>()->getTitle()->dumpImage(), "French.png");
}

// Two launches over one data directory: a pick in the first starts the second in that language.
TEST_F(LanguageSelectionTest, PickedLanguagePersistsIntoTheNextLaunch) {
    // Outside the engine's own temporary folder, which goes with each engine.
    std::string dir = (std::filesystem::temp_directory_path() / ("ww-language-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto useDir = [&] {
        files::setWritablePath(dir);
        settings::open(dir + "/settings.json");
    };
    useDir();
    LanguageSelection* p = openFromMainScreen();
    ASSERT_NE(p, nullptr);
    h->clearRecords();
    tapOn(p->getLanguageItem(6));
    EXPECT_EQ(LanguageID, 6);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    auto host = h->events("host");
    bool told = false;
    for (auto& e : host)
        if (e.value("method", "") == "call_multilang") told = e["args"] == nlohmann::json::array({"6"});
    EXPECT_TRUE(told);
    h->step();
    ASSERT_NE(running<MainScreen>(), nullptr);
    EXPECT_EQ(running<MainScreen>()->getTitle()->dumpImage(), "Japanese.png");

    // What reached the disk, before the process goes away.
    std::ifstream in(dir + "/settings.json");
    nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored.dump().find("\"IsLocalAppLanguage\":true") != std::string::npos, true) << stored.dump();
    EXPECT_NE(stored.dump().find("\"MyMultiLanguageID\":6"), std::string::npos) << stored.dump();

    // Second run: a fresh engine and globals, the device language English, the same directory.
    start({1024, 768});
    useDir();
    device::setLanguage(device::Language::English);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    h->advance(0.6);
    EXPECT_EQ(LanguageID, 6);
    ASSERT_NE(running<MainScreen>(), nullptr);
    EXPECT_EQ(running<MainScreen>()->getTitle()->dumpImage(), "Japanese.png");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// On the wide class the main screen is compressed; the popup must still cover its side strips.
TEST_F(LanguageSelectionTest, WideBackdropCoversTheButtonColumnBelow) {
    start({1136, 640});
    LanguageSelection* p = openFromMainScreen();
    ASSERT_NE(p, nullptr);
    h->clearRecords();
    h->tap(centre(running<MainScreen>()->getSoundButton()));
    h->tap(centre(running<MainScreen>()->getLanguageButton()));
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sounds("Other button.mp3"), 0);
}

}  // namespace
