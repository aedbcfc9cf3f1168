#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/platform/AssetGroups.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"

using namespace ww;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono WAV of silence, `seconds` long.
void writeWav(const fs::path& path, double seconds) {
    // The frame count is cut to a whole number: 0.05 s gives 1102 frames and 2204 bytes. Two bytes
    // a frame keep the data length even, so the chunk needs no padding byte.
    const uint32_t rate = 22050, frames = uint32_t(rate * seconds), bytes = frames * 2;
    std::ofstream f(path, std::ios::binary);
    // Writes the number's bytes as they lie in memory, which is the order WAV expects on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes
    // per frame and bits per sample. Rate, frame size and bit depth must agree, or a reader gets
    // the length wrong.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    f.write(silence.data(), std::streamsize(silence.size()));
}

struct AudioTest : ::testing::Test {
    Headless h;
    // Read when the fixture is built, after the headless engine above it and before SetUp changes
    // the paths, so TearDown can restore them.
    std::vector<std::string> savedPaths = files::searchPaths();
    void SetUp() override {
        fs::path dir = fs::path(h.dataDir()) / "sounds";
        fs::create_directories(dir);
        writeWav(dir / "short.wav", 0.05);
        files::setSearchPaths({dir.string()});
    }
    void TearDown() override {
        // Replaces the mixer a test may have installed, so it does not stay the backend for later
        // tests.
        audio::setBackend(std::make_unique<SilentAudio>());
        files::setSearchPaths(savedPaths);
        files::setSoundFolder("");
    }
};

// Two search paths (an override folder and the generated set) with one sound in two languages.
struct SoundFolderTest : AudioTest {
    fs::path art, gen;
    // Takes the place of the base SetUp, so there is no short.wav here; the base TearDown still
    // cleans up.
    void SetUp() override {
        art = fs::path(h.dataDir()) / "art";
        gen = fs::path(h.dataDir()) / "gen";
        fs::create_directories(gen / "voice" / "fr");
        fs::create_directories(art);
        // The two recordings of hello differ in length, 0.05 s against 0.2 s, so a test can tell
        // from the playing data which one was loaded. The sound click exists in both search paths
        // but not in French.
        writeWav(gen / "hello.wav", 0.05);
        writeWav(gen / "voice" / "fr" / "hello.wav", 0.2);
        writeWav(gen / "click.wav", 0.05);
        writeWav(art / "click.wav", 0.05);
        files::setSearchPaths({art.string(), gen.string()});
    }
    // The folder field of the last sound record, "" when it has none.
    std::string lastFolder() const { return h.events("sound").back().value("folder", ""); }
};

TEST_F(SoundFolderTest, ASoundIsLookedUpInTheSoundFolderFirstThenUnderItsPlainName) {
    bool fromFolder = true;
    EXPECT_EQ(files::soundPath("hello.wav", &fromFolder), (gen / "hello.wav").string());
    EXPECT_FALSE(fromFolder);

    files::setSoundFolder("voice/fr");
    EXPECT_EQ(files::soundPath("hello.wav", &fromFolder), (gen / "voice/fr/hello.wav").string());
    EXPECT_TRUE(fromFolder);
    audio::playEffect("hello.wav");
    EXPECT_EQ(lastFolder(), "voice/fr");
    // No French recording: the plain one, the override folder's first, and no complaint.
    EXPECT_EQ(files::soundPath("click.wav", &fromFolder), (art / "click.wav").string());
    EXPECT_FALSE(fromFolder);
    audio::playEffect("click.wav");
    EXPECT_EQ(lastFolder(), "");
    EXPECT_EQ(h.problems(), std::vector<std::string>{});
    // Only effects: music and the other assets ignore the folder.
    EXPECT_EQ(files::fullPath("hello.wav"), (gen / "hello.wav").string());

    files::setSoundFolder("");
    audio::playEffect("hello.wav");
    EXPECT_EQ(lastFolder(), "");
}

