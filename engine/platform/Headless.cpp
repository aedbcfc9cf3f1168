/*
 * Drives the Director frame by frame from code and keeps what happens for later queries. The
 * constructor routes trace events and log lines into vectors, and the destructor unhooks them
 * again. Touches and the back key are queued with the Director's dispatcher, frames pass only when
 * a step is run, and the queries search the collected events and lines. The Director, the sinks
 * and the audio backend are shared by the whole process, so two live instances would disturb each
 * other.
 */
#include "engine/platform/Headless.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace ww {

Headless::Headless(Size frame, uint64_t seed) {
    auto& d = Director::get();
    d.reset();
    d.setFrameSize(frame);
    d.setDesignResolution(frame);
    d.setRenderer(nullptr);
    random::seed(seed);
    audio::setBackend(std::make_unique<SilentAudio>());
    audio::reset();
    trace::setSink([this](const nlohmann::json& e) { events_.push_back(e); });
    thresholdBefore_ = logThreshold();
    setLogThreshold(LogLevel::Debug);
    // Set after the trace sink, because each line is also emitted as a "log" event. Text and level
    // are pushed together, so one index serves both vectors.
    setLogSink([this](const std::string& line, LogLevel level) {
        logs_.push_back(line);
        logLevels_.push_back(level);
        trace::emit("log", {{"text", line}, {"level", logLevelName(level)}});
        if (echo_) std::fprintf(stderr, "%s\n", logLinePrefixed(line, level).c_str());
    });
    char tmpl[] = "/tmp/wigglewoof-test-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    dataDir_ = dir ? dir : "/tmp";
    files::setWritablePath(dataDir_);
    settings::open(dataDir_ + "/settings.json");
}

// The Director is reset and the pool drained while the sinks are still set, so lines logged during
// teardown land in living vectors. The sinks capture `this` and must be gone before the members
// are.
Headless::~Headless() {
    auto& d = Director::get();
    d.reset();
    d.setRenderer(nullptr);
    AutoreleasePool::drain();
    settings::close();
    trace::setSink(nullptr);
    setLogSink(nullptr);
    setLogThreshold(thresholdBefore_);
    audio::setBackend(nullptr);
    host::clearMethods();
    std::error_code ec;
    // If mkdtemp failed, dataDir_ is plain "/tmp", which this prefix test keeps from being
    // deleted.
    if (dataDir_.rfind("/tmp/wigglewoof-test-", 0) == 0) std::filesystem::remove_all(dataDir_, ec);
}

void Headless::setRenderer(Renderer* r) { Director::get().setRenderer(r); }

void Headless::runScene(Scene* s) {
    Director::get().replaceScene(s);
    step();
}

void Headless::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::get().mainLoop(float(kStep));
}

void Headless::advance(double seconds) {
    // Rounds to the nearest whole frame: 2.6 steps' worth of time runs 3 frames, 0.4 runs none.
    int frames = int(seconds / kStep + 0.5);
    step(frames);
}

double Headless::now() const { return Director::get().time(); }

void Headless::record(const char* phase, int id, Vec2 at) {
    if (!recorder_) return;
    nlohmann::json j = {{"f", std::llround(now() / kStep)}, {"p", phase}};
    // Id 0 means no touch, as back() passes it, so id and position are left out.
    if (id) j.update({{"id", id}, {"x", at.x}, {"y", at.y}});
    recorder_(j);
}

void Headless::notePicture(const std::string& name) {
    if (recorder_) recorder_({{"f", std::llround(now() / kStep)}, {"p", "shot"}, {"name", name}});
}

void Headless::down(int id, Vec2 at) {
    record("down", id, at);
    Director::get().touchDispatcher().queueTouch(TouchPhase::Began, id, at);
}
void Headless::move(int id, Vec2 at) {
    record("move", id, at);
    Director::get().touchDispatcher().queueTouch(TouchPhase::Moved, id, at);
}
void Headless::up(int id, Vec2 at) {
    record("up", id, at);
    Director::get().touchDispatcher().queueTouch(TouchPhase::Ended, id, at);
}

// Press and release are queued one frame apart, and the clock is two frames further on return.
void Headless::tap(Vec2 at) {
    down(1, at);
    step();
    up(1, at);
    step();
}

void Headless::back() {
    record("back", 0, {});
    Director::get().touchDispatcher().queueBackKey();
    step();
}

std::vector<nlohmann::json> Headless::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events_)
        if (e.value("kind", "") == kind) out.push_back(e);
    return out;
}

int Headless::count(const std::string& kind, const std::string& field, const std::string& value) const {
    return int(times(kind, field, value).size());
}

std::vector<double> Headless::times(const std::string& kind, const std::string& field,
                                    const std::string& value) const {
    std::vector<double> out;
    // A missing field reads as "", so an empty `value` also matches events without it. The field
    // must hold a string in events of this kind, since value() throws on another type.
    for (auto& e : events_)
        if (e.value("kind", "") == kind && e.value(field, "") == value) out.push_back(e.value("t", 0.0));
    return out;
}

std::vector<std::string> Headless::problems() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < logs_.size(); ++i)
        if (logLevels_[i] >= LogLevel::Warning) out.push_back(logs_[i]);
    return out;
}

bool Headless::logged(const std::string& text) const {
    for (auto& l : logs_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Headless::clearRecords() {
    events_.clear();
    logs_.clear();
    logLevels_.clear();
}

}  // namespace ww
