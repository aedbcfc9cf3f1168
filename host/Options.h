// Command-line options of the wigglewoof program, for the window and for headless runs.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"

namespace wwhost {

struct Options {
    bool headless = false;
    int width = 1024, height = 768;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string deviceLanguage;  // engine language name, lower case; empty: headless english, window: locale
    std::string script, trace, assets;
    double until = -1;  // seconds of simulated time; < 0: until the script ends
    bool stats = false;  // headless: the summary at the end; window: a line at each scene's first frame
    bool render = false;
    // The lowest level that reaches stderr and the trace (--log); debug shows the trace-only lines.
    ww::LogLevel logLevel = ww::LogLevel::Info;
    // When the program started, for the window's --stats lines.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// Returns false with a message on a bad argument. `help` is set for --help.
bool parseOptions(int argc, char** argv, Options* o, std::string* error, bool* help);
const char* usageText();

}  // namespace wwhost
