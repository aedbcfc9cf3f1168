// Launch time of the desktop host: from the start of the program to the first frame presented, and
// to the first presented frame of the main screen (pictures decoded and uploaded on the way). Needs
// a display (scripts/peers.sh runs it under Xvfb). Prints one JSON line.
//   wwlaunch [--assets DIR]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/AssetPaths.h"
#include "host/DesktopHost.h"

namespace {

std::string sceneName() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    if (!s) return {};
    for (ww::Node* c : s->getChildren())
        if (dynamic_cast<ww::Layer*>(c)) return c->typeName();
    return s->typeName();
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    wwhost::DesktopOptions o;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], "--assets")) o.assetsDir = argv[i + 1];
    char dir[] = "/tmp/wwlaunch-XXXXXX";
    if (const char* d = mkdtemp(dir)) o.dataDir = d;
    double first = -1, main = -1;
    // Each turn starts right after the last turn's frame was presented.
    o.onTurn = [&](int turn) {
        if (turn == 1) first = ms();
        if (turn > 0 && main < 0 && sceneName() == "MainScreen") {
            main = ms();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (ms() > 20000) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    int rc = wwhost::runDesktop(o);
    std::printf("{\"first_frame_ms\":%.1f,\"main_screen_ms\":%.1f,\"splash_wait_ms\":500}\n", first, main);
    return rc == 0 && main > 0 ? 0 : 1;
}