TEST_F(SoundFolderTest, FoldersAndNamesThatLeaveTheAssetFoldersAreRefused) {
    // A good folder is set before each bad one. An empty folder afterwards then shows that a
    // refusal clears the setting and does not keep the previous value.
    files::setSoundFolder("voice/fr");
    for (const char* bad : {"../gen/voice/fr", "/tmp", "voice/../..", "voice/./fr"}) {
        SCOPED_TRACE(bad);
        h.clearRecords();
        files::setSoundFolder(bad);
        EXPECT_EQ(files::soundFolder(), "");
        EXPECT_TRUE(h.logged("refused the sound folder"));
        files::setSoundFolder("voice/fr");
    }
    // A name still has to be a plain file name, the folder's or not.
    for (const char* bad : {"voice/fr/hello.wav", "../gen/hello.wav", "fr/hello.wav"}) {
        SCOPED_TRACE(bad);
        h.clearRecords();
        // The first of these names points at a file that exists below a search path, so it is
        // refused for its form and not because nothing is found.
        EXPECT_EQ(files::soundPath(bad), "");
        EXPECT_TRUE(h.logged("refused the asset name"));
    }
}

TEST_F(SoundFolderTest, TheMixerPlaysTheFoldersRecordingAndFollowsAChangeOfFolder) {
    std::unique_ptr<AudioBackend> mixer = SdlMixerAudio::open();
    // With no device, open gives back something other than the SDL mixer. The test then skips
    // before installing it.
    if (!dynamic_cast<SdlMixerAudio*>(mixer.get())) GTEST_SKIP() << "no audio device here";
    audio::setBackend(std::move(mixer));
    // The length of what the one playing channel plays, in seconds of 16-bit stereo at 44.1 kHz.
    auto playedSeconds = [] {
        // Takes the first playing channel, so only one sound may play at a time. A frame is two
        // channels of two bytes: 0.2 s is 0.2 x 44100 x 4 = 35280 bytes.
        for (int ch = 0; ch < 16; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch)) return Mix_GetChunk(ch)->alen / (44100.0 * 4);
        return 0.0;
    };
    // The same name is played under the French folder, the plain one and the French one again, so
    // a chunk remembered by its bare name alone would show up as a wrong length.
    for (const char* folder : {"voice/fr", "", "voice/fr"}) {
        SCOPED_TRACE(folder);
        files::setSoundFolder(folder);
        // Looping keeps the short sound on its channel until it has been measured.
        audio::playEffect("hello.wav", true);
        EXPECT_NEAR(playedSeconds(), *folder ? 0.2 : 0.05, 0.01);
        audio::stopAllEffects();
    }
    EXPECT_EQ(h.problems(), std::vector<std::string>{});
}

TEST_F(AudioTest, IdsAreNeverReusedAndVolumesStayBetweenZeroAndOne) {
    std::set<unsigned> ids;
    // Mixes looping and one-shot effects. The set drops duplicates, so 21 entries after the reset
    // mean that no id came twice.
    for (int i = 0; i < 20; ++i) ids.insert(audio::playEffect("short.wav", i % 2 == 0));
    audio::reset();
    ids.insert(audio::playEffect("short.wav"));
    EXPECT_EQ(ids.size(), 21u);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Pairs of input and expected volume. NaN needs its own case because every ordered comparison
    // with it is false, so a plain range check can let it through.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {nan, 0}, {inf, 1}, {-inf, 0}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        audio::setBackgroundMusicVolume(in);
        audio::setEffectsVolume(in);
        EXPECT_EQ(audio::getBackgroundMusicVolume(), out);
        EXPECT_EQ(audio::getEffectsVolume(), out);
    }
}

