// A broken file of each asset family, put in front of the generated ones as an artist's override
// would be, while a tour visits every scene: a log line names the file, the game shows a placeholder
// or plays nothing, and goes on; absurd sizes cost no memory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "Classes/CompleteScreen.h"
#include "Classes/Globals.h"
#include "Classes/MultiLanguage.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "host/Script.h"
#include "tests/support/needs_assets.h"

namespace fs = std::filesystem;
using namespace wwhost;

namespace {

enum class Breakage { Missing, Empty, Truncated, Garbage, Absurd };

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// --- absurd versions, one per family --------------------------------------------------------------

void putU32be(std::string* s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s->push_back(char((v >> (8 * i)) & 0xff));
}

// A well-formed PNG header for a 20000 x 20000 picture, with no pixels behind it.
std::string hugePng(const std::string&) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr = "IHDR";
    putU32be(&ihdr, 20000);
    putU32be(&ihdr, 20000);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    putU32be(&png, 13);
    png += ihdr;
    putU32be(&png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()))));
    putU32be(&png, 0);
    png += "IEND";
    putU32be(&png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("IEND"), 4)));
    return png;
}

// A WAV header that claims four gigabytes of samples, followed by a few.
std::string hugeWav(const std::string&) {
    auto le32 = [](std::string* s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xff));
    };
    auto le16 = [](std::string* s, uint16_t v) {
        s->push_back(char(v & 0xff));
        s->push_back(char(v >> 8));
    };
    std::string w = "RIFF";
    le32(&w, 0xfffffff0u);
    w += "WAVEfmt ";
    le32(&w, 16);
    le16(&w, 1);
    le16(&w, 2);
    le32(&w, 44100);
    le32(&w, 44100 * 4);
    le16(&w, 4);
    le16(&w, 16);
    w += "data";
    le32(&w, 0xffffffe0u);
    w += std::string(256, '\0');
    return w;
}

// The real emitter with a billion particles, lifetimes that are not a number or negative, and rates,
// sizes and speeds past any screen.
std::string absurdParticles(const std::string& real) {
    std::string s = real;
    auto set = [&](const std::string& key, const std::string& value) {
        std::regex pair("(<key>" + key + "</key>\\s*)<(real|integer)>[^<]*</(real|integer)>");
        std::string repl = "$1<real>" + value + "</real>";
        if (std::regex_search(s, pair)) s = std::regex_replace(s, pair, repl);
        else s.insert(s.rfind("</dict>"), "<key>" + key + "</key><real>" + value + "</real>\n");
    };
    set("maxParticles", "1e9");
    set("particleLifespan", "nan");
    set("particleLifespanVariance", "-1e9");
    set("duration", "-1");
    set("emissionRate", "1e30");
    set("startParticleSize", "1e30");
    set("speed", "1e30");
    set("gravityy", "-1e38");
    return s;
}

// The real skeleton with its bones in a cycle and an animation of fifty thousand keys.
std::string absurdSkeleton(const std::string& real) {
    nlohmann::json j = nlohmann::json::parse(real);
    auto& bones = j["bones"];
    if (bones.size() >= 2) bones[0]["parent"] = bones[bones.size() - 1]["name"];
    nlohmann::json keys = nlohmann::json::array();
    for (int i = 0; i < 50000; ++i) keys.push_back({{"time", i * 0.001}, {"angle", i % 360}});
    j["animations"]["spin forever"]["bones"][bones[0]["name"].get<std::string>()]["rotate"] = keys;
    return j.dump();
}

// The real atlas with a page of 20000 x 20000 and regions far outside it, then a hundred thousand
// regions more.
std::string absurdAtlas(const std::string& real) {
    std::string s = std::regex_replace(real, std::regex("size: \\d+, ?\\d+"), "size: 20000,20000",
                                       std::regex_constants::format_first_only);
    s = std::regex_replace(s, std::regex("xy: \\d+, ?\\d+"), "xy: 2147483647, 2147483647",
                           std::regex_constants::format_first_only);
    for (int i = 0; i < 100000; ++i)
        s += "extra" + std::to_string(i) + "\n  rotate: false\n  xy: 1000000000, 5\n  size: 1000000000, 1000000000\n"
             "  orig: 1, 1\n  offset: 0, 0\n  index: -1\n";
    return s;
}

