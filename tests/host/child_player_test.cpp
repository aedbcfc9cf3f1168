// A few simulated minutes of the child-like player in each activity with each puppy on the tablet
// and the wide class: nothing logged above info, no assertion, and the run is the script it wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "Classes/Globals.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "tests/support/needs_assets.h"
#include "tools/soak/child_player.h"

namespace fs = std::filesystem;
using namespace wwhost;

namespace {

// Gives one run its scratch directory and clears the game's globals and entry points first, so a
// second run in the same process starts like the first. The directory is named by process id
// alone, so keep one of these alive at a time: a second would share the folder and lose it when
// the first is destroyed.
struct ChildPlayerRun {
    fs::path dir;
    ChildPlayerRun() {
        dir = fs::temp_directory_path() / ("ww-child-player-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        resetGlobals();
        resetEntryPoints();
    }
    ~ChildPlayerRun() { fs::remove_all(dir); }

    // Returns the driver's exit code, or -1 after recording a failure, because gtest's ASSERT
    // macros can't be used in a function that returns a value. The commands come from the child
    // while the run goes on, not from a script file.
    int play(wwsoak::ChildPlayer& child, Options o) {
        std::string error;
        if (!setUpPaths(WW_BUILD_ASSET_DIR, (dir / "data").string(), &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        o.headless = true;
        return runHeadless(o, gameHooks(o), child.liveScript());
    }
};

using Config = std::tuple<int, int, std::pair<int, int>>;  // activity, puppy, screen

struct ChildPlayerTest : ::testing::TestWithParam<Config> {
    void SetUp() override { WW_NEEDS_ASSETS(); }
};

TEST_P(ChildPlayerTest, PlaysMinutesOfTheActivityWithoutAProblem) {
    auto [phase, puppy, screen] = GetParam();
    wwsoak::ChildPlayerConfig cfg;
    cfg.seed = uint64_t(100 * phase + 10 * puppy + screen.first % 7);
    cfg.phase = phase;
    cfg.puppy = puppy;
    cfg.seconds = 90;
    cfg.drawEvery = 30;
    cfg.sampleEvery = 30;
    wwsoak::ChildPlayer child(cfg);
    ChildPlayerRun run;
    Options o;
    o.width = screen.first;
    o.height = screen.second;
    // The driver gets the child's own seed, and the replay command printed on failure repeats it.
    o.seed = cfg.seed;
    o.seedGiven = true;
    ASSERT_EQ(run.play(child, o), 0);

    const wwsoak::PlayReport& r = child.report();
    std::string where = child.reportJson()["seconds"].dump();
    EXPECT_GE(child.goalSeconds(), cfg.seconds) << where;
    std::vector<std::string> problems;
    // The report is keyed by text, so a message logged many times is one entry with its count and
    // first occurrence.
    for (const auto& [text, p] : r.problems)
        problems.push_back(text + " (" + std::to_string(p.count) + " times, first at " + std::to_string(p.firstAt) +
                           " s, script line " + std::to_string(p.firstScriptLine) + ")");
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(r.assertions, 0);
    // These checks ask whether a key is present, not how often it was visited.
    for (const char* scene : {"SplashScreen", "MainScreen", "CharacterSelection", "PlayArea"})
        EXPECT_GT(r.sceneVisits.count(scene), 0u) << scene;
    // The child did everything it does, not just tap.
    for (const char* g : {"tap", "drag", "fingers", "mash", "host", "background"})
        EXPECT_GT(r.gestures.count(g), 0u) << g << " in " << ::testing::PrintToString(r.gestures);
    EXPECT_GT(r.peakNodes, 50u);
    // Must stay after the expectations, since it looks at their result. The script goes beside the
    // run's directory, not into it, because the destructor of run deletes that one.
    if (::testing::Test::HasFailure()) {
        auto keep = fs::temp_directory_path() / ("child-player-seed-" + std::to_string(cfg.seed) + ".txt");
        std::ofstream(keep) << child.script();
        ADD_FAILURE() << "replay: wigglewoof --headless --size " << o.width << "x" << o.height << " --seed "
                      << cfg.seed << " --script " << keep.string();
    }
}

// gtest needs unique names made of letters and digits. Activities start at 1, so slot 0 is an
// empty filler: (2, 1, 1136x640) becomes BathPuppy1Wide. Every width but 1136 is called Tablet, so
// another screen size needs its own name here.
std::string configName(const ::testing::TestParamInfo<Config>& info) {
    static const char* const phases[] = {"", "DressUp", "Bath", "Photo", "Toys", "Food"};
    auto [phase, puppy, screen] = info.param;
    return std::string(phases[phase]) + "Puppy" + std::to_string(puppy) + (screen.first == 1136 ? "Wide" : "Tablet");
}

// Range leaves out its end, so 1 to 5 with two puppies and two screens makes 20 tests.
INSTANTIATE_TEST_SUITE_P(EveryActivityPuppyAndClass, ChildPlayerTest,
                         ::testing::Combine(::testing::Range(1, 6), ::testing::Values(1, 2),
                                            ::testing::Values(std::pair{1024, 768}, std::pair{1136, 640})),
                         configName);

// Wandering through every activity, the script the child wrote replays through the
// driver to the same scenes and the same log: what a long run finds can be played again.
TEST(ChildPlayerReplayTest, TheWrittenScriptReplaysTheSameRun) {
    WW_NEEDS_ASSETS();
    wwsoak::ChildPlayerConfig cfg;
    cfg.seed = 7;
    cfg.seconds = 240;
    Options o;
    o.width = 1136;
    o.height = 640;
    o.seed = 7;
    o.seedGiven = true;

    std::vector<std::string> played, replayed;
    // Keeps scene names and log texts in order and drops their times, so the two runs are compared
    // by what happened, not by when.
    auto record = [](std::vector<std::string>* out) {
        return [out](const nlohmann::json& e) {
            std::string kind = e.value("kind", "");
            if (kind == "scene") out->push_back("scene " + e.value("name", ""));
            if (kind == "log") out->push_back(e.value("text", ""));
        };
    };
    wwsoak::ChildPlayer child(cfg);
    std::string script;
    {
        ChildPlayerRun run;
        auto live = child.liveScript();
        // The child's own observer is saved and called first, then the event is recorded;
        // replacing it outright would cut the child off from the events.
        auto observe = live.observe;
        auto rec = record(&played);
        live.observe = [&](const nlohmann::json& e) {
            observe(e);
            rec(e);
        };
        std::string error;
        ASSERT_TRUE(setUpPaths(WW_BUILD_ASSET_DIR, (run.dir / "data").string(), &error)) << error;
        o.headless = true;
        ASSERT_EQ(runHeadless(o, gameHooks(o), live), 0);
        script = child.script();
    }
    // Every activity came up on the way.
    std::set<int> phases;
    for (const auto& [where, seconds] : child.report().seconds) {
        int phase = 0, puppy = 0;
        // Both numbers must parse, which passes over the other scenes, and an activity counts only
        // after more than a second in it.
        if (std::sscanf(where.c_str(), "PlayArea/%d puppy %d", &phase, &puppy) == 2 && seconds > 1) phases.insert(phase);
    }
    EXPECT_EQ(phases, (std::set<int>{1, 2, 3, 4, 5})) << child.reportJson()["seconds"].dump();

    // The first run's directory went with its block, so the replay begins with a new data folder
    // and reset globals.
    ChildPlayerRun run;
    o.script = (run.dir / "child.txt").string();
    std::ofstream(o.script) << script;
    // Only an observer is set here; the commands now come from the file in o.script.
    LiveScript watch;
    watch.observe = record(&replayed);
    std::string error;
    ASSERT_TRUE(setUpPaths(WW_BUILD_ASSET_DIR, (run.dir / "data").string(), &error)) << error;
    ASSERT_EQ(runHeadless(o, gameHooks(o), watch), 0);
    // Two empty records would also be equal, so the run must have recorded something worth
    // comparing.
    EXPECT_GT(played.size(), 20u);
    EXPECT_EQ(played, replayed);
}

}  // namespace
