#include "host/GameHooks.h"

#include <cstdio>
#include <memory>

#include "engine/render/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace wwhost {

namespace {
// Made on the first screenshot (or with --render), so runs that draw nothing never start GL.
std::unique_ptr<ww::GLRenderer>& offscreen() {
    static std::unique_ptr<ww::GLRenderer> r;
    return r;
}
}  // namespace

GameHooks gameHooks(const Options&) {
    GameHooks h;
    h.launch = [](int w, int hgt) {
        auto& d = ww::Director::get();
        d.setFrameSize({float(w), float(hgt)});
        d.runWithScene(ww::Scene::create());
    };
    h.renderFrame = [](const std::string& path, std::string* why) {
        auto& r = offscreen();
        if (!r) r = ww::GLRenderer::createOffscreen(ww::Director::get().getFrameSize());
        if (!r) {
            *why = "no GL renderer (see the log)";
            return false;
        }
        if (!path.empty()) {
            if (ww::captureScreenshot(*r, path)) return true;
            *why = "see the log";
            return false;
        }
        r->beginFrame();
        ww::Director::get().drawScene(*r);
        r->endFrame();
        return true;
    };
    return h;
}

int runWindow(const Options&) {
    std::fprintf(stderr, "wigglewoof: the window host is not built yet\n");
    return 1;
}

}  // namespace wwhost
