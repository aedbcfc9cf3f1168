/*
 * Plays the game in fixed simulated steps, driven by a parsed script and then by live commands.
 * Each command queues input or calls a hook, and those that need the game to react step frames
 * through the main loop. Stepping also draws, gathers statistics and looks for a stop signal
 * between frames. Log lines and trace events pass through sinks that refer to locals of the run,
 * so they are installed after the early exits and removed before it returns. Commands report
 * trouble through a shared exit code, where 2 ends the script and 1 lets it go on.
 */
#include "host/HeadlessDriver.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Heap.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "host/Script.h"

namespace wwhost {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The step handed to the game is the same however long a frame really takes, so a script's timing
// doesn't depend on the machine's speed.
constexpr double kStep = 1.0 / 60.0;

// Walks the tree depth first, keeping children in the order the node holds them. The "image" key
// is present only when the node names one.
json dumpNode(ww::Node* n) {
    ww::Color3B c = n->getColor();
    json j = {{"type", n->typeName()},
              {"tag", n->getTag()},
              {"position", {n->getPosition().x, n->getPosition().y}},
              {"anchor", {n->getAnchorPoint().x, n->getAnchorPoint().y}},
              {"scale", {n->getScaleX(), n->getScaleY()}},
              {"rotation", n->getRotation()},
              {"z", n->getZOrder()},
              {"opacity", n->getOpacity()},
              {"colour", {c.r, c.g, c.b}},
              {"visible", n->isVisible()}};
    std::string img = n->dumpImage();
    if (!img.empty()) j["image"] = img;
    json kids = json::array();
    for (ww::Node* k : n->getChildren()) kids.push_back(dumpNode(k));
    j["children"] = std::move(kids);
    return j;
}

size_t countNodes(const ww::Node* n) {
    size_t k = 1;
    for (const ww::Node* c : n->getChildren()) k += countNodes(c);
    return k;
}

// Peaks are sampled every few frames (and on every change of row): cheap enough for a run at full
// speed, and node counts and memory change over many frames, not one.
constexpr uint64_t kSampleEvery = 8;

class TraceFile {
public:
    bool open(const std::string& path) {
        f_ = std::fopen(path.c_str(), "w");
        return f_ != nullptr;
    }
    // Does nothing when no file is open, so the sink can call it whether or not --trace was given.
    void write(const json& e) {
        if (!f_) return;
        std::string s = traceLine(e);
        std::fwrite(s.data(), 1, s.size(), f_);
    }
    // Closing also flushes what stdio still has buffered, so the end of the trace reaches the file
    // here.
    ~TraceFile() {
        if (f_) std::fclose(f_);
    }

private:
    FILE* f_ = nullptr;
};

// SIGINT and SIGTERM while a run is under way: the loop sees the flag between frames and stops.
std::atomic<int> stopSignal{0};  // lock-free, so safe in a handler on any thread
// A signal handler may touch an atomic only if it is lock-free; a platform where it isn't fails to
// build.
static_assert(std::atomic<int>::is_always_lock_free);
extern "C" void onStopSignal(int sig) { stopSignal = sig; }

class StopSignals {
public:
    StopSignals() {
        // Cleared before the handlers go in, so a signal left over from an earlier run in this
        // process doesn't end this one.
        stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    // Gives back the handlers found at the start, so after the run a signal acts as it did before.
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy would put the old handlers back a second time, at the wrong moment.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

// 16 MiB, the most that is read from a script file.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;

}  // namespace

std::string traceLine(const json& e) {
    try {
        return e.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception&) {
        return json{{"t", ww::trace::clock()}, {"kind", "log"}, {"text", "(an event the trace cannot hold)"}}.dump() +
               "\n";
    }
}

std::string dumpRunningScene() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    return s ? dumpNode(s).dump(1, ' ', false, json::error_handler_t::replace) : "null";
}

// Reads the whole script and opens the trace before the game is launched, so a bad file returns 2
// with no sink, handler or scene to undo. From there on every path runs down to the teardown at
// the end.
int runHeadless(const Options& o, const GameHooks& hooks, const LiveScript& live) {
    ww::heap::keepForFrames();
    std::vector<Command> script;
    if (!o.script.empty()) {
        std::string why;
        auto text = ww::files::readStream(o.script, kMaxScriptBytes, &why);
        if (!text) {
            std::fprintf(stderr, "wigglewoof: cannot read the script \"%s\": %s\n", o.script.c_str(), why.c_str());
            return 2;
        }
        if (!parseScript(std::string(text->begin(), text->end()), &script, &why)) {
            std::fprintf(stderr, "wigglewoof: %s: %s\n", o.script.c_str(), why.c_str());
            return 2;
        }
    }

    TraceFile traceFile;
    if (!o.trace.empty() && !traceFile.open(o.trace)) {
        std::fprintf(stderr, "wigglewoof: cannot write the trace \"%s\"\n", o.trace.c_str());
        return 2;
    }
    // Captures locals by reference, so it must be removed before this function returns.
    ww::trace::setSink([&](const json& e) {
        traceFile.write(e);
        if (live.observe) live.observe(e);
    });
    const ww::LogLevel thresholdBefore = ww::logThreshold();
    ww::setLogThreshold(o.logLevel);
    // Each log line goes to stderr and also becomes a "log" event, which reaches the trace file
    // and the live observer through the sink above.
    ww::setLogSink([&](const std::string& line, ww::LogLevel level) {
        std::fprintf(stderr, "%s\n", ww::logLinePrefixed(line, level).c_str());
        ww::trace::emit("log", {{"text", line}, {"level", ww::logLevelName(level)}});
    });

    // Without --seed the seed is fixed, so repeated runs start from the same random state.
    ww::random::seed(o.seedGiven ? o.seed : 1);
    ww::device::Language lang = ww::device::Language::English;
    if (!o.deviceLanguage.empty()) ww::device::languageFromName(o.deviceLanguage, &lang);
    ww::device::setLanguage(lang);

    auto& director = ww::Director::get();
    StopSignals signals;
    bool stopped = false;
    TimingSummary updateMs, drawMs;
    FrameStats perScene;
    uint64_t frameNo = 0;
    const char* lastScene = nullptr;
    const char* lastActivity = nullptr;
    // Runs one step, draws it if asked, and files the figures under the scene that is running
    // afterwards.
    auto frame = [&]() -> bool {
        FrameSample f;
        auto w0 = Clock::now();
        double c0 = o.stats ? threadCpuMs() : 0;
        const long faults0 = o.stats ? ww::heap::minorFaults() : 0;
        director.mainLoop(float(kStep));
        auto t1 = Clock::now();
        // CPU time with --stats, else wall time, so that runs without statistics skip the extra
        // clock calls.
        f.updateMs = o.stats ? threadCpuMs() - c0 : std::chrono::duration<double, std::milli>(t1 - w0).count();
        updateMs.add(f.updateMs);
        // drawFrame splits the cost into its parts. The fallback draws with an empty path, which
        // writes no picture, and its whole wall time counts as submit time.
        if (o.render && hooks.drawFrame) {
            f.drawn = hooks.drawFrame(&f.draw);
            if (f.drawn) drawMs.add(f.draw.submitMs);
        } else if (o.render && hooks.renderFrame) {
            std::string why;
            f.drawn = hooks.renderFrame({}, &why);
            f.draw.submitMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
            drawMs.add(f.draw.submitMs);
        }
        if (!o.stats) return true;
        // The row is the scene on screen once the frame is done; a transition counts for the scene it leads to.
        const ww::Scene* running = director.getRunningScene();
        const char* scene = nullptr;
        const char* activity = hooks.activity ? hooks.activity() : nullptr;
        if (auto* t = dynamic_cast<const ww::TransitionScene*>(running)) {
            scene = t->inScene() ? sceneName(t->inScene()) : "TransitionScene";
            activity = "transition";
        } else if (running) {
            scene = sceneName(running);
        }
        f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
        f.pageFaults = ww::heap::minorFaults() - faults0;
        perScene.add(scene, activity, f);
        // Samples frames 0, 8, 16 and so on. The names are compared as pointers: equal text at
        // another address costs one extra sample and nothing else.
        if (frameNo++ % kSampleEvery == 0 || scene != lastScene || activity != lastActivity) {
            size_t nodes = 0;
            // Both scenes are alive during a transition, so both are counted; either may be null.
            if (auto* t = dynamic_cast<const ww::TransitionScene*>(running)) {
                if (t->inScene()) nodes += countNodes(t->inScene());
                if (t->outScene()) nodes += countNodes(t->outScene());
            } else if (running) {
                nodes = countNodes(running);
            }
            const auto& cache = ww::TextureCache::get();
            perScene.sample(nodes, cache.decodedBytes(), cache.gpuBytes(), currentRssKb(), peakRssKb());
        }
        lastScene = scene;
        lastActivity = activity;
        return true;
    };
    // Simulated time advances even while the app is in the background and the loop is stopped.
    double simTime = 0;
    // The signal is checked before each frame, and once `stopped` is set later calls do nothing,
    // so a command cut short in the middle runs out without stepping.
    auto stepFrames = [&](int n) {
        for (int i = 0; i < n && !stopped; ++i) {
            if (int sig = stopSignal.load()) {
                stopped = true;
                ww::log("[headless] %s: ending the run at %.3f s", sig == SIGINT ? "SIGINT" : "SIGTERM", simTime);
                break;
            }
            frame();
            simTime += kStep;
        }
    };
    // Rounds to whole frames: 0.1 s is 6 frames, 0.01 s is 1, and 0.005 s is none.
    auto advance = [&](double seconds) { stepFrames(int(seconds / kStep + 0.5)); };
    auto design = [&](float x, float y) { return ww::Vec2(x, y); };
    auto& touches = director.touchDispatcher();

    auto wallStart = Clock::now();
    int rc = 0;
    if (hooks.launch) hooks.launch(o.width, o.height);
    // One frame runs before the first command, so input never meets a scene that hasn't been
    // stepped.
    stepFrames(1);

    // Input commands step a frame after queueing, so the game handles each before the next
    // arrives. Shot and Dump step none and show the state the last frame left.
    auto execute = [&](const Command& c) {
        using K = Command::Kind;
        switch (c.kind) {
            case K::Wait: advance(c.seconds); break;
            case K::Tap:
                // Press and release fall in separate frames, so a tap takes two. It uses touch id
                // 1, which a script holding that id down with another command has to keep in mind.
                touches.queueTouch(ww::TouchPhase::Began, 1, design(c.x1, c.y1));
                stepFrames(1);
                touches.queueTouch(ww::TouchPhase::Ended, 1, design(c.x1, c.y1));
                stepFrames(1);
                break;
            case K::Down: touches.queueTouch(ww::TouchPhase::Began, c.id, design(c.x1, c.y1)); stepFrames(1); break;
            case K::Move: touches.queueTouch(ww::TouchPhase::Moved, c.id, design(c.x1, c.y1)); stepFrames(1); break;
            case K::Up: touches.queueTouch(ww::TouchPhase::Ended, c.id, design(c.x1, c.y1)); stepFrames(1); break;
            case K::Drag: {
                touches.queueTouch(ww::TouchPhase::Began, c.id, design(c.x1, c.y1));
                stepFrames(1);
                // At least one Move is sent, even for zero seconds. A drag of 0.5 s sends 30,
                // which with press and release makes 32 frames.
                int n = std::max(1, int(c.seconds / kStep + 0.5));
                for (int i = 1; i <= n; ++i) {
                    // Reaches exactly 1 on the last pass, so the final Move is at the end point.
                    float t = float(i) / float(n);
                    touches.queueTouch(ww::TouchPhase::Moved, c.id,
                                       design(c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t));
                    stepFrames(1);
                }
                touches.queueTouch(ww::TouchPhase::Ended, c.id, design(c.x2, c.y2));
                stepFrames(1);
                break;
            }
            case K::Back: touches.queueBackKey(); stepFrames(1); break;
            case K::Background:
                if (hooks.background) hooks.background();
                stepFrames(1);
                break;
            case K::Foreground:
                if (hooks.foreground) hooks.foreground();
                stepFrames(1);
                break;
            case K::Host:
                if (!hooks.hostCallback || !hooks.hostCallback(c.name, c.arg)) {
                    std::fprintf(stderr, "wigglewoof: %s: line %d: unknown host callback \"%s\"\n", o.script.c_str(),
                                 c.line, c.name.c_str());
                    // 2 stops the script after this command, while a failed screenshot or dump
                    // sets 1 and the script goes on.
                    rc = 2;
                }
                stepFrames(1);
                break;
            case K::Shot: {
                std::string why = "no renderer";
                if (!hooks.renderFrame || !hooks.renderFrame(c.file, &why)) {
                    std::fprintf(stderr, "wigglewoof: line %d: cannot take the screenshot \"%s\": %s\n", c.line,
                                 c.file.c_str(), why.c_str());
                    rc = 1;
                }
                break;
            }
            case K::Dump: {
                std::ofstream out(c.file, std::ios::binary);
                out << dumpRunningScene() << "\n";
                // A file that could not be opened shows up here too, since writing to a failed
                // stream leaves it failed.
                if (!out) {
                    std::fprintf(stderr, "wigglewoof: line %d: cannot write \"%s\"\n", c.line, c.file.c_str());
                    rc = 1;
                }
                break;
            }
        }
    };
    for (const Command& c : script) {
        execute(c);
        if (rc == 2 || stopped) break;
    }
    // A fresh Command for each request keeps fields of the previous one from leaking into the
    // next.
    if (live.next)
        for (Command c; rc != 2 && !stopped && live.next(simTime, &c); c = Command{}) execute(c);
    // --until counts from the start of the run, commands included: after a script of 2 s, --until
    // 5 adds 3 s, or 180 frames.
    if (!stopped && o.until >= 0 && simTime < o.until) advance(o.until - simTime);
    double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();

    if (o.stats) {
        json s = {{"frames", updateMs.count()},
                  {"simulated_seconds", simTime},
                  {"wall_seconds", wall},
                  {"update_ms", {{"median", updateMs.percentile(0.5)}, {"p99", updateMs.percentile(0.99)}}},
                  {"draw_ms", {{"median", drawMs.percentile(0.5)}, {"p99", drawMs.percentile(0.99)}}},
                  {"peak_rss_kb", peakRssKb()},
                  {"textures", ww::TextureCache::get().count()},
                  {"texture_bytes", ww::TextureCache::get().decodedBytes()},
                  {"texture_gpu_bytes", ww::TextureCache::get().gpuBytes()},
                  {"scenes", perScene.toJson(kStep)}};
        // Statistics go to stdout as one line while messages go to stderr, so the two can be
        // separated.
        std::printf("%s\n", s.dump().c_str());
    }
    // Teardown in order: the scene and its render textures, then the renderer they drew through.
    director.reset();
    if (hooks.shutdown) hooks.shutdown();
    // Removed only after the teardown, so that what it logs still reaches the trace.
    ww::trace::setSink(nullptr);
    ww::setLogSink(nullptr);
    ww::setLogThreshold(thresholdBefore);
    return rc;
}

}  // namespace wwhost
