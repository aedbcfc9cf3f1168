// The dress-up phase's costs: building the view (puppy, wardrobe, fifty items in five panels), a
// frame with every motion running, choosing an item, and the hat's two-finger step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"

using namespace ww;

namespace {

struct Opened {
    std::unique_ptr<Headless> h;
    PlayArea* area = nullptr;
    explicit Opened(int puppy) {
        resetGlobals();
        h = std::make_unique<Headless>(Size{1024, 768}, 1);
        classifyDevice({1024, 768});
        Director::get().setDesignResolution({1024, 768});
        files::setSearchPaths({WW_BUILD_ASSET_DIR});
        whichPhase = 1;
        characterSelected = puppy;
        Scene* s = Scene::create();
        area = PlayArea::create();
        s->addChild(area);
        h->runScene(s);
        h->step();
        area->unschedule(&PlayArea::setThinkPopup);
    }
    ~Opened() {
        area = nullptr;
        h.reset();
        TextureCache::get().removeAll();
        files::setSearchPaths({});
        resetGlobals();
    }
};

// The view alone, pictures already in the texture cache (as for the second visit of a session).
void BM_DressUpViewBuild(benchmark::State& state) {
    Opened o(int(state.range(0)));
    for (auto _ : state) {
        // A second view on the open play area, taken off again.
        DressUpActivity view(*o.area);
        view.build();
        DressUpActivityTestSeam seam(view);
        view.root()->removeFromParent();
        seam.state().wornGlasses->removeFromParent();
        seam.state().wornHat->removeFromParent();
    }
}
BENCHMARK(BM_DressUpViewBuild)->Arg(1)->Arg(2)->ArgName("puppy")->Unit(benchmark::kMicrosecond);

// One frame of the dress-up phase (timers, actions, a drawing walk with the null renderer), dressed.
void BM_DressUpFrame(benchmark::State& state) {
    Opened o(int(state.range(0)));
    for (int c = 0; c < DressUpState::kCategories; ++c) DressUpActivityTestSeam(o.area).choose(DressUpActivityTestSeam(o.area).state().wardrobeItems[c][2]);
    NullRenderer r;
    for (auto _ : state) {
        o.h->step();
        Director::get().drawScene(r);
    }
}
BENCHMARK(BM_DressUpFrame)->Arg(1)->Arg(2)->ArgName("puppy")->Unit(benchmark::kMicrosecond);

// Putting a dress on and taking it off again: sound, burst, praise, meter and picture swaps.
void BM_DressUpChooseItem(benchmark::State& state) {
    Opened o(1);
    MenuItem* item = DressUpActivityTestSeam(o.area).state().wardrobeItems[0][4];
    for (auto _ : state) {
        DressUpActivityTestSeam(o.area).choose(item);
        DressUpActivityTestSeam(o.area).choose(item);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DressUpChooseItem)->Unit(benchmark::kMicrosecond);

// A two-finger turn and pinch of the hat, one finger's move per event.
void BM_DressUpHatPinchStep(benchmark::State& state) {
    Opened o(2);
    DressUpActivityTestSeam(o.area).choose(DressUpActivityTestSeam(o.area).state().wardrobeItems[DressUpState::kHat - 1][0]);
    const Vec2 a = DressUpActivityTestSeam(o.area).state().wornHat->getPosition();
    o.h->down(1, a);
    o.h->down(2, a + Vec2(100, 0));
    o.h->step();
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        o.h->move(2, a + Vec2(100 + 20 * std::sin(t), 30 * std::cos(t)));
        Director::get().touchDispatcher().flush();
    }
}
BENCHMARK(BM_DressUpHatPinchStep)->Unit(benchmark::kMicrosecond);

}  // namespace
