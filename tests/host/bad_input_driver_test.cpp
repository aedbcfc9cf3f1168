// Bad input, driver side: teardown at exit after drawing, signals during a
// rendered run, invalid UTF-8 in the trace, scripts that are folders or hold odd numbers, and the
// bounded --stats summary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "host/Options.h"
#include "host/Script.h"

using namespace wwhost;
namespace fs = std::filesystem;

namespace {

bool haveAssets() { return fs::exists(fs::path(WW_BUILD_ASSET_DIR) / "manifest.txt"); }

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<nlohmann::json> readTrace(const fs::path& p) {
    std::vector<nlohmann::json> ev;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(e.is_discarded()) << line;
        ev.push_back(e);
    }
    return ev;
}

// The program, run as a child with its output in files; `whileRunning` gets its pid once started.
struct Child {
    int status = -1;
    bool timedOut = false;
    std::string out, err;
};

Child runProgram(const fs::path& dir, const std::vector<std::string>& args, double timeoutSeconds,
                 const std::function<void(pid_t)>& whileRunning = nullptr) {
    Child c;
    fs::path outFile = dir / "child.out", errFile = dir / "child.err";
    pid_t pid = ::fork();
    if (pid == 0) {
        int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        std::string program = WW_PROGRAM;
        argv.push_back(program.data());
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (whileRunning) whileRunning(pid);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (::waitpid(pid, &c.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            c.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &c.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    c.out = readText(outFile);
    c.err = readText(errFile);
    return c;
}

int exitCode(const Child& c) { return WIFEXITED(c.status) ? WEXITSTATUS(c.status) : 128 + WTERMSIG(c.status); }

struct BadDriverTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ww-bad-driver-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

// A scene of one layer, instead of the whole game.
void launchPlainScene(int w, int h) {
    ww::Director::get().setFrameSize({float(w), float(h)});
    auto* s = ww::Scene::create();
    s->addChild(ww::Layer::create());
    ww::Director::get().replaceScene(s);
}

// Item 1: after a frame is drawn, the program exits cleanly (under AddressSanitizer too: the
// renderers are released in order before exit, not by static destructors).
TEST_F(BadDriverTest, ProgramThatDrewAFrameExitsCleanly) {
    if (!haveAssets()) GTEST_SKIP() << "assets not generated";
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string script;
    } cases[] = {
        {"a screenshot", {}, "wait 0.2\nshot " + (dir / "shot.png").string() + "\n"},
        {"--render", {"--render", "--until", "0.3"}, "wait 0.1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--script",
                                         file("script.txt", c.script)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Child r = runProgram(dir, args, 120);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(exitCode(r), 0) << r.err;
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// Item 1: the driver releases the offscreen renderer it drew through before it returns.
TEST_F(BadDriverTest, DriverReleasesTheOffscreenRendererBeforeReturning) {
    Options o;
    o.headless = true;
    o.width = 64;
    o.height = 48;
    o.script = file("s.txt", "wait 0.1\nshot " + (dir / "a.png").string() + "\n");
    GameHooks hooks = gameHooks(o);
    hooks.launch = launchPlainScene;
    int rc = runHeadless(o, hooks);
    if (!fs::exists(dir / "a.png")) GTEST_SKIP() << "no GL renderer here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ww::GLRenderer::current(), nullptr);
}

// Item 7: SIGTERM or SIGINT during a rendered (or plain) run ends it cleanly: exit code 0 and the
// trace so far written, with a line saying why it ended.
TEST_F(BadDriverTest, SignalsEndAHeadlessRunCleanly) {
    if (!haveAssets()) GTEST_SKIP() << "assets not generated";
    struct Case {
        int sig;
        bool render;
        const char* said;
    } cases[] = {{SIGTERM, true, "SIGTERM"}, {SIGINT, true, "SIGINT"}, {SIGTERM, false, "SIGTERM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.said) + (c.render ? " with --render" : ""));
        fs::path trace = dir / "trace.jsonl";
        std::vector<std::string> args = {"--headless", "--until", "86400", "--trace", trace.string(),
                                         "--data-dir", (dir / "data").string()};
        if (c.render) args.push_back("--render");
        Child r = runProgram(dir, args, 60, [&](pid_t pid) {
            // Signalled once the run is under way (it has made its first frame and more).
            for (int i = 0; i < 400 && (!fs::exists(trace) || fs::file_size(trace) == 0); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, c.sig);
        });
        EXPECT_FALSE(r.timedOut) << "the run ignored the signal";
        EXPECT_EQ(exitCode(r), 0) << r.err;
        auto ev = readTrace(trace);
        ASSERT_FALSE(ev.empty());
        bool said = false;
        for (auto& e : ev)
            said = said || (e["kind"] == "log" && e["text"].get<std::string>().find(std::string("[headless] ") + c.said) == 0);
        EXPECT_TRUE(said);
        EXPECT_LT(ev.back()["t"].get<double>(), 86400);
    }
}

// Item 4: log lines with invalid UTF-8 (a data folder or a page name with a byte 0xFF) go into the
// trace with the bad bytes replaced; the run goes on to its normal end.
TEST_F(BadDriverTest, InvalidUtf8InTheTraceIsReplacedNotThrown) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;  // as the trace holds it
    } cases[] = {
        {"byte 0xFF", "data dir /tmp/\xff/x", "data dir /tmp/\xEF\xBF\xBD/x"},
        {"cut sequence", "page \xC3", "page \xEF\xBF\xBD"},
        {"overlong slash", "a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"surrogate", "s\xED\xA0\x80", "s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"valid stays", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    Options o;
    o.headless = true;
    o.trace = (dir / "t.jsonl").string();
    o.until = 0.1;
    GameHooks hooks;
    hooks.launch = [&](int w, int h) {
        launchPlainScene(w, h);
        for (const auto& c : cases) {
            ww::log("%s", c.text.c_str());
            ww::trace::emit("file", {{"path", c.text}});
        }
    };
    int rc = -1;
    EXPECT_NO_THROW(rc = runHeadless(o, hooks));
    EXPECT_EQ(rc, 0);
    auto ev = readTrace(o.trace);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool logged = false, filed = false;
        for (auto& e : ev) {
            logged = logged || (e["kind"] == "log" && e["text"] == c.written);
            filed = filed || (e["kind"] == "file" && e["path"] == c.written);
        }
        EXPECT_TRUE(logged);
        EXPECT_TRUE(filed);
        EXPECT_NO_THROW(traceLine({{"kind", "log"}, {"text", c.text}}));
    }
}

// Item 11: a script that is a folder (or missing) is a bad argument, exit 2 with a message.
TEST_F(BadDriverTest, ScriptThatIsAFolderIsRefused) {
    fs::create_directories(dir / "folder");
    struct Case {
        std::string script;
        const char* message;
    } cases[] = {{(dir / "folder").string(), "it is a directory"}, {(dir / "missing.txt").string(), "No such file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Options o;
        o.headless = true;
        o.script = c.script;
        GameHooks hooks;
        hooks.launch = launchPlainScene;
        ::testing::internal::CaptureStderr();
        int rc = runHeadless(o, hooks);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2);
        EXPECT_NE(err.find("cannot read the script \"" + c.script + "\": " + c.message), std::string::npos) << err;
    }
}

// Item 11: numbers beyond the float range are refused, tiny ones are numbers, a byte-order mark
// at the start is skipped.
TEST(BadScriptTest, NumbersAndByteOrderMarks) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // null: parses
        float x;            // the first command's x when it parses
    } cases[] = {
        {"beyond float", "tap 1e39 1e39\n", "line 1: \"1e39\" is out of range", 0},
        {"beyond float, negative", "tap 0 -3.5e38\n", "\"-3.5e38\" is out of range", 0},
        {"beyond double", "down 1 1e400 0\n", "\"1e400\" is out of range", 0},
        {"infinity", "tap inf 0\n", "\"inf\" is out of range", 0},
        {"not a number", "tap nan 0\n", "\"nan\" is not a number", 0},
        {"largest float", "tap 3.4e38 0\n", nullptr, 3.4e38f},
        {"tiny", "tap 1e-320 1e-320\n", nullptr, 0},
        {"tiny wait", "wait 1e-320\n", nullptr, 0},
        {"byte-order mark", "\xEF\xBB\xBFtap 5 6\n", nullptr, 5},
        {"byte-order mark, then a bad line", "\xEF\xBB\xBFjump\n", "line 1: unknown command \"jump\"", 0},
        {"a mark later is no mark", "wait 1\n\xEF\xBB\xBFwait 1\n", "line 2: unknown command \"\xEF\xBB\xBFwait\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Command> cmds;
        std::string err;
        bool ok = parseScript(c.text, &cmds, &err);
        EXPECT_EQ(ok, c.error == nullptr) << err;
        if (c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        } else {
            ASSERT_FALSE(cmds.empty());
            EXPECT_FLOAT_EQ(cmds[0].x1, c.x);
            EXPECT_TRUE(std::isfinite(cmds[0].x1) && std::isfinite(cmds[0].y1));
        }
    }
}

// Item 11: --stats keeps a fixed-size summary, whatever the run's length, and its percentiles stay
// within a bucket of the exact ones.
TEST(BadStatsTest, TimingSummaryIsBoundedAndAccurate) {
    static_assert(sizeof(TimingSummary) <= 16 * 1024, "a fixed histogram, not a list of frames");
    struct Case {
        const char* name;
        std::function<double(int)> sample;
        double median, p99;
    } cases[] = {
        {"uniform 1 to 3 ms", [](int i) { return 1 + 2 * (i % 1000) / 999.0; }, 2.0, 2.98},
        {"constant 0.05 ms", [](int) { return 0.05; }, 0.05, 0.05},
        {"slow frames", [](int i) { return i % 50 == 0 ? 500.0 : 8.0; }, 8.0, 500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimingSummary s;
        for (int i = 0; i < 2000000; ++i) s.add(c.sample(i));
        EXPECT_EQ(s.count(), 2000000u);
        EXPECT_NEAR(s.percentile(0.5), c.median, c.median * 0.02);
        EXPECT_NEAR(s.percentile(0.99), c.p99, c.p99 * 0.02);
    }
    TimingSummary empty;
    EXPECT_EQ(empty.percentile(0.5), 0);
    TimingSummary odd;
    for (double v : {-1.0, 0.0, 1e-9, 1e9, std::nan(""), HUGE_VAL}) odd.add(v);
    EXPECT_EQ(odd.count(), 6u);
    EXPECT_LE(odd.percentile(0.5), 1e9);
}

TEST_F(BadDriverTest, StatsOfARunCountEveryFrame) {
    Options o;
    o.headless = true;
    o.stats = true;
    o.until = 60;
    GameHooks hooks;
    hooks.launch = launchPlainScene;
    ::testing::internal::CaptureStdout();
    int rc = runHeadless(o, hooks);
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    auto s = nlohmann::json::parse(out);
    EXPECT_EQ(s["frames"], 3600);  // 60 s of 1/60 s frames
    EXPECT_GE(s["update_ms"]["p99"].get<double>(), s["update_ms"]["median"].get<double>());
    EXPECT_EQ(s["draw_ms"]["median"], 0);
}

}  // namespace

namespace {

// A leak-checked run that draws: the GL driver's own allocations are told apart by its library's
// name (the suppressions of the soak), so the run is clean, while one of ours would still fail it.
TEST_F(BadDriverTest, ALeakCheckedRunThatDrawsReportsNoLeaks) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a leak check needs the AddressSanitizer build (scripts/test.sh --sanitize)";
#endif
    if (!haveAssets()) GTEST_SKIP() << "no generated assets in this build";
    const char* keepAsan = std::getenv("ASAN_OPTIONS");
    const char* keepLsan = std::getenv("LSAN_OPTIONS");
    const std::string asan = keepAsan ? keepAsan : "", lsan = keepLsan ? keepLsan : "";
    ::setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
    ::setenv("LSAN_OPTIONS", ("suppressions=" + std::string(WW_SOURCE_DIR) + "/tools/soak/soak-lsan-mesa.supp:print_suppressions=0").c_str(), 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    Child c = runProgram(dir, {"--headless", "--render", "--until", "3", "--data-dir", dir.string()}, 240);
    if (keepAsan) ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    if (keepLsan) ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    else ::unsetenv("LSAN_OPTIONS");
    EXPECT_FALSE(c.timedOut);
    EXPECT_EQ(exitCode(c), 0) << c.err.substr(c.err.size() > 4000 ? c.err.size() - 4000 : 0);
    EXPECT_EQ(c.err.find("LeakSanitizer"), std::string::npos);
}

}  // namespace