TEST_F(AudioTest, LoopingEffectPlaysUntilStoppedAndAnEndedIdStopsNothing) {
    std::unique_ptr<AudioBackend> mixer = SdlMixerAudio::open();
    if (!dynamic_cast<SdlMixerAudio*>(mixer.get())) GTEST_SKIP() << "no audio device here";
    audio::setBackend(std::move(mixer));

    unsigned once = audio::playEffect("short.wav");
    unsigned loop = audio::playEffect("short.wav", true);
    // Channel -1 asks SDL_mixer for the number of channels playing.
    EXPECT_EQ(Mix_Playing(-1), 2);
    // Far past the sound's 50 ms: the one-shot is over, the loop goes on.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Mix_Playing(-1) > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Several more lengths of the 50 ms sound go by, so the channel still playing afterwards must
    // be the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(Mix_Playing(-1), 1);

    // The newcomer takes the ended sound's channel; the old id must not stop it.
    unsigned newer = audio::playEffect("short.wav", true);
    EXPECT_NE(newer, once);
    audio::stopEffect(once);
    // An id that was never given out must be as harmless as one whose sound has ended.
    audio::stopEffect(987654);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio::stopEffect(loop);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio::stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// Notes what reaches the mixer: the music started, with the volume it had then, and its stops.
class RecordingAudio : public SilentAudio {
public:
    void playMusic(const std::string& file, bool loop) override {
        played.push_back(file + (loop ? " looping" : " once") + " at " + std::to_string(int(volume * 100)));
    }
    void stopMusic() override { played.push_back("stop"); }
    void setMusicVolume(float v) override { volume = v; }
    std::vector<std::string> played;
    float volume = 1;
};

// The browser fetches the main screen's music after the first frame: asked for before its file is
// in, it starts when the file arrives, as the game last asked, and nobody is told it is missing.
struct MusicOnItsWayTest : AudioTest {
    std::set<std::string> onItsWay{"tune.wav"};
    RecordingAudio* rec = nullptr;
    void SetUp() override {
        AudioTest::SetUp();
        writeWav(fs::path(h.dataDir()) / "sounds" / "other.wav", 0.05);
        auto r = std::make_unique<RecordingAudio>();
        rec = r.get();
        audio::setBackend(std::move(r));
        fakeAssetPending([this](const std::string& name) { return onItsWay.count(name) > 0; });
    }
    void TearDown() override {
        fakeAssetPending(nullptr);
        AudioTest::TearDown();
    }
    // The file written where the page would write it, and the arrival counted.
    void arrive() {
        writeWav(fs::path(h.dataDir()) / "sounds" / "tune.wav", 0.05);
        onItsWay.clear();
        fakeAssetArrival();
    }
    using Played = std::vector<std::string>;
};

TEST_F(MusicOnItsWayTest, StartsWhenItsFileArrivesAtTheVolumeSetMeanwhile) {
    audio::playBackgroundMusic("tune.wav", true);
    audio::setBackgroundMusicVolume(0.5f);
    h.step(10);
    EXPECT_EQ(rec->played, Played{"stop"});
    EXPECT_TRUE(h.logged("[audio] \"tune.wav\" starts when it arrives"));
    // Another group arriving, not the music's, starts nothing.
    fakeAssetArrival();
    h.step(3);
    EXPECT_EQ(rec->played, Played{"stop"});

    arrive();
    h.step(1);
    EXPECT_EQ(rec->played, (Played{"stop", "tune.wav looping at 50"}));
    h.step(10);
    EXPECT_EQ(rec->played.size(), 2u) << "started once";
    EXPECT_EQ(h.problems(), std::vector<std::string>{});
}

TEST_F(MusicOnItsWayTest, StoppedOrReplacedBeforeItArrivesItNeverStarts) {
    struct Case {
        const char* name;
        void (*meanwhile)();
        Played played;
    };
    const Case cases[] = {
        {"stopped", [] { audio::stopBackgroundMusic(); }, {"stop", "stop"}},
        {"replaced by music that is there", [] { audio::playBackgroundMusic("other.wav", false); },
         {"stop", "other.wav once at 100"}},
        {"asked for again, once", [] { audio::playBackgroundMusic("tune.wav", false); },
         {"stop", "stop", "tune.wav once at 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onItsWay = {"tune.wav"};
        fs::remove(fs::path(h.dataDir()) / "sounds" / "tune.wav");
        rec->played.clear();
        audio::playBackgroundMusic("tune.wav", true);
        c.meanwhile();
        arrive();
        h.step(2);
        EXPECT_EQ(rec->played, c.played);
    }
    EXPECT_EQ(h.problems(), std::vector<std::string>{});
}

}  // namespace
