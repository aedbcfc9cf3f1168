// The generated asset set against the game: every name the code loads exists, and every file loads
// through the loader the game uses for it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/support/needs_assets.h"

namespace fs = std::filesystem;
using namespace ww;

namespace {

const fs::path kAssets = WW_BUILD_ASSET_DIR;

// Returns the listed file names, one per line, as a set, so a lookup needs the exact spelling and
// a repeated line counts once. Blank lines are skipped because an empty name would otherwise be
// joined to the asset folder as a file.
std::set<std::string> manifest() {
    std::set<std::string> names;
    std::ifstream in(kAssets / "manifest.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

struct AssetsTest : ::testing::Test {
    // The test framework builds a new fixture object for each test, so log lines recorded by one
    // test are not seen by the next.
    Headless h;
    std::set<std::string> names;
    void SetUp() override {
        WW_NEEDS_ASSETS();
        names = manifest();
        // Lets the loaders that take a bare name, such as ParticleSystem::create(n), find the
        // generated files. Tests that open files themselves join kAssets to the name instead.
        files::setSearchPaths({kAssets.string()});
    }
    bool endsWith(const std::string& s, const char* ext) {
        size_t n = std::strlen(ext);
        return s.size() >= n && s.compare(s.size() - n, n, ext) == 0;
    }
};

// String literals in the game code that name assets; "%d" patterns become regular expressions.
std::vector<std::string> assetLiterals() {
    std::vector<std::string> out;
    // Group 1 is the text between the quotes. The extension must stand right before the closing
    // quote, so "play.png" matches and "play.png missing" does not. An escaped quote inside the
    // literal does not end it.
    std::regex lit(R"re("((?:[^"\\]|\\.)*\.(?:png|mp3|plist|json|atlas))")re");
    for (auto& e : fs::directory_iterator(fs::path(WW_SOURCE_DIR) / "Classes")) {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // The iterator keeps pointing into text, so the string has to be a named variable that
        // outlives the loop. A default-constructed iterator marks the end.
        for (std::sregex_iterator it(text.begin(), text.end(), lit), end; it != end; ++it) out.push_back((*it)[1]);
    }
    return out;
}

TEST_F(AssetsTest, EveryNameTheGameLoadsIsGenerated) {
    // Written by the game at run time, never shipped.
    const std::set<std::string> runtime = {"Image_Save.png"};
    std::vector<std::string> missing;
    for (const std::string& name : assetLiterals()) {
        // A bare extension is the tail of a name built in code; the smoke runs catch those.
        if (runtime.count(name) || name[0] == '.') continue;
        // A name without a percent sign must be in the manifest exactly as written.
        if (name.find('%') == std::string::npos) {
            if (!names.count(name)) missing.push_back(name);
            continue;
        }
        // Builds a regular expression from the pattern one character at a time: "dog_%d.png"
        // becomes "dog_[0-9]+\.png", which matches "dog_1.png" but not "dog_.png".
        std::string pattern;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name.compare(i, 2, "%d") == 0) {
                pattern += "[0-9]+";
                // Steps over the "d" too, which would otherwise be added to the pattern as a
                // letter.
                ++i;
            } else if (std::string("().[]{}+*?^$|\\").find(name[i]) != std::string::npos) {
                // Without the backslash the dot before the extension would match any character.
                pattern += std::string("\\") + name[i];
            } else {
                pattern += name[i];
            }
        }
        std::regex re(pattern);
        bool any = false;
        // The whole file name has to match, not a part of it, and one matching file is enough for
        // the pattern to count as generated.
        for (auto& n : names) any = any || std::regex_match(n, re);
        if (!any) missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "not generated: " << ::testing::PrintToString(missing);
}

TEST_F(AssetsTest, EveryPictureDecodes) {
    for (const std::string& n : names) {
        if (!endsWith(n, ".png")) continue;
        auto data = files::readFile((kAssets / n).string());
        ASSERT_TRUE(data) << n;
        std::vector<uint8_t> px;
        int w = 0, hgt = 0;
        std::string why;
        EXPECT_TRUE(decodeImage(*data, &px, &w, &hgt, &why)) << n << ": " << why;
        // PNG data begins with the byte 0x89 and then "PNG", so the second byte tells it from
        // another picture format that the decoder might accept under a .png name.
        EXPECT_EQ((*data)[1], 'P') << n << " is not PNG data";
    }
}

TEST_F(AssetsTest, EveryParticleDefinitionAndSkeletonLoadsCleanly) {
    for (const std::string& n : names) {
        // The string table shares the .plist extension but is no particle definition;
        // StringTableHasElevenEntriesPerKey checks it.
        if (n == "MultiLanguage.plist") continue;
        // Cleared for each file, so that a "cannot" line left by an earlier one is not blamed on
        // this one.
        h.clearRecords();
        if (endsWith(n, ".plist")) {
            ParticleSystem* p = ParticleSystem::create(n);
            ASSERT_NE(p, nullptr) << n;
            EXPECT_FALSE(h.logged("cannot")) << n << ": " << ::testing::PrintToString(h.logLines());
        } else if (endsWith(n, ".json") && !endsWith(n, "_bath_map.json")) {  // the bath's layout data is no skeleton
            // Drops the five characters of ".json": "dog_1.json" gives "dog_1.atlas". Each
            // skeleton therefore needs an atlas with the same stem.
            std::string atlas = n.substr(0, n.size() - 5) + ".atlas";
            SkeletonAnimation* s = SkeletonAnimation::create(n, atlas, 1.0f);
            EXPECT_NE(s, nullptr) << n << ": " << ::testing::PrintToString(h.logLines());
        }
    }
}

TEST_F(AssetsTest, StringTableHasElevenEntriesPerKey) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets / "MultiLanguage.plist").c_str()));
    pugi::xml_node dict = doc.child("plist").child("dict");
    int keys = 0;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        // In a plist dictionary the value is the element right after its key. Taking the next
        // sibling of any name, then checking that it is an array, catches a key without a value,
        // which a search for the next "array" would skip past.
        pugi::xml_node arr = k.next_sibling();
        ASSERT_STREQ(arr.name(), "array") << k.text().get();
        EXPECT_EQ(std::distance(arr.children("string").begin(), arr.children("string").end()), 11)
            << k.text().get();
        ++keys;
    }
    // With no keys the loop body never runs, so an empty table would pass without this.
    EXPECT_GT(keys, 0);
}

