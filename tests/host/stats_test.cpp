// --stats per scene and activity: rows, their times and peaks, the bound on rows, and a headless run
// that changes scene, passes through a transition and changes activity.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "Globals.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/FrameStats.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "tests/support/needs_assets.h"

using namespace wwhost;
using nlohmann::json;

namespace {

FrameSample frame(double update, double submit = -1, double raster = 0, double gl = 0) {
    FrameSample f;
    f.updateMs = update;
    f.wallMs = update + (submit > 0 ? submit + gl + raster : 0);
    f.drawn = submit >= 0;
    if (f.drawn) f.draw = {submit, gl, raster};
    return f;
}

TEST(FrameStatsTest, RowsFollowSceneAndActivityInOrderAndKeepTheirOwnTimes) {
    FrameStats s;
    for (int i = 0; i < 10; ++i) s.add("MainScreen", nullptr, frame(0.1, 0.2, 5));
    for (int i = 0; i < 30; ++i) s.add("PlayArea", "4 toys", frame(0.3, 0.4, 9, 1.5));
    for (int i = 0; i < 5; ++i) s.add("PlayArea", "5 food", frame(2.0));
    // Back to a row seen before: no new row.
    for (int i = 0; i < 10; ++i) s.add("MainScreen", "", frame(0.1, 0.2, 5));

    json rows = s.toJson(1.0 / 60);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["scene"], "MainScreen");
    EXPECT_EQ(rows[0]["activity"], "");
    EXPECT_EQ(rows[0]["frames"], 20);
    EXPECT_EQ(rows[1]["activity"], "4 toys");
    EXPECT_NEAR(rows[1]["update_ms"]["median"].get<double>(), 0.3, 0.01);
    EXPECT_NEAR(rows[1]["draw_ms"]["median"].get<double>(), 0.4, 0.01);
    EXPECT_NEAR(rows[1]["raster_ms"]["p99"].get<double>(), 9, 0.2);
    // Update and draw submission of the same frame, added before the percentile is taken.
    EXPECT_NEAR(rows[1]["frame_ms"]["median"].get<double>(), 0.7, 0.02);
    // The main thread's whole frame adds its time in the GL calls; our own figure leaves it out.
    EXPECT_NEAR(rows[1]["main_thread_ms"]["median"].get<double>(), 2.2, 0.05);
    // Half a second of frames in 30 × 11.2 ms of wall time.
    EXPECT_NEAR(rows[1]["realtime_factor"].get<double>(), 0.5 / 0.336, 0.01);
    // Undrawn frames have no draw figures, and the frame is the update alone.
    EXPECT_FALSE(rows[2].contains("draw_ms"));
    EXPECT_NEAR(rows[2]["frame_ms"]["median"].get<double>(), 2.0, 0.04);
}

TEST(FrameStatsTest, PeaksBelongToTheRowOnScreenAndAHighWaterRiseToTheRowWhereItHappened) {
    FrameStats s;
    s.sample(99, 99, 99, 99, 99);  // before any frame: nowhere to go
    s.add("A", nullptr, frame(0.1));
    s.sample(10, 1000, 10, 5000, 6000);
    s.sample(12, 800, 30, 4000, 6000);
    s.add("B", nullptr, frame(0.1));
    // B's memory now is lower than A's peak, and the high-water mark did not move.
    s.sample(3, 500, 20, 4500, 6000);
    s.add("C", nullptr, frame(0.1));
    // A spike between two samples: only the high-water mark saw it.
    s.sample(4, 500, 20, 4600, 9000);

    json rows = s.toJson(1.0 / 60);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["peak_nodes"], 12);
    EXPECT_EQ(rows[0]["texture_bytes"], 1000);
    EXPECT_EQ(rows[0]["texture_gpu_bytes"], 30);
    EXPECT_EQ(rows[0]["peak_rss_kb"], 6000);
    EXPECT_EQ(rows[1]["peak_nodes"], 3);
    EXPECT_EQ(rows[1]["peak_rss_kb"], 4500);
    EXPECT_EQ(rows[2]["peak_rss_kb"], 9000);
}

TEST(FrameStatsTest, AnyNumberOfKeysKeepsABoundedTableAndEveryFrame) {
    FrameStats s;
    for (int i = 0; i < 1000; ++i) {
        std::string scene = "Scene" + std::to_string(i);
        s.add(scene.c_str(), "x", frame(0.1));
    }
    EXPECT_EQ(s.rows(), FrameStats::kMaxRows);
    json rows = s.toJson(1.0 / 60);
    EXPECT_EQ(rows.back()["scene"], "(other)");
    uint64_t frames = 0;
    for (auto& r : rows) frames += r["frames"].get<uint64_t>();
    EXPECT_EQ(frames, 1000u);
}

