#include "host/GameHooks.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace wwhost {

GameHooks gameHooks(const Options&) {
    GameHooks h;
    h.launch = [](int w, int hgt) {
        auto& d = ww::Director::get();
        d.setFrameSize({float(w), float(hgt)});
        d.runWithScene(ww::Scene::create());
    };
    return h;
}

int runWindow(const Options&) {
    std::fprintf(stderr, "wigglewoof: the window host is not built yet\n");
    return 1;
}

}  // namespace wwhost
