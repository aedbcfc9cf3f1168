// One whole bath played by a script through the headless driver, as a player's fingers would, for
// each puppy on a tablet and on a wide phone: the trace shows the stages in order and nothing warns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Globals.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "tests/support/needs_assets.h"

namespace fs = std::filesystem;
using namespace wwhost;

namespace {

// Into the bath from the main screen, then sponge every marker of the puppy's dirt map, rinse in a
// sweep, wait for the drops and dry them. On the wide class the frame is drawn at (0.8, 1.05) about
// its top middle in every activity, so every point of the frame is touched where it shows.
std::string bathScript(int puppy, bool wide, const nlohmann::json& map) {
    auto frameX = [&](float x) { return wide ? 512 + (x - 512) * 0.8f : x; };
    auto frameY = [&](float y) { return wide ? 768 + (y - 768) * 1.05f : y; };
    auto at = [&](float x, float y) { return std::to_string(frameX(x)) + " " + std::to_string(frameY(y)); };
    std::ostringstream s;
    s << "wait 4\ntap 521 258\nwait 4\ntap " << (puppy == 1 ? 329 : 700) << " 402\nwait 4\n"
      << "tap " << at(722, 604) << "\nwait 1\ntap " << at(wide ? 1055 : 935, 565) << "\nwait 2\n"
      << "tap " << at(722, 604) << "\nwait 1\n";
    s << "down 1 " << at(281, 136) << "\n";
    float x0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& m : map["markers"]) {
        float x = m[0], y = m[1];
        s << "move 1 " << at(x + 20, y - 30) << "\n";
        x0 = std::min(x0, x), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    s << "up 1 500 500\nwait 1\ndown 1 " << at(523, 171) << "\n";
    // The wet area hangs down-left of the finger: its middle is about (finger.x - 142, finger.y + 58).
    for (float y = y1; y >= 300; y -= 60)
        for (float x = x0 - 60; x <= x1 + 60; x += 60)
            for (int k = 0; k < 52; ++k) s << "move 1 " << at(x + 142 + k % 2, y - 58) << "\n";
    s << "up 1 500 500\nwait 2.5\ndown 1 " << at(853, 160) << "\n";
    for (auto [x, y] : {std::pair{439.f, puppy == 1 ? 605.f : 585.f}, {375.f, 542.f}, {444.f, 543.f}, {487.f, 577.f},
                        {532.f, 542.f}, {430.f, 446.f}, {495.f, 479.f}, {471.f, 371.f}, {543.f, 433.f}})
        s << "move 1 " << at(x + 180, y - 180) << "\n";
    s << "up 1 700 300\nwait 1\n";
    return s.str();
}

TEST(BathScriptTest, AScriptedBathGoesDirtyFoamedRinsedWetDryForEachPuppyOnEachClass) {
    WW_NEEDS_ASSETS();
    const fs::path dir = fs::temp_directory_path() / ("ww-bath-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (bool wide : {false, true})
        for (int puppy : {1, 2}) {
            SCOPED_TRACE(std::to_string(puppy) + (wide ? " wide" : " tablet"));
            resetGlobals();
            resetEntryPoints();
            std::ifstream mapFile(fs::path(WW_BUILD_ASSET_DIR) / ("dog_" + std::to_string(puppy) + "_bath_map.json"));
            const nlohmann::json map = nlohmann::json::parse(mapFile);
            Options o;
            o.headless = true;
            o.width = wide ? 1136 : 1024;
            o.height = wide ? 640 : 768;
            o.script = (dir / "bath.txt").string();
            o.trace = (dir / "trace.jsonl").string();
            std::ofstream(o.script) << bathScript(puppy, wide, map);
            std::string error;
            ASSERT_TRUE(setUpPaths(WW_BUILD_ASSET_DIR, (dir / "data").string(), &error)) << error;
            ASSERT_EQ(runHeadless(o, gameHooks(o)), 0);

            // The praise of each stage once, in the bath's order; the dryer's loop stopped at the end.
            std::vector<std::string> stages, problems;
            long blower = -1;
            bool blowerStopped = false;
            std::ifstream in(o.trace);
            for (std::string line; std::getline(in, line);) {
                auto e = nlohmann::json::parse(line);
                const std::string kind = e.value("kind", "");
                if (kind == "log" && e.value("level", "") != "info") problems.push_back(e.value("text", ""));
                if (kind == "sound") {
                    const std::string f = e.value("file", "");
                    if (f == "AW LOVELY SHAMPOO .mp3" || f == "COOL SHOWER .mp3" || f == "AW THE DRYER IS TICKLISH .mp3")
                        stages.push_back(f);
                    if (f == "blower.mp3") blower = e.value("id", -1L);
                }
                if (kind == "stop-sound" && e.value("id", -2L) == blower) blowerStopped = true;
            }
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
            EXPECT_EQ(stages, (std::vector<std::string>{"AW LOVELY SHAMPOO .mp3", "COOL SHOWER .mp3",
                                                        "AW THE DRYER IS TICKLISH .mp3"}));
            EXPECT_TRUE(blowerStopped);
        }
    fs::remove_all(dir);
}

}  // namespace
