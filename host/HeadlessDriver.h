// Runs the game without a window: fixed 1/60 s steps as fast as the machine allows, a script of
// touches and keys, a JSON-lines trace, screenshots and node dumps on request.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/Options.h"
#include "host/Script.h"

namespace wwhost {

// What the driver needs from the game and the render back end.
struct GameHooks {
    std::function<void(int width, int height)> launch;  // the device's start-up calls
    std::function<void()> background, foreground;
    // A host callback such as ("ScaleMyView", "90"); false when the name is unknown.
    std::function<bool(const std::string& name, const std::string& arg)> hostCallback;
    // Draws the running scene offscreen; `path` non-empty also writes it as PNG.
    std::function<bool(const std::string& path, std::string* why)> renderFrame;
    // Releases what the hooks made (the offscreen renderer); called once the scene is gone.
    std::function<void()> shutdown;
};

// A script written while it plays, after the script file's commands: `next` is asked for a command
// each time the previous one is done, with the simulated seconds so far, and false ends it.
// `observe` sees every trace event (log lines included) as it happens.
struct LiveScript {
    std::function<bool(double simSeconds, Command* next)> next;
    std::function<void(const nlohmann::json& event)> observe;
};

// Exit code: 0 normal end, 2 bad script, 1 internal failure. SIGINT and SIGTERM end the run early
// but cleanly: the frame under way finishes, the trace so far is written, the exit code is unchanged.
int runHeadless(const Options& o, const GameHooks& hooks, const LiveScript& live = {});

// One line of the JSON-lines trace, newline included. Invalid UTF-8 in a string becomes U+FFFD; it
// never throws.
std::string traceLine(const nlohmann::json& event);

// Frame times for --stats in a fixed log-scale histogram, so a run of any length keeps the same
// memory: 1 µs to 100 s, about 1.8 % apart; values outside go to the end buckets.
class TimingSummary {
public:
    static constexpr int kBuckets = 1024;
    void add(double ms);
    uint64_t count() const { return count_; }
    // The value below which a fraction `p` of the samples lie, within a bucket's width; 0 when empty.
    double percentile(double p) const;
    double max() const { return max_; }

private:
    std::array<uint64_t, kBuckets> buckets_{};
    uint64_t count_ = 0;
    double max_ = 0;
};

// The running scene's node tree as JSON (type, tag, image, position, ... children).
std::string dumpRunningScene();

}  // namespace wwhost
