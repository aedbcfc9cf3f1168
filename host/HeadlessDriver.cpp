#include "host/HeadlessDriver.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/Script.h"

namespace wwhost {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kStep = 1.0 / 60.0;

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

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = size_t(p * double(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class TraceFile {
public:
    bool open(const std::string& path) {
        f_ = std::fopen(path.c_str(), "w");
        return f_ != nullptr;
    }
    void write(const json& e) {
        if (!f_) return;
        std::string s = e.dump() + "\n";
        std::fwrite(s.data(), 1, s.size(), f_);
    }
    ~TraceFile() {
        if (f_) std::fclose(f_);
    }

private:
    FILE* f_ = nullptr;
};

}  // namespace

std::string dumpRunningScene() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    return s ? dumpNode(s).dump(1) : "null";
}

int runHeadless(const Options& o, const GameHooks& hooks) {
    std::vector<Command> script;
    if (!o.script.empty()) {
        std::ifstream in(o.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "wigglewoof: cannot read the script \"%s\"\n", o.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string why;
        if (!parseScript(ss.str(), &script, &why)) {
            std::fprintf(stderr, "wigglewoof: %s: %s\n", o.script.c_str(), why.c_str());
            return 2;
        }
    }

    TraceFile traceFile;
    if (!o.trace.empty() && !traceFile.open(o.trace)) {
        std::fprintf(stderr, "wigglewoof: cannot write the trace \"%s\"\n", o.trace.c_str());
        return 2;
    }
    ww::trace::setSink([&](const json& e) { traceFile.write(e); });
    ww::setLogSink([&](const std::string& line, ww::LogLevel level) {
        std::fprintf(stderr, "%s\n", ww::logLinePrefixed(line, level).c_str());
        ww::trace::emit("log", {{"text", line}, {"level", ww::logLevelName(level)}});
    });

    ww::random::seed(o.seedGiven ? o.seed : 1);
    ww::device::Language lang = ww::device::Language::English;
    if (!o.deviceLanguage.empty()) ww::device::languageFromName(o.deviceLanguage, &lang);
    ww::device::setLanguage(lang);

    auto& director = ww::Director::get();
    std::vector<double> updateMs, drawMs;
    auto frame = [&]() -> bool {
        auto t0 = Clock::now();
        director.mainLoop(float(kStep));
        auto t1 = Clock::now();
        updateMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (o.render && hooks.renderFrame) {
            std::string why;
            hooks.renderFrame({}, &why);
            drawMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
        }
        return true;
    };
    // Simulated time advances even while the app is in the background and the loop is stopped.
    double simTime = 0;
    auto stepFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            simTime += kStep;
        }
    };
    auto advance = [&](double seconds) { stepFrames(int(seconds / kStep + 0.5)); };
    auto design = [&](float x, float y) { return ww::Vec2(x, y); };
    auto& touches = director.touchDispatcher();

    auto wallStart = Clock::now();
    int rc = 0;
    if (hooks.launch) hooks.launch(o.width, o.height);
    stepFrames(1);

    for (const Command& c : script) {
        using K = Command::Kind;
        switch (c.kind) {
            case K::Wait: advance(c.seconds); break;
            case K::Tap:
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
                int n = std::max(1, int(c.seconds / kStep + 0.5));
                for (int i = 1; i <= n; ++i) {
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
                if (!out) {
                    std::fprintf(stderr, "wigglewoof: line %d: cannot write \"%s\"\n", c.line, c.file.c_str());
                    rc = 1;
                }
                break;
            }
        }
        if (rc == 2) break;
    }
    if (o.until >= 0 && simTime < o.until) advance(o.until - simTime);
    double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();

    if (o.stats) {
        json s = {{"frames", updateMs.size()},
                  {"simulated_seconds", simTime},
                  {"wall_seconds", wall},
                  {"update_ms", {{"median", percentile(updateMs, 0.5)}, {"p99", percentile(updateMs, 0.99)}}},
                  {"draw_ms", {{"median", percentile(drawMs, 0.5)}, {"p99", percentile(drawMs, 0.99)}}},
                  {"peak_rss_kb", peakRssKb()},
                  {"textures", ww::TextureCache::get().count()},
                  {"texture_bytes", ww::TextureCache::get().decodedBytes()}};
        std::printf("%s\n", s.dump().c_str());
    }
    director.reset();
    ww::trace::setSink(nullptr);
    ww::setLogSink(nullptr);
    return rc;
}

}  // namespace wwhost
