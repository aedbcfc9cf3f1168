// Plays through every scene headless with the generated assets, on each device class, and fails
// on any line logged at level warning or error (a missing or broken asset, an assertion).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CompleteScreen.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "Globals.h"
#include "tests/support/needs_assets.h"

namespace fs = std::filesystem;
using namespace wwhost;

namespace {

// Splash, main screen, language picker open and closed, puppy selection, play area behind its
// curtain, every side-panel phase, back to the selection and home again. Positions are the layers'
// own; on the wide class the layers are drawn at 0.8 of their width about the centre.
std::string tour(int w, int h) {
    bool portrait = w <= h;
    float sx = (!portrait && w * 3 != h * 4 && (w == 1136 || w == 568 || w == 1334 || w == 2208)) ? 0.8f : 1.0f;
    auto at = [&](float x, float y) { return std::to_string(512 + (x - 512) * sx) + " " + std::to_string(y); };
    std::string t = "wait 4\n";
    if (sx == 1 && !portrait) t += "tap 56 527\nwait 2\ntap 806 713\nwait 1\n";
    t += "tap 521 258\nwait 4\ntap 329 402\nwait 4\n";
    if (!portrait) {
        float wideX = sx == 1 ? 0 : 120;
        t += "tap " + at(722, 604) + "\nwait 1\n";
        for (auto [x, y] : {std::pair{935.f, 565.f}, {931.f, 473.f}, {934.f, 382.f}, {934.f, 286.f}})
            t += "tap " + at(x + wideX, y) + "\nwait 2\ntap " + at(722, 604) + "\nwait 1\n";
    }
    t += "wait 2\nback\nwait 5\nback\nwait 3\n";
    return t;
}

struct SmokeTest : ::testing::TestWithParam<std::pair<int, int>> {
    fs::path dir;
    void SetUp() override {
        WW_NEEDS_ASSETS();
        dir = fs::temp_directory_path() / ("ww-smoke-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        resetGlobals();
        resetEntryPoints();
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
};

std::vector<nlohmann::json> readTrace(const fs::path& p) {
    std::vector<nlohmann::json> ev;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) ev.push_back(nlohmann::json::parse(line));
    return ev;
}

TEST_P(SmokeTest, TourOfEverySceneLogsNoWarningOrError) {
    auto [w, h] = GetParam();
    Options o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.script = (dir / "tour.txt").string();
    o.trace = (dir / "trace.jsonl").string();
    std::ofstream(o.script) << tour(w, h);
    std::string error;
    ASSERT_TRUE(setUpPaths(WW_BUILD_ASSET_DIR, (dir / "data").string(), &error)) << error;
    ASSERT_EQ(runHeadless(o, gameHooks(o)), 0);

    std::vector<std::string> scenes, problems;
    for (auto& e : readTrace(o.trace)) {
        if (e["kind"] == "scene") scenes.push_back(e["name"]);
        if (e["kind"] == "log" && e.value("level", "") != "info")
            problems.push_back(e.value("level", "?") + ": " + e.value("text", ""));
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    for (const char* s : {"SplashScreen", "MainScreen", "CharacterSelection", "PlayArea"})
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), s), scenes.end()) << s;
    EXPECT_EQ(scenes.back(), "MainScreen");
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, SmokeTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1136, 640}, std::pair{2048, 1536},
                                           std::pair{768, 1024}));

}  // namespace

namespace {

// The reward scene, as a full meter brings it, for both puppies: no warnings, then the selection.
TEST(SmokeRewardTest, CompletionSceneOfEitherPuppyLoadsCleanly) {
    WW_NEEDS_ASSETS();
    for (int puppy : {1, 2}) {
        ww::Headless h;
        ww::files::setSearchPaths({WW_BUILD_ASSET_DIR});
        resetGlobals();
        characterSelected = puppy;
        h.runScene(CompleteScreen::scene());
        h.advance(16);
        EXPECT_TRUE(h.problems().empty()) << ::testing::PrintToString(h.problems());
        auto scenes = h.events("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back()["name"], "CharacterSelection");
    }
}

}  // namespace
