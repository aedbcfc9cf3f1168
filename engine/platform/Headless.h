// A deterministic, windowless run of the engine: fixed 1/60 s steps, silent audio, a null renderer,
// and every sound, host call, log line and setting recorded. Used by the tests and the headless driver.
// Debug lines are recorded too (the log threshold is debug while a Headless lives), so a test can
// assert on the trace-only lines that the program itself hides unless asked.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Types.h"

namespace ww {

class Scene;
class Renderer;

class Headless {
public:
    static constexpr double kStep = 1.0 / 60.0;

    // Sets up the engine for a frame of `frame` pixels; the design size starts equal to it.
    explicit Headless(Size frame = {1024, 768}, uint64_t seed = 1);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Also print log lines to stderr (the driver does, tests don't).
    void setEcho(bool on) { echo_ = on; }
    // Draw each frame through this renderer (screenshots, --render); null draws nothing.
    void setRenderer(Renderer* r);

    void runScene(Scene* s);
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` more simulated time has passed.
    void advance(double seconds);
    double now() const;

    // Input in design units (origin bottom left), delivered at the start of the next frame.
    void down(int id, Vec2 at);
    void move(int id, Vec2 at);
    void up(int id, Vec2 at);
    // Down, one frame, up.
    void tap(Vec2 at);
    void back();

    // Told of every input as it is queued, with the number of steps run before it ("f"), so the run
    // can be played again step for step elsewhere (the browser's test). Null: none.
    void setInputRecorder(std::function<void(const nlohmann::json& input)> fn) { recorder_ = std::move(fn); }
    // Tells the recorder that a picture is taken now, after the steps run so far.
    void notePicture(const std::string& name);

    const std::vector<nlohmann::json>& events() const { return events_; }
    std::vector<nlohmann::json> events(const std::string& kind) const;
    // How many events of this kind have the field equal to the value, and their simulated times.
    int count(const std::string& kind, const std::string& field, const std::string& value) const;
    std::vector<double> times(const std::string& kind, const std::string& field, const std::string& value) const;
    const std::vector<std::string>& logLines() const { return logs_; }
    // The level of each of logLines(), in the same order.
    const std::vector<LogLevel>& logLevels() const { return logLevels_; }
    // The lines logged at level warning or error (debug and info are not problems).
    std::vector<std::string> problems() const;
    bool logged(const std::string& text) const;
    void clearRecords();

    // A fresh temporary data directory for settings and written pictures.
    const std::string& dataDir() const { return dataDir_; }

private:
    std::vector<nlohmann::json> events_;
    std::vector<std::string> logs_;
    std::vector<LogLevel> logLevels_;
    std::string dataDir_;
    bool echo_ = false;
    LogLevel thresholdBefore_ = LogLevel::Info;
    std::function<void(const nlohmann::json&)> recorder_;
    void record(const char* phase, int id, Vec2 at);
};

}  // namespace ww
