#include "host/GameHooks.h"

#include <algorithm>
#include <memory>

#include "Classes/playarea/PlayArea.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/DesktopHost.h"
#include "host/EntryPoints.h"

namespace wwhost {

namespace {

// The play area's activity on screen: the phase whose root layer is shown.
const char* playAreaActivity() {
    static const char* const kNames[5] = {"1 dress-up", "2 bath", "3 photo", "4 toys", "5 food"};
    ww::Scene* s = ww::Director::get().getRunningScene();
    if (!s) return nullptr;
    for (ww::Node* c : s->getChildren()) {
        auto* area = dynamic_cast<PlayArea*>(c);
        if (!area) continue;
        for (int n = 1; n <= 5; ++n)
            if (isPhaseShown(area->activity(n).root())) return kNames[n - 1];
        return "none";
    }
    return nullptr;
}

}  // namespace

GameHooks gameHooks(const Options&) {
    GameHooks h;
    // The hooks own the offscreen renderer, made on the first screenshot (or with --render) so runs
    // that draw nothing never start GL. The driver releases it through `shutdown` once the scene is
    // gone; the last copy of the hooks releases it otherwise. Never a static: it would outlive the
    // engine state it unregisters from at exit.
    auto offscreen = std::make_shared<std::unique_ptr<ww::GLRenderer>>();
    // The same calls a device's host makes.
    h.launch = [](int w, int hgt) {
        ww_host_library_load(nullptr);
        ww_host_renderer_init(w, hgt);
    };
    h.background = [] { ww_host_did_enter_background(); };
    h.foreground = [] { ww_host_will_enter_foreground(); };
    h.hostCallback = [](const std::string& name, const std::string& arg) { return hostCallback(name, arg); };
    h.shutdown = [offscreen] { offscreen->reset(); };
    h.activity = playAreaActivity;
    h.drawFrame = [offscreen](DrawCost* cost) {
        auto& r = *offscreen;
        if (!r) r = ww::GLRenderer::createOffscreen(ww::Director::get().getFrameSize());
        if (!r) return false;
        // Ours: the walk and the triangles gathered. endFrame then makes the GL calls (the driver's
        // vertex stage runs on this thread) and waits while Mesa's other threads rasterise.
        double t0 = threadCpuMs();
        r->beginFrame();
        ww::Director::get().drawScene(*r);
        const double t1 = threadCpuMs(), p1 = processCpuMs();
        cost->submitMs = t1 - t0;
        r->endFrame();
        const double t2 = threadCpuMs(), p2 = processCpuMs();
        cost->glMs = t2 - t1;
        cost->rasterMs = std::max(0.0, (p2 - p1) - (t2 - t1));
        return true;
    };
    h.renderFrame = [offscreen](const std::string& path, std::string* why) {
        auto& r = *offscreen;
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

int runWindow(const Options& o) {
    ww::setLogThreshold(o.logLevel);
    DesktopOptions d;
    d.window = {float(o.width), float(o.height)};
    d.dataDir = o.dataDir;
    d.assetsDir = o.assets;
    d.deviceLanguage = o.deviceLanguage;
    d.stats = o.stats;
    d.launched = o.launched;
    return runDesktop(d);
}

}  // namespace wwhost
