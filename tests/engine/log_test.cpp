/*
 * Checks the logging from its threshold and sink up to the test recorder, the command line and the
 * headless driver. Threshold and sink are process-wide state, so the fixture puts both back after
 * a test. The first tests install a lambda as the sink, log a few lines and compare what arrived,
 * while the stderr tests run without a sink and capture the stream. The last two go a layer up:
 * parseOptions turns --log into a level, and runHeadless applies that level for one run and writes
 * a trace, one JSON object per line, which is read back here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/HeadlessDriver.h"
#include "host/Options.h"

using namespace ww;

namespace {

struct LogTest : ::testing::Test {
    void TearDown() override {
        // The sinks capture locals of a test body by reference, so none may outlive its test. With
        // a null sink the lines go to stderr.
        setLogSink(nullptr);
        setLogThreshold(LogLevel::Info);
    }
};

TEST_F(LogTest, TheThresholdDropsEveryLineBelowIt) {
    const std::vector<LogLevel> all = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};
    // The levels are listed from least to most severe, so what passes threshold t is the tail of
    // the list from index t: at Warning (t = 2) that is Warning and Error.
    for (size_t t = 0; t < all.size(); ++t) {
        setLogThreshold(all[t]);
        std::vector<LogLevel> got;
        setLogSink([&](const std::string&, LogLevel v) { got.push_back(v); });
        logDebug("%d", 9);
        log("Phase No : %d", 2);
        logWarning("w");
        logError("e");
        logLine("as is", LogLevel::Debug);
        std::vector<LogLevel> expected(all.begin() + long(t), all.end());
        // The logLine call comes after the four others and is a debug line, so it passes at the
        // lowest threshold alone and makes five entries there, with Debug both first and last.
        if (t == 0) expected.push_back(LogLevel::Debug);
        EXPECT_EQ(got, expected) << logLevelName(all[t]);
        for (LogLevel l : all) EXPECT_EQ(logEnabled(l), l >= all[t]);
    }
    // Assertions report at error, so even the quietest threshold keeps them.
    std::vector<std::string> lines;
    // The sink left by the last round refers to a vector that is gone, so it must be replaced
    // before anything logs again. The threshold is still Error from that round.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    WW_ASSERT(false, "kept");
    // A failed assertion logs two lines, its message and then one starting with "Assertion failed
    // in ".
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(LogTest, LevelNamesReadBackAndNothingElseIsALevel) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        // Starting from Error means the comparison proves nothing for Error itself; there the
        // returned true carries the check.
        LogLevel back = LogLevel::Error;
        ASSERT_TRUE(logLevelFromName(logLevelName(l), &back)) << logLevelName(l);
        EXPECT_EQ(back, l);
    }
    // Names match exactly: another case, a trailing space, a number or an empty name is refused,
    // and a refusal leaves the output argument as it was.
    for (const char* bad : {"", "DEBUG", "verbose", "debug ", "2"}) {
        LogLevel untouched = LogLevel::Warning;
        EXPECT_FALSE(logLevelFromName(bad, &untouched)) << bad;
        EXPECT_EQ(untouched, LogLevel::Warning);
    }
}

TEST_F(LogTest, EveryLineReachesTheSinkWithItsLevelAndItsTextUnchanged) {
    std::vector<std::pair<std::string, LogLevel>> got;
    setLogSink([&](const std::string& l, LogLevel v) { got.emplace_back(l, v); });
    log("plain %d", 1);
    logWarning("[texture] cannot load \"%s\": %s", "a.png", "why");
    logError("broken");
    logLine("as is", LogLevel::Warning);
    WW_ASSERT(1 + 1 == 3, "Invalid Animation Name");
    // Five calls give six lines, since the failed assertion accounts for the last two.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], std::pair(std::string("plain 1"), LogLevel::Info));
    EXPECT_EQ(got[1], std::pair(std::string("[texture] cannot load \"a.png\": why"), LogLevel::Warning));
    EXPECT_EQ(got[2].second, LogLevel::Error);
    EXPECT_EQ(got[3], std::pair(std::string("as is"), LogLevel::Warning));
    EXPECT_EQ(got[4], std::pair(std::string("Assert failed: Invalid Animation Name"), LogLevel::Error));
    // rfind with position 0 matches at the start only, so this is a prefix test; what follows the
    // prefix is left open.
    EXPECT_EQ(got[5].first.rfind("Assertion failed in ", 0), 0u);
    EXPECT_EQ(got[5].second, LogLevel::Error);

    // A sink that takes the line only still gets every line.
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    log("a");
    logWarning("b");
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST_F(LogTest, StderrPrefixesEveryLevelButInfoAndShowsDebugOnlyWhenAsked) {
    setLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    // No threshold is set before this call. The test counts on Info, which TearDown leaves behind
    // and which a fresh process has to start with.
    logDebug("6666");
    log("one");
    logWarning("two %s", "2");
    logError("three");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "one\nwarning: two 2\nerror: three\n");

    setLogThreshold(LogLevel::Debug);
    ::testing::internal::CaptureStderr();
    logDebug("[%d]->setPosition(ccp(%0.2f*POSX,%0.2f*POSY));", 3, 1.0, 2.5);
    log("one");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "debug: [3]->setPosition(ccp(1.00*POSX,2.50*POSY));\none\n");
}

// Tests assert on trace-only lines, so the test recorder keeps debug lines while it lives.
TEST_F(LogTest, HeadlessRecordsEveryLevelInItsLinesAndTraceThenRestoresTheThreshold) {
    // Warning alone would drop "9" and "fine". Both are expected below, so the recorder must lower
    // the threshold on construction; the inner braces end its life before the final check that
    // Warning is back.
    setLogThreshold(LogLevel::Warning);
    {
        Headless h;
        logDebug("9");
        log("fine");
        logWarning("[audio] cannot find \"x.mp3\" in the asset folders");
        logError("bad");
        EXPECT_EQ(h.logLines(), (std::vector<std::string>{"9", "fine", "[audio] cannot find \"x.mp3\" in the asset folders",
                                                         "bad"}));
        EXPECT_EQ(h.logLevels(), (std::vector<LogLevel>{LogLevel::Debug, LogLevel::Info, LogLevel::Warning,
                                                        LogLevel::Error}));
        // Only warnings and errors count as problems, so two of the four recorded lines appear
        // here.
        EXPECT_EQ(h.problems(),
                  (std::vector<std::string>{"[audio] cannot find \"x.mp3\" in the asset folders", "bad"}));
        auto ev = h.events("log");
        ASSERT_EQ(ev.size(), 4u);
        EXPECT_EQ(ev[0]["level"], "debug");
        EXPECT_EQ(ev[0]["text"], "9");
        EXPECT_EQ(ev[1]["level"], "info");
        EXPECT_EQ(ev[2]["level"], "warning");
        EXPECT_EQ(ev[3]["level"], "error");
        EXPECT_EQ(ev[2]["text"], "[audio] cannot find \"x.mp3\" in the asset folders");
        h.clearRecords();
        EXPECT_TRUE(h.logLevels().empty());
    }
    EXPECT_EQ(logThreshold(), LogLevel::Warning);
}

TEST_F(LogTest, LogOptionSetsTheLevelForTheWindowAndHeadlessAndRefusesAnythingElse) {
    using wwhost::Options;
    std::string err;
    bool help = false;
    Options plain;
    // The first entry takes the place of the program name, as in main. parseOptions wants char**,
    // hence the cast; the strings are literals and must not be written to.
    const char* none[] = {"wigglewoof", "--headless"};
    ASSERT_TRUE(wwhost::parseOptions(2, const_cast<char**>(none), &plain, &err, &help)) << err;
    EXPECT_EQ(plain.logLevel, LogLevel::Info);
    struct Case {
        std::vector<const char*> argv;
        LogLevel level;
    };
    for (const Case& c : {Case{{"w", "--log", "debug"}, LogLevel::Debug},
                          Case{{"w", "--headless", "--log", "debug", "--until", "1"}, LogLevel::Debug},
                          Case{{"w", "--log", "warning", "--headless"}, LogLevel::Warning}}) {
        Options o;
        ASSERT_TRUE(wwhost::parseOptions(int(c.argv.size()), const_cast<char**>(c.argv.data()), &o, &err, &help))
            << err;
        EXPECT_EQ(o.logLevel, c.level) << c.argv[2];
    }
    // The refused forms are an unknown level, a level in the wrong case, and --log as the last
    // argument with no value after it.
    for (std::vector<const char*> bad : {std::vector<const char*>{"w", "--log", "loud"},
                                         {"w", "--headless", "--log", "Debug"},
                                         {"w", "--headless", "--log"}}) {
        Options o;
        // Cleared so that the message from an earlier round cannot satisfy the search for "--log".
        err.clear();
        EXPECT_FALSE(wwhost::parseOptions(int(bad.size()), const_cast<char**>(bad.data()), &o, &err, &help));
        EXPECT_NE(err.find("--log"), std::string::npos) << err;
    }
}

// The program's own trace and stderr leave the trace-only lines out unless --log debug asks.
TEST_F(LogTest, DriverWritesDebugLinesToTraceAndStderrOnlyWhenAsked) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ww-loglevel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    wwhost::GameHooks hooks;
    // Called from within runHeadless. It logs one debug line and one info line, so a run at Info
    // must show one of them and a run at Debug both.
    hooks.launch = [](int w, int h) {
        Director::get().setFrameSize({float(w), float(h)});
        Director::get().replaceScene(Scene::create());
        logDebug("6666");
        log("Phase No : %d", 2);
    };
    struct Run {
        LogLevel asked;
        std::vector<std::string> trace;  // level: text
        std::string err;
    };
    std::vector<Run> runs = {{LogLevel::Info, {}, {}}, {LogLevel::Debug, {}, {}}};
    for (Run& r : runs) {
        wwhost::Options o;
        o.headless = true;
        o.logLevel = r.asked;
        // Both runs use the same path, so the second has to replace the first one's trace, or its
        // expected two lines would not match.
        o.trace = (dir / "trace.jsonl").string();
        // Error is neither of the requested levels, so finding it again afterwards shows that the
        // run restored the threshold, and the lines that got through show that the run set its
        // own.
        setLogThreshold(LogLevel::Error);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(wwhost::runHeadless(o, hooks), 0);
        r.err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(logThreshold(), LogLevel::Error) << "the run leaves the threshold as it found it";
        std::ifstream in(o.trace);
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            // The trace may hold other kinds of events, which are skipped. A log event lacking its
            // level shows up as "?" in the comparison instead of throwing.
            if (e["kind"] == "log") r.trace.push_back(e.value("level", "?") + ": " + e.value("text", ""));
        }
    }
    fs::remove_all(dir);
    EXPECT_EQ(runs[0].trace, (std::vector<std::string>{"info: Phase No : 2"}));
    EXPECT_EQ(runs[0].err, "Phase No : 2\n");
    EXPECT_EQ(runs[1].trace, (std::vector<std::string>{"debug: 6666", "info: Phase No : 2"}));
    EXPECT_EQ(runs[1].err, "debug: 6666\nPhase No : 2\n");
}

}  // namespace
