// Runs the game without a window: fixed 1/60 s steps as fast as the machine allows, a script of
// touches and keys, a JSON-lines trace, screenshots and node dumps on request.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/FrameStats.h"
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
    // Draws the running scene offscreen as --render does, filling `cost`; false without a renderer.
    // When unset, --render times renderFrame as a whole.
    std::function<bool(DrawCost* cost)> drawFrame;
    // The play-area activity on screen ("4 toys"), or null outside the play area; a static string.
    std::function<const char*()> activity;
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

// The running scene's node tree as JSON (type, tag, image, position, ... children).
std::string dumpRunningScene();

}  // namespace wwhost