struct Second : ww::Layer {
    const char* typeName() const override { return "Second"; }
};

// Two seconds of a plain layer, then a half-second transition to a second scene, which shows an
// activity for its last second.
TEST(StatsRunTest, ARunReportsEachSceneTransitionAndActivityItShowed) {
    Options o;
    o.headless = true;
    o.stats = true;
    o.until = 4;
    bool busy = false;
    GameHooks hooks;
    hooks.launch = [](int w, int h) {
        ww::Director::get().setFrameSize({float(w), float(h)});
        auto* s = ww::Scene::create();
        s->addChild(ww::Layer::create());
        ww::Director::get().replaceScene(s);
        s->runAction(ww::Sequence::create({ww::DelayTime::create(2.0f), ww::CallFunc::create([] {
                                               auto* next = ww::Scene::create();
                                               next->addChild(ww::makeAutoreleased<Second>());
                                               next->addChild(ww::Node::create());
                                               ww::Director::get().replaceScene(
                                                   ww::TransitionRoundFade::create(0.5f, next));
                                           })}));
    };
    hooks.activity = [&busy]() -> const char* {
        busy = busy || ww::Director::get().time() > 3.0;
        return busy ? "busy" : nullptr;
    };
    ::testing::internal::CaptureStdout();
    int rc = runHeadless(o, hooks);
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    json s = json::parse(out);
    json rows = s["scenes"];
    ASSERT_EQ(rows.size(), 4u) << rows.dump(1);
    EXPECT_EQ(rows[0]["scene"], "Layer");
    EXPECT_EQ(rows[1]["scene"], "Second");
    EXPECT_EQ(rows[1]["activity"], "transition");
    EXPECT_EQ(rows[2]["scene"], "Second");
    EXPECT_EQ(rows[2]["activity"], "");
    EXPECT_EQ(rows[3]["activity"], "busy");
    EXPECT_NEAR(rows[0]["frames"].get<double>(), 120, 2);
    EXPECT_NEAR(rows[1]["frames"].get<double>(), 30, 2);
    EXPECT_NEAR(rows[3]["frames"].get<double>(), 60, 2);
    uint64_t frames = 0;
    for (auto& r : rows) frames += r["frames"].get<uint64_t>();
    EXPECT_EQ(frames, s["frames"].get<uint64_t>());
    // The scene and its layer; then the second scene's three nodes.
    EXPECT_EQ(rows[0]["peak_nodes"], 2);
    EXPECT_EQ(rows[2]["peak_nodes"], 3);
    EXPECT_GT(rows[3]["peak_rss_kb"].get<long>(), 0);
}

// The game's own hooks name the play area's activity by the view on screen: dressing up behind
// and after its curtain, then the bath once its button was tapped.
TEST(StatsRunTest, ThePlayAreaRowsAreItsActivities) {
    WW_NEEDS_ASSETS();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ww-stats-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    resetGlobals();
    resetEntryPoints();
    Options o;
    o.headless = true;
    o.stats = true;
    o.script = (dir / "tour.txt").string();
    std::ofstream(o.script) << "wait 4\ntap 521 258\nwait 4\ntap 329 402\nwait 4\ntap 722 604\nwait 2\n"
                               "tap 935 565\nwait 2\ntap 722 604\nwait 2\n";
    std::string error;
    ASSERT_TRUE(setUpPaths(WW_BUILD_ASSET_DIR, (dir / "data").string(), &error)) << error;
    ::testing::internal::CaptureStdout();
    int rc = runHeadless(o, gameHooks(o));
    std::string out = ::testing::internal::GetCapturedStdout();
    fs::remove_all(dir);
    ASSERT_EQ(rc, 0) << out;
    const json stats = json::parse(out);
    std::vector<std::string> rows;
    for (auto& r : stats["scenes"])
        rows.push_back(r["scene"].get<std::string>() + "/" + r["activity"].get<std::string>());
    std::vector<std::string> playArea;
    for (auto& r : rows)
        if (r.rfind("PlayArea/", 0) == 0) playArea.push_back(r);
    EXPECT_EQ(playArea, (std::vector<std::string>{"PlayArea/transition", "PlayArea/1 dress-up", "PlayArea/2 bath"}))
        << ::testing::PrintToString(rows);
    EXPECT_EQ(rows.front(), "SplashScreen/");
}

}  // namespace
