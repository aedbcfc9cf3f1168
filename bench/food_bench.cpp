// The eating canvas: one bite (the brush drawn into the full-window canvas with the erase blend)
// and what drawing the canvas adds to a frame, on the real eating view with its generated pictures.
// CPU time of building and submitting the draws; rasterising is the GPU's (here Mesa's) business.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"

using namespace ww;

namespace {

using Clock = std::chrono::steady_clock;

// The play area entered on the kitchen, curtain closed and the bowl of kibble on the plate.
struct Kitchen {
    std::unique_ptr<Headless> h;
    std::unique_ptr<GLRenderer> gl;
    PlayArea* area = nullptr;
    std::string error;

    Kitchen() {
        if (!std::filesystem::exists(std::string(WW_BUILD_ASSET_DIR) + "/manifest.txt")) {
            error = "build the assets first";
            return;
        }
        resetGlobals();
        h = std::make_unique<Headless>(Size{1024, 768});
        classifyDevice({1024, 768});
        Director::get().setDesignResolution({1024, 768});
        files::setSearchPaths({WW_BUILD_ASSET_DIR});
        gl = GLRenderer::createOffscreen({1024, 768});
        if (!gl) {
            error = "no GL renderer";
            return;
        }
        whichPhase = 5;
        characterSelected = 1;
        Scene* s = Scene::create();
        area = PlayArea::create();
        s->addChild(area);
        h->runScene(s);
        h->step();
        area->MenuAction(area->loadingClose);
        h->advance(1.5);
        FoodActivityTestSeam food(playtest::activityOf<FoodActivity>(area, 5));
        food.serve(food.state().foodButtons[0]);
        h->step();
    }
    FoodActivityTestSeam food() { return FoodActivityTestSeam(playtest::activityOf<FoodActivity>(area, 5)); }
    ~Kitchen() {
        area = nullptr;
        gl.reset();
        h.reset();
        TextureCache::get().removeAll();
        files::setSearchPaths({});
        resetGlobals();
    }
};

void BM_OneBiteIntoTheFullWindowCanvas(benchmark::State& state) {
    Kitchen k;
    if (!k.error.empty()) {
        state.SkipWithError(k.error.c_str());
        return;
    }
    FoodActivityTestSeam food = k.food();
    int i = 0;
    for (auto _ : state) {
        const Vec2 at(300 + float(i % 9) * 15, 260 + float(i / 9 % 7) * 12);
        auto t0 = Clock::now();
        food.biteCanvas(at);
        k.gl->flush();
        auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // Now and then a whole frame, so the queued bites are rasterised (untimed) and never pile up.
        if (++i % 32 == 0) {
            k.gl->beginFrame();
            k.gl->endFrame();
        }
    }
}
BENCHMARK(BM_OneBiteIntoTheFullWindowCanvas)->UseManualTime()->Iterations(2000)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What the canvas adds to every frame of the eating view: its one full-window quad, built and submitted.
void BM_CanvasDrawnIntoAFrame(benchmark::State& state) {
    Kitchen k;
    if (!k.error.empty()) {
        state.SkipWithError(k.error.c_str());
        return;
    }
    RenderTexture* canvas = k.food().state().plateCanvas;
    const AffineTransform world = canvas->getParent()->nodeToWorldTransform();
    for (auto _ : state) {
        k.gl->beginFrame();
        auto t0 = Clock::now();
        canvas->visit(*k.gl, world);
        k.gl->flush();
        auto t1 = Clock::now();
        k.gl->endFrame();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_CanvasDrawnIntoAFrame)->UseManualTime()->Iterations(1000)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
