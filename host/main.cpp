// The wigglewoof program: the game in a desktop window, or headless for tests and measurements.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/AssetPaths.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "host/Options.h"

int main(int argc, char** argv) {
    wwhost::Options o;
    std::string error;
    bool help = false;
    if (!wwhost::parseOptions(argc, argv, &o, &error, &help)) {
        std::fprintf(stderr, "wigglewoof: %s\n%s", error.c_str(), wwhost::usageText());
        return 2;
    }
    if (help) {
        std::printf("%s", wwhost::usageText());
        return 0;
    }
    if (!wwhost::setUpPaths(o.assets, o.dataDir, &error)) {
        std::fprintf(stderr, "wigglewoof: %s\n", error.c_str());
        return 1;
    }
    if (o.headless) {
        // Screenshots draw into an offscreen GL frame; no display is needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return wwhost::runHeadless(o, wwhost::gameHooks(o));
    }
    return wwhost::runWindow(o);
}
