// Runs the game without a window: fixed 1/60 s steps as fast as the machine allows, a script of
// touches and keys, a JSON-lines trace, screenshots and node dumps on request.
#pragma once
#include <functional>
#include <string>

#include "host/Options.h"

namespace wwhost {

// What the driver needs from the game and the render back end.
struct GameHooks {
    std::function<void(int width, int height)> launch;  // the device's start-up calls
    std::function<void()> background, foreground;
    // A host callback such as ("ScaleMyView", "90"); false when the name is unknown.
    std::function<bool(const std::string& name, const std::string& arg)> hostCallback;
    // Draws the running scene offscreen; `path` non-empty also writes it as PNG.
    std::function<bool(const std::string& path, std::string* why)> renderFrame;
};

// Exit code: 0 normal end, 2 bad script, 1 internal failure.
int runHeadless(const Options& o, const GameHooks& hooks);

// The running scene's node tree as JSON (type, tag, image, position, ... children).
std::string dumpRunningScene();

}  // namespace wwhost
