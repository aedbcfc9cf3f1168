// How a frame's cost grows with the work: live nodes (each moving, each drawn) and puppy
// skeletons. Both should grow linearly; a jump between sizes points at a quadratic path.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

// Builds every vertex as a real frame would, then drops it: the GL side is measured elsewhere.
class CountingRenderer : public Renderer {
public:
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int vc, const uint16_t*, int) override {
        vertices += uint64_t(vc);
        if (vc) benchmark::DoNotOptimize(v[vc - 1].pos.x);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    uint64_t vertices = 0;
};

bool useGeneratedAssets() {
    if (!std::filesystem::exists(std::string(WW_BUILD_ASSET_DIR) + "/manifest.txt")) return false;
    files::setSearchPaths({WW_BUILD_ASSET_DIR});
    return true;
}

// Runs `scene` one frame per iteration and reports the cost per item under `counter`.
void runFrames(benchmark::State& state, Headless& h, Scene* scene, const char* counter, int items) {
    h.runScene(scene);
    h.step();
    CountingRenderer r;
    for (auto _ : state) {
        h.step();
        Director::get().drawScene(r);
    }
    state.counters[counter] = benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.counters["vertices/frame"] = double(r.vertices) / double(state.iterations());
    TextureCache::get().removeAll();
    files::setSearchPaths({});
}

// One whole frame: scheduler, actions, then the tree drawn into a renderer that only counts.
void BM_FrameAgainstLiveNodes(benchmark::State& state) {
    const int count = int(state.range(0));
    Headless h;
    const bool art = useGeneratedAssets();
    auto* scene = Scene::create();
    // Sprites in groups of 100 under moving parents, as the bath's bubbles and markers are.
    for (int g = 0; g < count / 100; ++g) {
        Node* group = Node::create();
        group->setPosition(float(g % 10) * 90, float(g / 10 % 8) * 90);
        group->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        scene->addChild(group);
        for (int i = 0; i < 100; ++i) {
            Node* n = art ? static_cast<Node*>(Sprite::create("Think_item1.png")) : Node::create();
            n->setPosition(float(i % 10) * 8, float(i / 10) * 8);
            if (i % 4 == 0)
                n->runAction(RepeatForever::create(
                    Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)})));
            group->addChild(n);
        }
    }
    runFrames(state, h, scene, "ns/node", count);
}
BENCHMARK(BM_FrameAgainstLiveNodes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Puppies idling side by side: animation, world transforms and vertices, every frame.
void BM_FrameAgainstPuppySkeletons(benchmark::State& state) {
    const int count = int(state.range(0));
    Headless h;
    if (!useGeneratedAssets()) {
        state.SkipWithError("build the assets first (the puppies are generated)");
        return;
    }
    auto* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i % 2 + 1);
        SkeletonAnimation* puppy = SkeletonAnimation::create("dog_" + n + ".json", "dog_" + n + ".atlas", 0.5f);
        if (!puppy) {
            state.SkipWithError("the puppy skeleton did not load");
            return;
        }
        puppy->setPosition(float(i % 4) * 250 + 120, float(i / 4) * 180 + 100);
        puppy->setAnimation(0, "idle", true);
        scene->addChild(puppy);
    }
    runFrames(state, h, scene, "ns/puppy", count);
}
BENCHMARK(BM_FrameAgainstPuppySkeletons)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
