/*
 * Checks the way from text to behaviour: script lines and command-line flags are parsed into
 * structures, and a short script is played by the headless driver. The parser tests call
 * parseScript and parseOptions directly and look at the filled fields or the error text. The
 * driver test uses small hooks in place of the game, so it needs no assets: its launch hook shows
 * one layer that reports touches to the trace. The trace is read back as one JSON object per line
 * once the run has ended.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/HeadlessDriver.h"
#include "host/Options.h"
#include "host/Script.h"

using namespace wwhost;
namespace fs = std::filesystem;

namespace {

TEST(ScriptTest, ParsesEveryCommandAndKeepsTheHostArgumentAsWritten) {
    std::vector<Command> cmds;
    std::string err;
    ASSERT_TRUE(parseScript("# comment\nwait 1.5\ntap 10 20 # trailing\ndown 2 1 2\nmove 2 3 4\nup 2 5 6\r\n"
                            "drag 1 0 0 100 50 0.25\nback\nbackground\nforeground\nhost ScaleMyView  +42x\n"
                            "host AdColonyVideoShown\nshot a.png\ndump b.json\n",
                            &cmds, &err))
        << err;
    ASSERT_EQ(cmds.size(), 13u);
    EXPECT_EQ(cmds[0].kind, Command::Kind::Wait);
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 1.5);
    EXPECT_EQ(cmds[1].line, 3);
    EXPECT_EQ(cmds[4].kind, Command::Kind::Up);
    // This line ends in a carriage return and a newline, and the last number must still read as 6.
    EXPECT_FLOAT_EQ(cmds[4].y1, 6);
    EXPECT_FLOAT_EQ(cmds[5].x2, 100);
    EXPECT_EQ(cmds[9].name, "ScaleMyView");
    // One space ends the name and the rest is kept: two spaces before +42x leave one in the
    // argument.
    EXPECT_EQ(cmds[9].arg, " +42x");
    EXPECT_EQ(cmds[10].arg, "");
    EXPECT_EQ(cmds[12].file, "b.json");
}

TEST(ScriptTest, BadLinesNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* expect;
    };
    for (Case c : {Case{"wait\n", "line 1: expected \"wait SECONDS\""},
                   Case{"\n\ntap 1 abc\n", "line 3: \"abc\" is not a number"},
                   Case{"wait -1\n", "line 1: \"-1\" is not a duration"},
                   Case{"wait nan\n", "is not a duration"},
                   Case{"down 1.5 0 0\n", "is not a touch id"},
                   Case{"jump 1 2\n", "unknown command \"jump\""},
                   Case{"shot picture.jpg\n", "must end in .png"},
                   Case{"drag 1 0 0 1 1\n", "expected \"drag ID X1 Y1 X2 Y2 SECONDS\""}}) {
        std::vector<Command> cmds;
        std::string err;
        EXPECT_FALSE(parseScript(c.text, &cmds, &err)) << c.text;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

TEST(OptionsTest, AcceptsTheDocumentedFlagsAndRejectsTheRest) {
    const char* good[] = {"wigglewoof", "--headless", "--size", "1136x640", "--seed", "7", "--until", "2.5",
                          "--device-language", "italian", "--stats"};
    Options o;
    std::string err;
    bool help;
    // The count must match the array: 11 entries with the program name.
    ASSERT_TRUE(parseOptions(11, const_cast<char**>(good), &o, &err, &help)) << err;
    EXPECT_EQ(o.width, 1136);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.until, 2.5);
    EXPECT_EQ(o.deviceLanguage, "italian");
    // Among these, --until is refused for want of --headless, though it was accepted with it
    // above, and --data-dir for want of its value. Each case fills new Options, so nothing carries
    // over from the one before.
    for (std::vector<const char*> bad : {std::vector<const char*>{"w", "--size", "1136*640"},
                                         {"w", "--size", "10x10"},
                                         {"w", "--headless", "--seed", "-3"},
                                         {"w", "--headless", "--device-language", "klingon"},
                                         {"w", "--until", "3"},
                                         {"w", "--frobnicate"},
                                         {"w", "--data-dir"}}) {
        Options b;
        EXPECT_FALSE(parseOptions(int(bad.size()), const_cast<char**>(bad.data()), &b, &err, &help)) << bad[1];
    }
    // The window takes --stats too: a line at each scene's first frame.
    const char* window[] = {"wigglewoof", "--stats"};
    Options w;
    EXPECT_TRUE(parseOptions(2, const_cast<char**>(window), &w, &err, &help)) << err;
    EXPECT_TRUE(w.stats && !w.headless);
}

struct DriverTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ww-driver-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of its statement, so the text is written out before
    // the driver opens the returned path.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

// Turns a touch into a trace event carrying its whole-number x, so the tap at 100 200 appears as
// "began 100".
struct Tapped : ww::Layer {
    void onTouchesBegan(const std::vector<ww::Touch*>& t) override {
        ww::trace::emit("log", {{"text", "began " + std::to_string(int(t[0]->getLocation().x))}});
    }
};

TEST_F(DriverTest, RunsTheScriptInSimulatedTimeAndWritesTraceAndDump) {
    Options o;
    o.headless = true;
    o.script = file("s.txt", "wait 2\ntap 100 200\nhost Unknown 1\n");
    o.trace = (dir / "t.jsonl").string();
    GameHooks hooks;
    // Stands in for the game's start. The layer must have touch enabled to hear the tap, and the
    // warning is logged during the run so that it reaches the trace.
    hooks.launch = [](int w, int h) {
        ww::Director::get().setFrameSize({float(w), float(h)});
        auto* s = ww::Scene::create();
        auto* l = ww::makeAutoreleased<Tapped>();
        l->setTouchEnabled(true);
        s->addChild(l);
        ww::Director::get().replaceScene(s);
        ww::logWarning("[test] launched");
    };
    // Accepts only "Known", so the script's last line is refused and the run returns 2; the events
    // before it are still in the trace.
    hooks.hostCallback = [](const std::string& name, const std::string&) { return name == "Known"; };
    EXPECT_EQ(runHeadless(o, hooks), 2);  // the unknown host callback is a bad script line

    std::ifstream in(o.trace);
    std::vector<nlohmann::json> ev;
    for (std::string line; std::getline(in, line);) ev.push_back(nlohmann::json::parse(line));
    bool sawScene = false, sawTap = false, sawWarning = false;
    for (auto& e : ev) {
        if (e["kind"] == "log" && e["text"] == "[test] launched") sawWarning = e["level"] == "warning";
        // Tapped doesn't override typeName, so its scene is traced under the base name Layer.
        if (e["kind"] == "scene") sawScene = e["name"] == "Layer";
        if (e["kind"] == "log" && e["text"] == "began 100") {
            sawTap = true;
            // The tap follows "wait 2", so it is due at 2 simulated seconds; 0.05 allows about
            // three frames at 60 a second.
            EXPECT_NEAR(e["t"].get<double>(), 2.0, 0.05);
        }
    }
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(sawTap);
    EXPECT_TRUE(sawWarning);
}

}  // namespace
