// Building the whole play area, all five activity views at once, as entering it from the puppy
// selection does, with every cache cold: the views alone, then with the pictures its first frame
// draws decoded, then with every picture decoded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonData.h"

using namespace ww;

namespace {

void emptyCaches() {
    TextureCache::get().removeAll();
    SkeletonDataCache::get().removeAll();
    particles::purgeCache();
}

size_t countNodes(const Node* n) {
    size_t k = 1;
    for (const Node* c : n->getChildren()) k += countNodes(c);
    return k;
}

// Decodes each picture drawn, as a GL back end's first upload does, and draws nothing.
struct DecodingRenderer : Renderer {
    void drawTriangles(Texture* tex, BlendFunc, const Vertex*, int, const uint16_t*, int) override {
        if (tex) tex->pixels();
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// Decodes the pixels of every picture under `n`, parked and hidden views included.
size_t decodePictures(Node* n) {
    size_t bytes = 0;
    if (auto* sprite = dynamic_cast<Sprite*>(n))
        if (Texture* t = sprite->getTexture()) bytes += t->pixels().size();
    for (Node* c : n->getChildren()) bytes += decodePictures(c);
    return bytes;
}

// PlayArea::scene() on a tablet or the wide phone (`wide`), the golden puppy. decode:1 also draws
// the first frame, decoding what it shows; decode:2 decodes every picture the views made instead.
void BM_BuildPlayAreaWithColdCaches(benchmark::State& state) {
    const int decode = int(state.range(0));
    const Size frame = state.range(1) != 0 ? Size{1136, 640} : Size{1024, 768};
    Headless h(frame);
    if (!std::filesystem::exists(std::string(WW_BUILD_ASSET_DIR) + "/manifest.txt")) {
        state.SkipWithError("build the assets first (the play area's pictures are generated)");
        return;
    }
    files::setSearchPaths({WW_BUILD_ASSET_DIR});
    resetGlobals();
    classifyDevice(frame);
    Director::get().setDesignResolution(designSizeFor(frame));
    characterSelected = 1;
    whichPhase = 1;
    size_t bytes = 0, nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyCaches();
        state.ResumeTiming();
        Scene* s = PlayArea::scene();
        if (decode == 1) {
            DecodingRenderer r;
            s->visit(r, AffineTransform::identity());
            bytes = TextureCache::get().decodedBytes();
        } else if (decode == 2) {
            bytes = decodePictures(s);
        }
        state.PauseTiming();
        nodes = countNodes(s);
        // Released with the pool, as a scene that never ran is.
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    state.counters["decodedMB"] = double(bytes) / 1e6;
    emptyCaches();
    files::setSearchPaths({});
    resetGlobals();
}
BENCHMARK(BM_BuildPlayAreaWithColdCaches)
    ->ArgNames({"decode", "wide"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