// The real table with one entry of two hundred thousand texts, a text of four megabytes and arrays
// nested a hundred thousand deep.
std::string absurdStrings(const std::string& real) {
    std::string extra = "<key>HUGE</key><array>";
    for (int i = 0; i < 200000; ++i) extra += "<string>x</string>";
    extra += "<string>" + std::string(4 << 20, 'w') + "</string></array><key>DEEP</key>";
    for (int i = 0; i < 100000; ++i) extra += "<array>";
    for (int i = 0; i < 100000; ++i) extra += "</array>";
    std::string s = real;
    s.insert(s.rfind("</dict>"), extra);
    return s;
}

// --- the table -----------------------------------------------------------------------------------

struct Family {
    const char* name;
    const char* file;
    std::string (*absurd)(const std::string& real);
    // Breakages that must be logged with the file's name. A sound that is only cut short plays
    // what there is, silently to the log.
    std::set<Breakage> logged;
    // Sounds are decoded through the mixer; pictures by drawing frames on the way.
    bool sound = false;
    bool drawn = false;
    // A text looked up from the file as a label would; no scene shows one yet.
    const char* label = nullptr;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.file; }

const std::set<Breakage> kAll = {Breakage::Missing, Breakage::Empty, Breakage::Truncated, Breakage::Garbage,
                                 Breakage::Absurd};
const std::set<Breakage> kSound = {Breakage::Missing, Breakage::Empty, Breakage::Garbage};
// Texts in plenty, long and deeply nested around the real ones are still a table the lookup reads.
const std::set<Breakage> kText = {Breakage::Missing, Breakage::Empty, Breakage::Truncated, Breakage::Garbage};

const Family kFamilies[] = {
    {"Picture", "play.png", hugePng, kAll, false, true},
    {"Sound", "Other button.mp3", hugeWav, kSound, true},
    {"VoiceLine", "Wiggle Woof Wardrobe Showcase.mp3", hugeWav, kSound, true},
    {"Music", "music.mp3", hugeWav, kSound, true},
    {"Particles", "SkyParticle.plist", absurdParticles, kAll, false, true},
    {"Skeleton", "dog_1.json", absurdSkeleton, kAll, false, true},
    {"Atlas", "dog_1.atlas", absurdAtlas, kAll, false, true},
    {"AtlasPage", "dog_1.png", hugePng, kAll, false, true},
    {"StringTable", "MultiLanguage.plist", absurdStrings, kText, false, false, "choose_puppy"},
};

const char* breakageName(Breakage b);
void PrintTo(Breakage b, std::ostream* os) { *os << breakageName(b); }

const char* breakageName(Breakage b) {
    switch (b) {
        case Breakage::Missing: return "Missing";
        case Breakage::Empty: return "Empty";
        case Breakage::Truncated: return "Truncated";
        case Breakage::Garbage: return "Garbage";
        case Breakage::Absurd: return "Absurd";
    }
    return "?";
}

std::string brokenVersion(const Family& f, Breakage b, const std::string& real) {
    switch (b) {
        case Breakage::Missing:
        case Breakage::Empty: return {};
        case Breakage::Truncated: return real.substr(0, real.size() / 2);
        case Breakage::Garbage: {
            std::mt19937 rng(7);
            std::string g(4096, '\0');
            for (char& c : g) c = char(rng() & 0xff);
            return g;
        }
        case Breakage::Absurd: return f.absurd(real);
    }
    return {};
}

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Splash, main screen with the language picker, the puppy selection, the play area with every
// phase behind its curtain, back to the selection and home; then the reward scene of a full meter.
const char* kTour =
    "wait 4\ntap 56 527\nwait 2\ntap 806 713\nwait 1\ntap 521 258\nwait 4\ntap 329 402\nwait 4\n"
    "tap 722 604\nwait 2\n"
    "tap 935 565\nwait 2\ntap 722 604\nwait 2\ntap 931 473\nwait 2\ntap 722 604\nwait 2\n"
    "tap 934 382\nwait 2\ntap 722 604\nwait 2\ntap 934 286\nwait 2\ntap 722 604\nwait 2\n"
    "back\nwait 5\nback\nwait 3\n";

void purgeCaches() {
    ww::particles::purgeCache();
    ww::SkeletonDataCache::get().removeAll();
    ww::TextureCache::get().removeUnusedTextures();
    resetMultiLanguageLog();
}

using Case = std::tuple<Family, Breakage>;

