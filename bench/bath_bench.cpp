// The bath's hot paths: a shower move in its worst case (foam on, everything but the last bubble
// rinsed, so every marker's completion walk runs long), a sponge move over the puppy, and building
// the whole bath view with cold textures.
#include <benchmark/benchmark.h>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "Classes/SkeletonSprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace {

// A headless engine with the generated assets and a play area opened on the bath.
struct Bath {
    std::unique_ptr<ww::Headless> h;
    PlayArea* play = nullptr;

    explicit Bath(int puppy) {
        resetGlobals();
        h = std::make_unique<ww::Headless>(ww::Size{1024, 768}, 1);
        classifyDevice({1024, 768});
        ww::Director::get().setDesignResolution(designSizeFor({1024, 768}));
        ww::files::setSearchPaths({WW_BUILD_ASSET_DIR});
        whichPhase = 2;
        characterSelected = puppy;
        ww::Scene* s = ww::Scene::create();
        play = PlayArea::create();
        s->addChild(play);
        h->runScene(s);
        h->step();
        play->showLoadingNext = false;
        play->callPhase();
        h->step();
    }
    ~Bath() {
        h.reset();
        ww::TextureCache::get().removeAll();
        resetGlobals();
    }
};

void BM_ShowerMoveWorstCase(benchmark::State& state) {
    Bath bath(1);
    BathActivityTestSeam seam(bath.play);
    BathState& b = seam.state();
    b.anyBubble = true;
    b.bathTool = 2;
    b.toolPicked = true;
    b.showerSfxPlaying = true;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        b.bubbles[i]->setScale(i == 249 ? 1 : 0);
        b.bubbles[i]->setOpacity(i == 249 ? 255 : 0);
    }
    for (ww::Sprite* s : b.smallBubbles) {
        s->setScale(0);
        s->setOpacity(0);
    }
    // The spray over the middle of the puppy, away from marker 249.
    bath.play->touchPoint = {640, 360};
    for (auto _ : state) {
        seam.showerMove();
        b.bubbles[249]->setOpacity(255);
        b.dropState = -1;
    }
    benchmark::DoNotOptimize(b.bubbles[249]->getScaleX());
}
BENCHMARK(BM_ShowerMoveWorstCase)->Unit(benchmark::kMicrosecond);

void BM_SpongeMoveOverThePuppy(benchmark::State& state) {
    Bath bath(1);
    BathActivityTestSeam seam(bath.play);
    BathState& b = seam.state();
    b.bathTool = 1;
    b.toolPicked = true;
    // Marker 249 stays dry, so the foam never completes and every move scans for completion.
    b.dirtMarkers[249]->setPosition(5000, 5000);
    int k = 0;
    for (auto _ : state) {
        // Back and forth over the chest and the face, where the markers are densest.
        bath.play->touchPoint = ww::Vec2(440 + float(k % 40) * 2, 520);
        ++k;
        seam.spongeMove();
    }
    benchmark::DoNotOptimize(b.shampooDone);
}
BENCHMARK(BM_SpongeMoveOverThePuppy)->Unit(benchmark::kMicrosecond);

void BM_BuildBathViewColdTextures(benchmark::State& state) {
    Bath bath(2);
    for (auto _ : state) {
        state.PauseTiming();
        ww::TextureCache::get().removeAll();
        // A bare layer stands in for the play area: only the bath view is built on it.
        auto* area = new PlayArea();
        area->ww::Layer::init();
        state.ResumeTiming();
        BathActivity view(*area);
        view.build();
        state.PauseTiming();
        benchmark::DoNotOptimize(BathActivityTestSeam(view).state().dirtMarkers[249]);
        area->release();
        characterDog = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBathViewColdTextures)->Unit(benchmark::kMillisecond);

}  // namespace
