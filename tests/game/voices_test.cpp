// The voice lines in every language: each language has a recording of every line, and the game
// plays the current language's one, or the English one where a translation is missing.
#include "tests/game/MenuFixture.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Classes/LanguageSelection.h"
#include "Classes/MainScreen.h"
#include "Classes/MultiLanguage.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MenuItem.h"

using namespace ww;
using menutest::MenuTest;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = WW_BUILD_ASSET_DIR;
const char* const kTitleVoice = "Wiggle Woof Wardrobe Showcase.mp3";

// The English names of the voice lines, as the generator's sources list them.
std::vector<std::string> voiceLines() {
    std::vector<std::string> out;
    std::ifstream in(fs::path(WW_SOURCE_DIR) / "tools/assetgen/sources/voices/lines.txt");
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') out.push_back(line.substr(1, line.size() - 2));
    return out;
}

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(VoicesTest, EveryLanguageHasEveryVoiceLineAndEachDecodes) {
    WW_NEEDS_ASSETS();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    const std::vector<std::string> lines = voiceLines();
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(std::string(voiceFolderFor(10)), "");
    EXPECT_EQ(std::string(voiceFolderFor(11)), "");
    std::set<std::string> folders;
    for (int id = 0; id <= 11; ++id) {
        const std::string folder = voiceFolderFor(id);
        if (id < 10) {
            EXPECT_FALSE(folder.empty()) << id;
        }
        if (!folders.insert(folder).second) continue;
        for (const std::string& line : lines) {
            SCOPED_TRACE(folder + "/" + line);
            const fs::path file = folder.empty() ? kAssets / line : kAssets / folder / line;
            ASSERT_TRUE(fs::is_regular_file(file));
            Mix_Chunk* c = Mix_LoadWAV(file.c_str());
            ASSERT_NE(c, nullptr) << Mix_GetError();
            // 16-bit stereo at 44.1 kHz: a spoken line, neither a click nor a spelled-out sentence.
            const double seconds = c->alen / (44100.0 * 4);
            EXPECT_GT(seconds, 0.3);
            EXPECT_LT(seconds, 6.0);
            Mix_FreeChunk(c);
            if (!folder.empty()) {
                EXPECT_NE(bytes(file), bytes(kAssets / line)) << "a copy of the English line";
            }
        }
    }
    EXPECT_EQ(folders.size(), 11u);
    // Nothing else in a language's folder: a file there that no line names is never played.
    const std::set<std::string> known(lines.begin(), lines.end());
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        for (auto& e : fs::directory_iterator(kAssets / folder))
            EXPECT_TRUE(known.count(e.path().filename().string())) << e.path();
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

struct VoicesPlayTest : MenuTest {
    void SetUp() override {
        WW_NEEDS_ASSETS();
        MenuTest::SetUp();
    }
    // The folder the last title line played from ("" for the English one); "none" when none played.
    std::string lastTitleFolder() const {
        std::string folder = "none";
        for (const auto& e : h->events("sound"))
            if (e.value("file", "") == kTitleVoice) folder = e.value("folder", "");
        return folder;
    }
    // A launch as the device starts the game, then the title line 3 s into the main screen.
    void launch(device::Language language) {
        device::setLanguage(language);
        AppDelegate app;
        app.applicationDidFinishLaunching();
        h->advance(0.6 + 3.1);
    }
};

TEST_F(VoicesPlayTest, TheTitleSpeaksTheLanguageOfTheTitlePicture) {
    const struct {
        device::Language device;
        int pick;  // -1: no pick in the picker
        const char* picture;
        const char* folder;
    } cases[] = {
        {device::Language::French, -1, "French.png", "voice/fr"},
        {device::Language::Japanese, -1, "Japanese.png", "voice/ja"},
        {device::Language::English, -1, "title.png", ""},
        {device::Language::Italian, -1, "title.png", ""},  // no translation: shown and spoken in English
        {device::Language::German, 7, "Dutch.png", "voice/nl"},
        {device::Language::Arabic, 10, "title.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.folder);
        start({1024, 768});
        launch(c.device);
        if (c.pick >= 0) {
            h->tap(centre(running<MainScreen>()->getLanguageButton()));
            h->advance(1.05);
            ASSERT_NE(multyLanguageMainScreen, nullptr);
            h->clearRecords();
            tapOn(multyLanguageMainScreen->getLanguageItem(c.pick));
            h->advance(3.2);
        }
        ASSERT_NE(running<MainScreen>(), nullptr);
        EXPECT_EQ(running<MainScreen>()->getTitle()->dumpImage(), c.picture);
        EXPECT_EQ(lastTitleFolder(), c.folder);
        EXPECT_EQ(h->problems(), std::vector<std::string>{});
    }
}

// The generated set with the title line missing from the French folder: the English one plays,
// without a complaint, and the other French lines are still French.
TEST_F(VoicesPlayTest, AMissingTranslationPlaysTheEnglishLine) {
    const fs::path dir = fs::path(h->dataDir()) / "assets";
    fs::create_directories(dir / "voice" / "fr");
    for (auto& e : fs::directory_iterator(kAssets))
        if (e.is_regular_file()) fs::create_symlink(e.path(), dir / e.path().filename());
    for (auto& e : fs::directory_iterator(kAssets / "voice" / "fr"))
        if (e.path().filename() != kTitleVoice) fs::create_symlink(e.path(), dir / "voice" / "fr" / e.path().filename());
    files::setSearchPaths({dir.string()});
    launch(device::Language::French);
    ASSERT_EQ(LanguageID, 1);
    EXPECT_EQ(running<MainScreen>()->getTitle()->dumpImage(), "French.png");
    EXPECT_EQ(lastTitleFolder(), "");
    audio::playEffect("AMAZING .mp3");
    EXPECT_EQ(h->events("sound").back().value("folder", ""), "voice/fr");
    EXPECT_EQ(h->problems(), std::vector<std::string>{});
}

}  // namespace
