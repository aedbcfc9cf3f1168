// The toy room: one frame of the ball in flight (the physics step, the sprite sync and the contact
// scan), and building the room's view with nothing in the texture cache.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/MyContactListener.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonData.h"

using namespace ww;

namespace {

bool setUpAssets(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(WW_BUILD_ASSET_DIR) + "/manifest.txt")) {
        state.SkipWithError("build the assets first (the toy room's pictures are generated)");
        return false;
    }
    files::setSearchPaths({WW_BUILD_ASSET_DIR});
    return true;
}

void launch(Size frame) {
    resetGlobals();
    classifyDevice(frame);
    Director::get().setDesignResolution(designSizeFor(frame));
    whichPhase = 4;
    characterSelected = 1;
}

void tearDown() {
    TextureCache::get().removeAll();
    SkeletonDataCache::get().removeAll();
    files::setSearchPaths({});
    resetGlobals();
}

// The per-frame step with a ball always in the air: it is thrown in again before it settles.
void BM_ToyRoomFrameWithTheBallInFlight(benchmark::State& state) {
    Headless h({1024, 768});
    if (!setUpAssets(state)) return;
    launch({1024, 768});
    Scene* s = Scene::create();
    PlayArea* room = PlayArea::create();
    s->addChild(room);
    h.runScene(s);
    h.step();
    ToysActivityTestSeam(room).launchBall(ToysActivityTestSeam(room).state().ballSprite);
    int frames = 0;
    for (auto _ : state) {
        // Thrown again every 4 s, while it still flies and bounces.
        if (++frames % 240 == 0) ToysActivityTestSeam(room).launchBall(ToysActivityTestSeam(room).state().ballSprite);
        room->activity(4).update(1.0f / 60);
    }
    benchmark::DoNotOptimize(ToysActivityTestSeam(room).state().ballSprite->getPosition());
    state.counters["contacts"] = double(ToysActivityTestSeam(room).state().contactListener->_contacts.size());
    tearDown();
}
BENCHMARK(BM_ToyRoomFrameWithTheBallInFlight)->Unit(benchmark::kMicrosecond);

// The whole frame of the toy room with the ball in flight: scheduler, actions, the other phases'
// idle timers and the puppies, for comparison with the step alone.
void BM_PlayAreaFrameInTheToyRoomWithTheBallInFlight(benchmark::State& state) {
    Headless h({1024, 768});
    if (!setUpAssets(state)) return;
    launch({1024, 768});
    Scene* s = Scene::create();
    PlayArea* room = PlayArea::create();
    s->addChild(room);
    h.runScene(s);
    h.step();
    ToysActivityTestSeam(room).launchBall(ToysActivityTestSeam(room).state().ballSprite);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 240 == 0) ToysActivityTestSeam(room).launchBall(ToysActivityTestSeam(room).state().ballSprite);
        h.step();
    }
    tearDown();
}
BENCHMARK(BM_PlayAreaFrameInTheToyRoomWithTheBallInFlight)->Unit(benchmark::kMicrosecond);

// Decodes the pixels of every picture under `n`, as their first frames on screen would.
size_t decodePictures(Node* n) {
    size_t bytes = 0;
    if (auto* sprite = dynamic_cast<Sprite*>(n))
        if (Texture* t = sprite->getTexture()) bytes += t->pixels().size();
    for (Node* c : n->getChildren()) bytes += decodePictures(c);
    return bytes;
}

// createPlayingView on a bare play area with an empty texture cache. cold:0 keeps the puppy's
// skeleton data cached (as every visit after the first); cold:1 loads it too; cold:2 also decodes
// every picture the view made, parked toys included, as their first frames on screen would.
void BM_BuildToyRoomViewWithColdTextures(benchmark::State& state) {
    const int cold = int(state.range(0));
    Headless h({1024, 768});
    if (!setUpAssets(state)) return;
    launch({1024, 768});
    if (cold == 0) {
        auto* warm = new PlayArea();
        {
            ToysActivity view(*warm);
            view.build();
        }
        warm->release();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextureCache::get().removeAll();
        if (cold >= 1) SkeletonDataCache::get().removeAll();
        auto* area = new PlayArea();
        state.ResumeTiming();
        auto view = std::make_unique<ToysActivity>(*area);
        view->build();
        if (cold >= 2) bytes = decodePictures(area);
        state.PauseTiming();
        area->release();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["decodedMB"] = double(bytes) / 1e6;
    tearDown();
}
BENCHMARK(BM_BuildToyRoomViewWithColdTextures)->ArgName("cold")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
