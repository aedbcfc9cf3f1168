// The game in a browser page: the window host's turns driven by the browser's frames, the settings
// kept in the page's IndexedDB, the game's messages as panels of the page, a shared picture handed
// to the browser. The page (web/wigglewoof.js) mounts the storage and fetches the assets first.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "host/DesktopHost.h"
#include "host/FrameStats.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "host/Options.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data/";

std::unique_ptr<wwhost::WindowHost> host;
wwhost::FrameStats frameStats;
std::function<const char*()> activity;

// A recorded visit: touches queued before the step they were recorded at.
struct Input {
    uint64_t step = 0;
    std::string phase;
    int id = 0;
    float x = 0, y = 0;
    std::string name;  // of a picture
};
std::vector<Input> replay;
size_t replayNext = 0;

// Lines of the recorded visit, one JSON object each; false (with a log line) on a bad line.
bool loadReplay(const std::string& path) {
    auto text = ww::files::readFile(path);
    if (!text) {
        ww::logWarning("[web] no recorded visit at \"%s\"", path.c_str());
        return false;
    }
    std::string all(text->begin(), text->end());
    size_t at = 0;
    int line = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(at, end - at);
        at = end + 1;
        ++line;
        if (one.empty()) continue;
        auto j = nlohmann::json::parse(one, nullptr, false);
        if (!j.is_object() || !j.contains("f") || !j["f"].is_number_unsigned() || !j.contains("p") ||
            !j["p"].is_string()) {
            ww::logWarning("[web] recorded visit, line %d: not an input", line);
            replay.clear();
            return false;
        }
        Input in;
        in.step = j["f"].get<uint64_t>();
        in.phase = j["p"].get<std::string>();
        in.id = j.value("id", 0);
        in.x = j.value("x", 0.0f);
        in.y = j.value("y", 0.0f);
        in.name = j.value("name", "");
        replay.push_back(in);
    }
    ww::log("[web] playing a recorded visit of %zu inputs", replay.size());
    return true;
}

uint64_t stepsDone = 0;
// A picture is due after this many steps; the turn ends there so the frame shows exactly that step.
std::string shotDue;

void announceEnd() {
    if (replayNext == replay.size()) EM_ASM(console.log("[web] the recorded visit has been played"));
}

bool countStep(uint64_t step) {
    stepsDone = step + 1;
    return true;
}

// Lock step: the recorded touches come as the page's own touch events, sent by the browser's test
// in order; the window host holds them and each is handed to the game before the step it was
// recorded before. The game waits at a step whose touch has not come yet.
bool lockstep = false;
// Touches the browser cannot send (a move that moves nothing raises no event), queued as recorded.
std::vector<bool> asRecorded;
bool isTouch(const Input& in) { return in.phase == "down" || in.phase == "move" || in.phase == "up"; }

bool queueRecorded(uint64_t step) {
    stepsDone = step;
    if (!shotDue.empty()) return false;
    auto& touches = ww::Director::get().touchDispatcher();
    while (replayNext < replay.size() && replay[replayNext].step <= step) {
        const Input& in = replay[replayNext];
        if (lockstep && isTouch(in) && !asRecorded[replayNext]) {
            if (!host->releaseFinger()) return false;
            ++replayNext;
            announceEnd();
            continue;
        }
        if (in.phase == "shot") {
            ++replayNext;
            announceEnd();
            // A picture before the first step is skipped: nothing is drawn yet.
            if (in.step == step && step > 0) {
                shotDue = in.name;
                return false;
            }
            continue;
        }
        ++replayNext;
        ww::Vec2 at{in.x, in.y};
        if (in.phase == "down") touches.queueTouch(ww::TouchPhase::Began, in.id, at);
        else if (in.phase == "move") touches.queueTouch(ww::TouchPhase::Moved, in.id, at);
        else if (in.phase == "up") touches.queueTouch(ww::TouchPhase::Ended, in.id, at);
        else if (in.phase == "back") touches.queueBackKey();
        announceEnd();
    }
    stepsDone = step + 1;
    return true;
}

