/*
 * Checks the path of a log line from the logging calls to where it ends up. With a sink installed,
 * the line and its level go to the sink. With a null sink, the line goes to stderr, where the
 * prefix stands for the level. A Headless object records lines logged while it exists and gives
 * them back as lines, levels, problems and trace events. The sink is shared by the whole process,
 * so the fixture clears it after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Headless.h"

using namespace ww;

namespace {

struct LogTest : ::testing::Test {
    // The sinks installed below capture local variables by reference, so one left in place would
    // write to dead objects on the next log call.
    void TearDown() override { setLogSink(nullptr); }
};

TEST_F(LogTest, EveryLineReachesTheSinkWithItsLevelAndItsTextUnchanged) {
    std::vector<std::pair<std::string, LogLevel>> got;
    setLogSink([&](const std::string& l, LogLevel v) { got.emplace_back(l, v); });
    log("plain %d", 1);
    logWarning("[texture] cannot load \"%s\": %s", "a.png", "why");
    logError("broken");
    logLine("as is", LogLevel::Warning);
    // A failed assert logs two error lines and execution goes on, so the five statements here give
    // six entries.
    WW_ASSERT(1 + 1 == 3, "Invalid Animation Name");
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], std::pair(std::string("plain 1"), LogLevel::Info));
    EXPECT_EQ(got[1], std::pair(std::string("[texture] cannot load \"a.png\": why"), LogLevel::Warning));
    EXPECT_EQ(got[2].second, LogLevel::Error);
    EXPECT_EQ(got[3], std::pair(std::string("as is"), LogLevel::Warning));
    EXPECT_EQ(got[4], std::pair(std::string("Assert failed: Invalid Animation Name"), LogLevel::Error));
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(got[5].first.rfind("Assertion failed in ", 0), 0u);
    EXPECT_EQ(got[5].second, LogLevel::Error);

    // A sink that takes the line only still gets every line.
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    log("a");
    logWarning("b");
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST_F(LogTest, StderrPrefixesWarningsAndErrorsButNotInfo) {
    setLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    log("one");
    logWarning("two %s", "2");
    logError("three");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "one\nwarning: two 2\nerror: three\n");
}

TEST_F(LogTest, HeadlessRecordsTheLevelInItsLinesAndTrace) {
    Headless h;
    log("fine");
    logWarning("[audio] cannot find \"x.mp3\" in the asset folders");
    logError("bad");
    EXPECT_EQ(h.logLines().size(), 3u);
    EXPECT_EQ(h.logLevels(), (std::vector<LogLevel>{LogLevel::Info, LogLevel::Warning, LogLevel::Error}));
    EXPECT_EQ(h.problems(), (std::vector<std::string>{"[audio] cannot find \"x.mp3\" in the asset folders", "bad"}));
    auto ev = h.events("log");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0]["level"], "info");
    EXPECT_EQ(ev[1]["level"], "warning");
    EXPECT_EQ(ev[2]["level"], "error");
    EXPECT_EQ(ev[1]["text"], "[audio] cannot find \"x.mp3\" in the asset folders");
    h.clearRecords();
    EXPECT_TRUE(h.logLevels().empty());
}

}  // namespace
