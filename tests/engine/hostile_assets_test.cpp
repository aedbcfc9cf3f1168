// Hostile asset files, engine side: JSON nested or sized far beyond its format, skeletons and atlases
// with absurd counts or numbers, a PNG whose chunk claims more than the file holds, effects that
// would decode to gigabytes. Each is refused with a log line naming the file, quickly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SoundLimits.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/platform/JsonFile.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/support/needs_assets.h"

using namespace ww;
namespace fs = std::filesystem;

namespace {

// The brackets are balanced, so the text stays valid JSON and depth is its sole oddity. An object
// opened in `head` counts as a level too: `{"markers":` with 6 arrays is 7 deep, one past a limit
// of 6.
std::string nested(const std::string& head, int levels, const std::string& tail) {
    return head + std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + tail;
}

// Gives each test an empty folder of its own as the sole asset search path, so a name resolves to
// what the test wrote there or to nothing. `h` supplies the log lines the tests check.
struct HostileAssetTest : ::testing::Test {
    Headless h;
    // Initialised when the fixture is constructed, before SetUp replaces the paths, so TearDown
    // can put the old ones back.
    std::vector<std::string> saved = files::searchPaths();
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ww-hostile-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        files::setSearchPaths({dir.string()});
    }
    void TearDown() override {
        files::setSearchPaths(saved);
        fs::remove_all(dir);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the next line can already read it whole. Binary mode and the string's own length
    // keep zero bytes and line ends as they are.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string logs() const { return ::testing::PrintToString(h.logLines()); }
};

TEST_F(HostileAssetTest, JsonBeyondItsFormatIsRefusedBeforeItIsParsed) {
    const std::string map = R"({"markers":[[1,2],[3,4]],"offsets":{"0":[5,6]}})";
    // Each case isolates one cause. The oversized text is the accepted map plus trailing spaces,
    // which JSON allows, so size alone can refuse it. The string case holds an escaped quote: a
    // depth count that took it for the string's end would count the brackets after it.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // null: accepted
    } cases[] = {
        {"the real shape", map, nullptr},
        {"30,000 levels", nested(R"({"markers":)", 30000, "}"), "nests deeper than 6 levels"},
        {"one level too many", nested(R"({"markers":)", 6, "}"), "nests deeper than 6 levels"},
        {"brackets inside strings do not count", R"({"markers":"[[[[[[[[[[[[[[[[[[[[\"[[[["})", nullptr},
        {"larger than the cap", map + std::string(files::kDirtMapJson.maxBytes, ' '), "larger than 1 MB"},
        {"broken", R"({"markers":[[1,2],)", "syntax error at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message logged for the previous case could satisfy the checks of this
        // one.
        h.clearRecords();
        auto t0 = std::chrono::steady_clock::now();
        nlohmann::json j = files::parseJson(c.text, files::kDirtMapJson, "dog_1_bath_map.json");
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        EXPECT_EQ(j.is_discarded(), c.reason != nullptr);
        if (c.reason) {
            EXPECT_TRUE(h.logged("refused the dirt map \"dog_1_bath_map.json\"")) << logs();
            EXPECT_TRUE(h.logged(c.reason)) << logs();
        }
        // A reference into the tree, or a null for what is missing: never a copy.
        const nlohmann::json& markers = files::jsonMember(j, "markers");
        // The `contains` test must come first, because `[]` on a non-const object inserts an
        // absent key. A refused document is discarded, not an object, so it takes the null branch.
        if (j.is_object() && j.contains("markers")) EXPECT_EQ(&markers, &j["markers"]);
        else EXPECT_TRUE(markers.is_null());
    }
    // As an asset: read no further than the cap, and say so rather than "no such file".
    put("deep.json", nested("", 100000, ""));
    // 100,000 opening and as many closing brackets make 200,000 bytes, under the 1 MB cap, so here
    // it is the depth that refuses the file.
    EXPECT_TRUE(files::readAssetJson("deep.json", files::kDirtMapJson).is_discarded());
    EXPECT_TRUE(files::readAssetJson("missing.json", files::kDirtMapJson).is_discarded());
    EXPECT_TRUE(h.logged("\"missing.json\": no such file in the asset folders")) << logs();
}

// A skeleton made of `bones` bones, `slots` slots and `extra` members at the top level.
std::string skeleton(int bones, int slots, const std::string& extra = "") {
    // The root is written here and the loop starts at 1, so `bones` includes it: skeleton(1, 1)
    // has a root and nothing else. The others hang directly from the root, which keeps the rig
    // flat however many there are.
    std::string s = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"})";
    for (int i = 1; i < bones; ++i) s += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"root"})";
    s += R"(],"slots":[)";
    for (int i = 0; i < slots; ++i) s += std::string(i ? "," : "") + R"({"name":"s)" + std::to_string(i) + R"(","bone":"root"})";
    // `extra` lands between the slots array and the closing brace, so it has to bring its own
    // leading comma.
    return s + "]" + extra + "}";
}

TEST_F(HostileAssetTest, SkeletonsBeyondAnyRealRigAreRefusedWithTheReason) {
    std::string animations = R"(,"animations":{)";
    // The names differ, a0 to a1024, because a JSON object keeps one member per key and repeated
    // names would collapse into a single animation.
    for (int i = 0; i < 1025; ++i) animations += std::string(i ? "," : "") + "\"a" + std::to_string(i) + "\":{}";
    animations += "}";
    struct Case {
        const char* what;
        std::string json;
        const char* reason;  // null: loads
    } cases[] = {
        {"a real size", skeleton(20, 16), nullptr},
        {"1,001 bones", skeleton(1001, 1), "bones: 1001 of them, more than a skeleton may have (1000)"},
        {"1,001 slots", skeleton(1, 1001), "slots: 1001 of them"},
        {"1,025 animations", skeleton(1, 1, animations), "animations: 1025 of them"},
        {"a bone a billion units away",
         R"({"bones":[{"name":"root","x":1e9}]})", "\"x\" is out of range"},
        {"a key before the start",
         skeleton(1, 1, R"(,"animations":{"a":{"bones":{"root":{"rotate":[{"time":-5,"angle":1}]}}}})"),
         "\"time\" is negative"},
        {"nested past the format", nested(R"({"bones":)", 40, "}"), "nests deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.clearRecords();
        auto t0 = std::chrono::steady_clock::now();
        // No atlas is passed, and the real-size case must load all the same, so a refusal here
        // comes from the JSON.
        auto data = SkeletonData::parse(c.json, nullptr, 1.0f, "dog_1.json");
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        EXPECT_EQ(data == nullptr, c.reason != nullptr) << logs();
        if (c.reason) EXPECT_TRUE(h.logged(c.reason)) << logs();
    }
}

TEST_F(HostileAssetTest, AtlasesWithAbsurdCountsAndOversizedFilesAreRefusedAndSaySo) {
    std::string atlas = "page.png\nsize: 64,64\n";
    // One region more than the 4096 allowed. Each is a 1 x 1 square inside the 64 x 64 page, so
    // nothing but their number is out of bounds.
    for (int i = 0; i < 4097; ++i) atlas += "r" + std::to_string(i) + "\n  xy: 0, 0\n  size: 1, 1\n";
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Atlas::parse(atlas, "dog_1.atlas"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_TRUE(h.logged("more regions than an atlas may have (4096)")) << logs();

    // Files beyond their kind's cap (sparse, so the test writes nothing): "too large", not "missing".
    for (const char* name : {"huge.atlas", "huge.json"}) {
        // resize_file needs an existing file, hence the empty one first. It then grows to 64 MB,
        // above both the 4 MB atlas cap and the 32 MB skeleton cap.
        std::ofstream(dir / name).close();
        fs::resize_file(dir / name, size_t(64) << 20);
    }
    // The check below that "no such file" is absent should cover these two loads alone.
    h.clearRecords();
    EXPECT_EQ(Atlas::load("huge.atlas"), nullptr);
    EXPECT_EQ(SkeletonData::load("huge.json", "huge.atlas", 1.0f), nullptr);
    EXPECT_TRUE(h.logged("cannot load atlas \"huge.atlas\": it is larger than 4 MB")) << logs();
    EXPECT_TRUE(h.logged("cannot load \"huge.json\": it is larger than 32 MB")) << logs();
    EXPECT_FALSE(h.logged("no such file")) << logs();
}

// PNG stores chunk lengths with the high byte first: 1000 becomes 00 00 03 E8.
std::vector<uint8_t> be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A 1 x 1 PNG: signature, IHDR, then one chunk of `type` claiming `claimed` bytes and holding none.
std::vector<uint8_t> pngWithLyingChunk(const char* type, uint32_t claimed) {
    std::vector<uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                              0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1f, 0x15, 0xc4, 0x89};
    for (auto b : be32(claimed)) d.push_back(b);
    // Copies exactly four characters and leaves out the terminator, so `type` must be at least
    // four long.
    d.insert(d.end(), type, type + 4);
    // Three bytes follow the type, one short of the CRC that ends a chunk, so the file stops at 44
    // bytes with even an empty chunk incomplete.
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    return d;
}

// Runs `fn` in a child process: true when it ends within `limit` (the decoder may hang for ever).
bool endsWithin(std::chrono::seconds limit, const std::function<void()>& fn) {
    // A hung thread could not be stopped from outside, but a child process can be killed, and
    // whatever memory it took goes with it.
    pid_t pid = ::fork();
    if (pid == 0) {
        fn();
        ::_exit(0);
    }
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Polls every 20 ms, since a blocking waitpid has no time limit.
    while (std::chrono::steady_clock::now() < until) {
        // WIFEXITED is false for a child ended by a signal, so a crash in `fn` gives false, as a
        // timeout does.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // Reached when the limit has passed. The child was killed before the blocking wait, so that
    // wait ends and leaves no zombie.
    return false;
}

TEST_F(HostileAssetTest, APngChunkClaimingMoreThanTheFileHoldsIsRefusedAtOnce) {
    // The claims run from 1000 bytes, modest but far beyond the 44 in the file, to values at the
    // edge of the integer types: 0x7FFFFFFF is the largest signed 32-bit number, and 0xFFFFFFFF
    // reads as -1 when signed and wraps in 32 bits once a header size is added.
    for (auto [type, claimed] : {std::pair{"tEXt", 16u << 20}, std::pair{"IDAT", 1000u}, std::pair{"zTXt", 0x7FFFFFFFu},
                                 std::pair{"IDAT", 0xFFFFFFFFu}}) {
        SCOPED_TRACE(type + std::string(" ") + std::to_string(claimed));
        std::vector<uint8_t> png = pngWithLyingChunk(type, claimed);
        EXPECT_TRUE(endsWithin(std::chrono::seconds(5), [&] {
            std::vector<uint8_t> rgba;
            int w = 0, hgt = 0;
            std::string why;
            bool decoded = decodeImage(png, &rgba, &w, &hgt, &why);
            ::_exit(!decoded && why.find("chunk claims") != std::string::npos ? 0 : 3);
        }));
    }
    // Through the texture cache: the placeholder and a log line naming the file.
    std::vector<uint8_t> png = pngWithLyingChunk("tEXt", 16u << 20);
    put("lying.png", std::string(png.begin(), png.end()));
    Texture* t = TextureCache::get().addImage("lying.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->pixels().empty());
    EXPECT_TRUE(h.logged("cannot decode \"lying.png\": damaged picture: its \"tEXt\" chunk claims 16777216 bytes")) << logs();
    // The cache is shared by the process, so the entry is dropped rather than left for later
    // tests.
    TextureCache::get().removeAll();
}

// MPEG 2.5 layer 3 frames of 8 kbit/s at 8 kHz, mono: 72 bytes, 0.072 s each, the longest per byte.
std::string quietMp3(double seconds) {
    std::string frame(72, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xE3), frame[2] = char(0x18), frame[3] = char(0xC0);
    std::string s;
    // Whole frames are added, so the length rounds up: 5 s takes 70 frames, 5040 bytes, and 2000 s
    // takes 27,778 frames, 2,000,016 bytes.
    for (double t = 0; t < seconds; t += 0.072) s += frame;
    return s;
}

// A WAV of 8 kHz, 8 bits, mono holding `seconds` of silence.
std::string quietWav(double seconds) {
    // One byte per sample, so 10 s is 80,000 bytes of data and 90 s is 720,000.
    uint32_t n = uint32_t(seconds * 8000);
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        // WAV numbers have the low byte first: 8000 in four bytes is 40 1F 00 00.
        for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
        return s;
    };
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make the 36 added to `n`. Samples of 8 bits are unsigned, so silence is
    // the midpoint 0x80, not zero.
    return "RIFF" + le(36 + n, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(n, 4) + std::string(n, char(0x80));
}

TEST_F(HostileAssetTest, AnEffectLongerThanAnyRealOneIsRefusedBeforeItIsDecoded) {
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"short.mp3", quietMp3(5), false},
        {"four hours.mp3", quietMp3(2000), true},  // what fits in 2 MB at the lowest bit rate
        {"short.wav", quietWav(10), false},
        {"long.wav", quietWav(90), true},
        {"big.mp3", std::string((size_t(3) << 20), '\0'), true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v(c.bytes.begin(), c.bytes.end());
        double s = audio::soundSecondsAtMost(v);
        // Files over the byte cap are left out, because their size is reason enough to refuse them
        // and the estimated length need not be.
        if (c.refused && c.bytes.size() <= audio::kMaxEffectFileBytes) EXPECT_GT(s, audio::kMaxEffectSeconds) << c.name;
        if (!c.refused) EXPECT_LT(s, audio::kMaxEffectSeconds) << c.name;
        put(c.name, c.bytes);
    }
    const std::string tenSeconds = quietWav(10);
    // The estimate is an upper bound, so this checks that it is also close for a plain WAV; a
    // wildly high one would refuse good effects.
    EXPECT_NEAR(audio::soundSecondsAtMost(std::vector<uint8_t>(tenSeconds.begin(), tenSeconds.end())), 10.0, 0.01);

    std::unique_ptr<AudioBackend> mixer = SdlMixerAudio::open();
    // The length checks above need no sound device and have run by now; playing needs the real
    // mixer, so the rest is skipped when `open` gave something else.
    if (!dynamic_cast<SdlMixerAudio*>(mixer.get())) GTEST_SKIP() << "no audio device here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.clearRecords();
        auto t0 = std::chrono::steady_clock::now();
        mixer->playEffect(1, c.name, false);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        // Compares both ways: the short effects must not be logged as refused, just as the others
        // must be.
        EXPECT_EQ(h.logged(std::string("refused the effect \"") + c.name + "\""), c.refused) << logs();
        // Keeps an accepted effect from playing on into the next case.
        mixer->stopAllEffects();
    }
}

TEST_F(HostileAssetTest, TheLongestRealEffectFitsWithRoomToSpare) {
    WW_NEEDS_ASSETS();
    // Read by full path, since the fixture has pointed the search paths at its own empty folder.
    auto data = files::readFile(wwtest::assetDir() + "/Music 2.mp3");
    ASSERT_TRUE(data);
    double s = audio::soundSecondsAtMost(*data);
    EXPECT_NEAR(s, 19.3, 0.5);
    // Three times 19.3 s is 57.9 s, so with the extra second the length limit has to stay above
    // about 57 s. Lowering it, or adding a longer effect, should bring you back here.
    EXPECT_LT(s * 3, audio::kMaxEffectSeconds + 1);
    EXPECT_LT(data->size() * 6, audio::kMaxEffectFileBytes);
}

}  // namespace