struct BrokenAssetTest : ::testing::TestWithParam<Case> {
    fs::path dir;
    void SetUp() override {
        WW_NEEDS_ASSETS();
        dir = fs::temp_directory_path() / ("ww-broken-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        fs::create_directories(dir / "generated");
        resetGlobals();
        resetEntryPoints();
        purgeCaches();
    }
    void TearDown() override {
        ww::audio::setBackend(nullptr);
        purgeCaches();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

TEST_P(BrokenAssetTest, TheTourGoesOnAndTheLogNamesTheFile) {
    const auto& [family, breakage] = GetParam();
    const fs::path generated = wwtest::assetDir();
    const std::string file = family.file;
    ASSERT_TRUE(fs::exists(generated / file)) << file;

    // The generated set without the file, and the broken one in the override folder before it.
    for (const auto& e : fs::directory_iterator(generated))
        if (e.path().filename() != file) fs::create_symlink(e.path(), dir / "generated" / e.path().filename());
    if (breakage != Breakage::Missing) {
        std::ofstream out(dir / "art" / file, std::ios::binary);
        out << brokenVersion(family, breakage, read(generated / file));
    }
    ww::files::setSearchPaths({(dir / "art").string(), (dir / "generated").string()});
    ww::files::setWritablePath((dir / "data").string());
    if (family.sound) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ww::audio::setBackend(ww::SdlMixerAudio::open());
        ASSERT_NE(dynamic_cast<ww::SdlMixerAudio*>(ww::audio::backend()), nullptr) << "no audio, not even a dummy";
    }

    std::vector<Command> tour;
    std::string error;
    ASSERT_TRUE(parseScript(kTour, &tour, &error)) << error;
    std::vector<std::string> scenes, problems;
    size_t next = 0;
    bool rewarded = false, drawn = false;
    long rssBefore = residentKb(), rssPeak = rssBefore;
    size_t textureBytesPeak = 0;
    LiveScript live;
    live.next = [&](double, Command* c) {
        rssPeak = std::max(rssPeak, residentKb());
        textureBytesPeak = std::max(textureBytesPeak, ww::TextureCache::get().decodedBytes());
        // A frame drawn after every step, so every picture on the way is decoded.
        if (family.drawn && !drawn) {
            drawn = true;
            *c = Command{};
            c->kind = Command::Kind::Shot;
            return true;
        }
        drawn = false;
        if (next < tour.size()) {
            *c = tour[next++];
            return true;
        }
        if (!rewarded) {
            rewarded = true;
            if (family.label) {
                const char* text = VyxMultiLanguageString(family.label);
                EXPECT_TRUE(text && *text) << "no text for " << family.label;
            }
            // What a full meter does.
            ww::Director::get().replaceScene(ww::TransitionRoundFade::create(3.0f, CompleteScreen::scene()));
            for (int i = 0; i < 8; ++i) {
                Command w{};
                w.kind = Command::Kind::Wait;
                w.seconds = 2;
                tour.push_back(w);
            }
            *c = tour[next++];
            return true;
        }
        return false;
    };
    live.observe = [&](const nlohmann::json& e) {
        if (e.value("kind", "") == "scene") scenes.push_back(e.value("name", ""));
        if (e.value("kind", "") == "log" && e.value("level", "info") != "info") problems.push_back(e.value("text", ""));
    };
    Options o;
    o.headless = true;
    ASSERT_EQ(runHeadless(o, gameHooks(o), live), 0);

    std::set<std::string> visited(scenes.begin(), scenes.end());
    for (const char* s : {"SplashScreen", "MainScreen", "CharacterSelection", "PlayArea", "CompleteScreen"})
        EXPECT_TRUE(visited.count(s)) << s << " not reached: " << ::testing::PrintToString(scenes);
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "CharacterSelection");

    bool named = std::any_of(problems.begin(), problems.end(),
                             [&](const std::string& l) { return l.find(file) != std::string::npos; });
    if (family.logged.count(breakage)) {
        EXPECT_TRUE(named) << ::testing::PrintToString(problems);
    }
    for (const auto& l : problems) EXPECT_EQ(l.find("Assert failed"), std::string::npos) << l;
    // Nothing is decoded or allocated at the size a file claims.
    EXPECT_LT(textureBytesPeak, size_t(256) << 20);
    EXPECT_LT(rssPeak - rssBefore, 1024L * 1024) << "KB";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).name) + breakageName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, BrokenAssetTest,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Values(Breakage::Missing, Breakage::Empty, Breakage::Truncated,
                                                              Breakage::Garbage, Breakage::Absurd)),
                         caseName);

}  // namespace