void logToConsole(const std::string& line, ww::LogLevel level) {
    std::string text = ww::logLinePrefixed(line, level);
    switch (level) {
        case ww::LogLevel::Debug: EM_ASM({ console.debug(UTF8ToString($0)); }, text.c_str()); break;
        case ww::LogLevel::Info: EM_ASM({ console.log(UTF8ToString($0)); }, text.c_str()); break;
        case ww::LogLevel::Warning: EM_ASM({ console.warn(UTF8ToString($0)); }, text.c_str()); break;
        case ww::LogLevel::Error: EM_ASM({ console.error(UTF8ToString($0)); }, text.c_str()); break;
    }
}

void showPanel(const std::string& message, const std::string& title) {
    EM_ASM({ wwPage.panel(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(), message.c_str());
}

// Offers the picture as a download (or to the Web Share API); returns the name it is offered under.
std::string offerPicture(const std::string& picture, std::string* error) {
    auto data = ww::files::readFile(picture);
    if (!data || data->empty()) {
        *error = "there is no picture to share yet";
        return {};
    }
    bool jpeg = data->size() > 2 && (*data)[0] == 0xFF && (*data)[1] == 0xD8;
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "Wiggle Woof %Y-%m-%d %H-%M-%S", &tm);
    std::string name = std::string(stamp) + (jpeg ? ".jpg" : ".png");
    EM_ASM({ wwPage.share(UTF8ToString($0), HEAPU8.slice($1, $1 + $2), UTF8ToString($3)); }, name.c_str(),
           data->data(), data->size(), jpeg ? "image/jpeg" : "image/png");
    return "your downloads, as \"" + name + "\"";
}

const char* sceneNow() {
    const ww::Scene* running = ww::Director::get().getRunningScene();
    if (auto* t = dynamic_cast<const ww::TransitionScene*>(running))
        return t->inScene() ? wwhost::sceneName(t->inScene()) : "TransitionScene";
    return running ? wwhost::sceneName(running) : nullptr;
}

void recordFrame(double updateMs, double drawMs) {
    if (!shotDue.empty()) {
        EM_ASM({ wwPage.shot(UTF8ToString($0), $1); }, shotDue.c_str(), double(stepsDone));
        shotDue.clear();
    }
    wwhost::FrameSample f;
    f.updateMs = updateMs;
    f.draw.submitMs = drawMs;
    f.drawn = true;
    f.wallMs = updateMs + drawMs;
    const ww::Scene* running = ww::Director::get().getRunningScene();
    const bool inTransition = dynamic_cast<const ww::TransitionScene*>(running) != nullptr;
    frameStats.add(sceneNow(), inTransition ? "transition" : (activity ? activity() : nullptr), f);
    const auto& cache = ww::TextureCache::get();
    frameStats.sample(0, cache.decodedBytes(), cache.gpuBytes(), 0, 0);
}

void frame() {
    if (host && !host->turn()) {
        emscripten_cancel_main_loop();
        host.reset();
        EM_ASM(wwPage.ended());
    }
}

}  // namespace

extern "C" {

// The back key: the page's Escape is SDL's, this is the browser's back gesture.
EMSCRIPTEN_KEEPALIVE void ww_web_back(void) {
    if (host) host->back();
}

// Steps of the game since the launch (1/60 s each): the browser's test paces its touches by them.
EMSCRIPTEN_KEEPALIVE double ww_web_steps(void) { return double(stepsDone); }

// Lock step: the index (in the recorded visit's lines) of the touch the game waits for, or -1.
EMSCRIPTEN_KEEPALIVE int ww_web_due(void) {
    if (!lockstep || replayNext >= replay.size()) return -1;
    const Input& in = replay[replayNext];
    return isTouch(in) && in.step <= stepsDone ? int(replayNext) : -1;
}

// Lock step: the touch at this index of the recorded visit is queued as recorded, not sent.
EMSCRIPTEN_KEEPALIVE void ww_web_as_recorded(int index) {
    if (index >= 0 && size_t(index) < asRecorded.size()) asRecorded[size_t(index)] = true;
}

// What is on screen: the scene, and in the play area the activity ("PlayArea 2 bath"); the page
// tags its frame times with it. A static text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ww_web_showing(void) {
    static std::string text;
    const char* scene = sceneNow();
    const char* act = activity ? activity() : nullptr;
    const bool inTransition = dynamic_cast<const ww::TransitionScene*>(ww::Director::get().getRunningScene()) != nullptr;
    text = scene ? scene : "";
    if (inTransition) text += " transition";
    else if (act) text += std::string(" ") + act;
    return text.c_str();
}

