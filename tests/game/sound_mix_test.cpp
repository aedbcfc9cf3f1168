// The generated sounds as the game hears them, decoded by the mixer: voice lines, in every language,
// stand clearly above the music, and the looping tunes play through their ends without a silent gap.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/MultiLanguage.h"
#include "tests/support/needs_assets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = WW_BUILD_ASSET_DIR;
constexpr double kRate = 44100;

// Mono samples of a file decoded the way the game loads effects; empty when it cannot be read.
std::vector<double> decode(const std::string& name) {
    std::vector<double> out;
    Mix_Chunk* c = Mix_LoadWAV((kAssets / name).string().c_str());
    if (!c) return out;
    const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
    for (size_t i = 0; i + 1 < c->alen / 2; i += 2) out.push_back((s[i] + s[i + 1]) / 65536.0);
    Mix_FreeChunk(c);
    return out;
}

struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double B0, double B1, double B2, double A0, double A1, double A2)
        : b0(B0 / A0), b1(B1 / A0), b2(B2 / A0), a1(A1 / A0), a2(A2 / A0) {}
    double operator()(double v) {
        double o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = v, y2 = y1, y1 = o;
        return o;
    }
};

// Mean squares of the ear-weighted signal (ITU-R BS.1770) in 400 ms blocks, 100 ms apart.
std::vector<double> blockPowers(const std::vector<double>& x) {
    const double pi = std::acos(-1.0);
    double g = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
    double A = std::pow(10, g / 40), w = 2 * pi * fc / kRate, al = std::sin(w) / (2 * q), c = std::cos(w);
    double sa = std::sqrt(A);
    Biquad shelf(A * ((A + 1) + (A - 1) * c + 2 * sa * al), -2 * A * ((A - 1) + (A + 1) * c),
                 A * ((A + 1) + (A - 1) * c - 2 * sa * al), (A + 1) - (A - 1) * c + 2 * sa * al,
                 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - 2 * sa * al);
    q = 0.5003270373238773, fc = 38.13547087602444, w = 2 * pi * fc / kRate;
    al = std::sin(w) / (2 * q), c = std::cos(w);
    Biquad high((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    std::vector<double> sq;
    sq.reserve(x.size());
    for (double v : x) {
        double y = high(shelf(v));
        sq.push_back(y * y);
    }
    const size_t n = size_t(0.4 * kRate), hop = size_t(0.1 * kRate);
    std::vector<double> blocks;
    for (size_t i = 0; i + n <= sq.size() || (blocks.empty() && i == 0); i += hop) {
        size_t end = std::min(sq.size(), i + n);
        double sum = 0;
        for (size_t j = i; j < end; ++j) sum += sq[j];
        blocks.push_back(end > i ? sum / double(end - i) : 0);
    }
    return blocks;
}

double lufs(double power) { return power > 0 ? -0.691 + 10 * std::log10(power) : -INFINITY; }

// Integrated loudness in LUFS, gated as BS.1770 gates it.
double loudness(const std::vector<double>& x) {
    std::vector<double> live;
    for (double p : blockPowers(x))
        if (lufs(p) > -70) live.push_back(p);
    if (live.empty()) return -INFINITY;
    double mean = 0;
    for (double p : live) mean += p;
    const double gate = lufs(mean / double(live.size())) - 10;
    double sum = 0;
    int n = 0;
    for (double p : live)
        if (lufs(p) > gate) sum += p, ++n;
    return lufs(sum / n);
}

// Every voice line in every language, as the game finds them: the English ones under their plain
// names, the others in their language's folder.
std::vector<std::string> voiceLines() {
    std::vector<std::string> names, out;
    std::ifstream in(fs::path(WW_SOURCE_DIR) / "tools/assetgen/sources/voices/lines.txt");
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
    for (int id = 0; id <= 11; ++id) {
        std::string folder = voiceFolderFor(id);
        for (const std::string& n : names) out.push_back(folder.empty() ? n : folder + "/" + n);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> tunes() {
    std::vector<std::string> out{"music.mp3"};
    for (int i = 1; i <= 8; ++i) out.push_back("Music " + std::to_string(i) + ".mp3");
    return out;
}

struct SoundMixTest : ::testing::Test {
    void SetUp() override {
        WW_NEEDS_ASSETS();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(int(kRate), AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(SoundMixTest, EveryVoiceLineInEveryLanguageIsAtLeastSixLoudnessUnitsAboveEveryTune) {
    double loudestTune = -INFINITY;
    std::string which;
    for (const std::string& t : tunes()) {
        std::vector<double> x = decode(t);
        ASSERT_FALSE(x.empty()) << t;
        double l = loudness(x);
        if (l > loudestTune) loudestTune = l, which = t;
    }
    std::vector<std::string> voices = voiceLines();
    ASSERT_GT(voices.size(), 200u);
    for (const std::string& v : voices) {
        std::vector<double> x = decode(v);
        ASSERT_FALSE(x.empty()) << v;
        EXPECT_GE(loudness(x) - loudestTune, 6.0) << '"' << v << "\" against \"" << which << '"';
    }
}

TEST_F(SoundMixTest, LoopingTunesPlayThroughTheirSeamWithoutASilentGap) {
    for (const std::string& t : tunes()) {
        SCOPED_TRACE(t);
        std::vector<double> x = decode(t);
        ASSERT_GT(x.size(), size_t(4 * kRate));
        const double whole = loudness(x);
        // The last and the first half second, as the loop plays them one after the other.
        const size_t half = size_t(0.5 * kRate);
        std::vector<double> end(x.end() - long(half), x.end()), start(x.begin(), x.begin() + long(half));
        for (const std::vector<double>* part : {&end, &start}) {
            std::vector<double> p = blockPowers(*part);
            double quietest = INFINITY;
            // Any 400 ms of the seam's neighbourhood carries sound, not a pause.
            for (double b : p) quietest = std::min(quietest, lufs(b));
            EXPECT_GT(quietest, whole - 20) << (part == &end ? "end" : "start");
        }
    }
}

}  // namespace
