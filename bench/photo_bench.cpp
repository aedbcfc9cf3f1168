// The studio's two pictures through the GL renderer: the camera's 1024 x 768 picture of the puppy
// and the 320 x 500 magazine cover, each drawn, read back, encoded as PNG and written.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"

using namespace ww;

namespace {

// The studio of puppy 1 shown, its curtain closed, the puppy posing; null when assets or GL are missing.
struct Studio {
    std::unique_ptr<Headless> h;
    std::unique_ptr<GLRenderer> gl;
    PlayArea* area = nullptr;

    bool open(benchmark::State& state) {
        resetGlobals();
        h = std::make_unique<Headless>(Size{1024, 768});
        classifyDevice({1024, 768});
        Director::get().setDesignResolution({1024, 768});
        files::setSearchPaths({WW_BUILD_ASSET_DIR});
        if (!files::exists("phase3_camera.png")) {
            state.SkipWithError("the generated assets were not built");
            return false;
        }
        gl = GLRenderer::createOffscreen({1024, 768});
        if (!gl) {
            state.SkipWithError("no GL renderer");
            return false;
        }
        whichPhase = 3;
        characterSelected = 1;
        Scene* s = Scene::create();
        area = PlayArea::create();
        s->addChild(area);
        h->runScene(s);
        h->step();
        area->MenuAction(area->loadingClose);
        h->advance(3);
        area->touchPoint = PhotoActivityTestSeam(area).state().cameraHitArea->getPosition();
        return true;
    }
    ~Studio() {
        area = nullptr;
        gl.reset();
        h.reset();
        TextureCache::get().removeAll();
        resetGlobals();
    }
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The whole camera step: flash, cache emptied, the picture drawn, read back, encoded, written and
// loaded again for the cover.
void BM_CameraTapToSavedPicture(benchmark::State& state) {
    Studio st;
    if (!st.open(state)) return;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PhotoActivityTestSeam(st.area).cameraStep();
        state.SetIterationTime(since(t0));
        PhotoActivityTestSeam(st.area).closePreview(false);
        st.h->step();
    }
}
BENCHMARK(BM_CameraTapToSavedPicture)->UseManualTime()->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Only the picture's own work: draw the studio's root into 1024 x 768, read back, encode as PNG.
void BM_PuppyPictureCaptureReadbackEncode(benchmark::State& state) {
    Studio st;
    if (!st.open(state)) return;
    PhotoActivityTestSeam(st.area).state().sceneryLayer->setVisible(false);
    std::vector<uint8_t> png;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RenderTexture* rt = RenderTexture::create(1024, 768);
        rt->drawNode(st.area->activity(3).root());
        std::vector<uint8_t> px = rt->readPixels();
        encodeImage(px.data(), 1024, 768, ImageFormat::PNG, &png, nullptr);
        state.SetIterationTime(since(t0));
        st.h->step();  // the render texture goes with the frame's pool
    }
    state.counters["png_kB"] = double(png.size()) / 1024;
}
BENCHMARK(BM_PuppyPictureCaptureReadbackEncode)->UseManualTime()->Iterations(40)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The download: the cover drawn into 320 x 500 from the whole play area, read back, encoded,
// written and handed to the share sheet.
void BM_DownloadCoverToSavedPicture(benchmark::State& state) {
    Studio st;
    if (!st.open(state)) return;
    for (auto _ : state) {
        PhotoActivityTestSeam(st.area).cameraStep();
        PhotoActivityTestSeam(st.area).openPreview();
        st.h->step();
        // The preview has been on screen, its pictures uploaded, before anyone can tap download.
        st.gl->beginFrame();
        Director::get().drawScene(*st.gl);
        st.gl->endFrame();
        auto t0 = std::chrono::steady_clock::now();
        PhotoActivityTestSeam(st.area).download();
        state.SetIterationTime(since(t0));
        st.area->progressBar->setPercentage(0);
        st.h->step();
    }
}
BENCHMARK(BM_DownloadCoverToSavedPicture)->UseManualTime()->Iterations(40)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