// The frame figures so far, per scene and activity, as JSON (the caller frees the text).
EMSCRIPTEN_KEEPALIVE char* ww_web_stats(void) {
    nlohmann::json j = {{"scenes", frameStats.toJson(1.0 / 60)},
                        {"texture_bytes", ww::TextureCache::get().decodedBytes()},
                        {"texture_gpu_bytes", ww::TextureCache::get().gpuBytes()}};
    return strdup(j.dump().c_str());
}

}  // extern "C"

int main(int argc, char** argv) {
    // The page's arguments: --locale ll_CC (the browser's language), --seed N, --stats, --replay FILE
    // [--speed STEPS_PER_FRAME] [--lockstep: its touches come as touch events], --no-sharing (the
    // share request only logged).
    std::string locale = "en", replayFile;
    int replaySpeed = 1;
    uint64_t seed = uint64_t(std::time(nullptr));
    bool stats = false, sharing = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--locale" && hasValue) locale = argv[++i];
        else if (a == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--replay" && hasValue) replayFile = argv[++i];
        else if (a == "--speed" && hasValue) replaySpeed = std::atoi(argv[++i]);
        else if (a == "--lockstep") lockstep = true;
        else if (a == "--stats") stats = true;
        else if (a == "--no-sharing") sharing = false;
        else std::fprintf(stderr, "wigglewoof: unknown page argument \"%s\" ignored\n", a.c_str());
    }

    ww::setLogSink(logToConsole);
    ww::trace::setSink([](const nlohmann::json& e) {
        nlohmann::json timed = e;
        timed["t"] = ww::Director::get().time();
        std::string line = wwhost::traceLine(timed);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        EM_ASM({ console.log("[trace] " + UTF8ToString($0)); }, line.c_str());
    });
    ww::random::seed(seed);
    ww::files::setWritablePath(kDataDir);
    // The settings reach IndexedDB as soon as they are written, not on a timer: a closed tab keeps them.
    ww::files::setWriteObserver([](const std::string& path) {
        if (path.rfind(kDataDir, 0) == 0) EM_ASM(wwPage.persist());
    });
    if (!replayFile.empty()) loadReplay(replayFile);

    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    wwhost::DesktopOptions d;
    // The page's shape is the device's: created at the canvas's size, the game picks its class from it.
    if (cssW >= 1 && cssH >= 1) d.window = {float(cssW), float(cssH)};
    d.dataDir = kDataDir;
    d.assetsDir = "/assets";
    // The window host reads the device's language from the locale, as on the desktop.
    setenv("LC_ALL", locale.c_str(), 1);
    d.stats = stats;
    d.showMessage = showPanel;
    d.share = offerPicture;
    d.replaying = !replay.empty();
    d.logShares = d.replaying || !sharing;
    d.beforeStep = d.replaying ? queueRecorded : countStep;
    lockstep = lockstep && d.replaying;
    d.holdFingers = lockstep;
    if (lockstep) d.drawIdleTurn = [] { return !shotDue.empty(); };
    asRecorded.assign(replay.size(), false);
    // A recorded visit may play faster than the clock: the game's steps are the same.
    if (d.replaying) d.stepsPerTurn = std::max(1, replaySpeed);
    d.onFrame = recordFrame;
    activity = wwhost::gameHooks(wwhost::Options{}).activity;

    host = std::make_unique<wwhost::WindowHost>(d);
    if (!host->start()) {
        ww::logError("[web] the game cannot start in this page (no WebGL?)");
        EM_ASM(wwPage.failed());
        host.reset();
        return 1;
    }
    // The browser calls each frame (requestAnimationFrame); main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