TEST_F(AssetsTest, EverySoundDecodesAsMp3ThroughTheMixer) {
    // The driver is chosen when the audio subsystem starts, so the hint must come first. The dummy
    // driver needs no sound hardware.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (const std::string& n : names) {
        if (!endsWith(n, ".mp3")) continue;
        std::string path = (kAssets / n).string();
        // Decodes the whole file into the format of the opened device, which is why Mix_OpenAudio
        // has to succeed before this loop.
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        EXPECT_NE(c, nullptr) << n << ": " << Mix_GetError();
        if (c) {
            // The length is in bytes after decoding. At 16-bit stereo, 1000 bytes are 250 sample
            // frames, under 6 ms at 44100 Hz.
            EXPECT_GT(c->alen, 1000u) << n << " is nearly empty";
            Mix_FreeChunk(c);
        }
        // Music is opened through a different path of the mixer than chunks, so each file is tried
        // both ways.
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        EXPECT_NE(m, nullptr) << n;
        if (m) {
            EXPECT_EQ(Mix_GetMusicType(m), MUS_MP3) << n;
            Mix_FreeMusic(m);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(AssetsTest, TheWholeSetStaysSmall) {
    uintmax_t bytes = 0;
    // The size query throws for a listed file that does not exist, which fails the test as well.
    for (const std::string& n : names) bytes += fs::file_size(kAssets / n);
    EXPECT_LE(bytes, 60u * 1024 * 1024);
}

}  // namespace
