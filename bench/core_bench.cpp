// Frame costs of the engine core: actions, tree walks and touch dispatch at sizes a busy scene reaches.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

// Measures three parts of a frame separately: ticking actions, walking the node tree, and
// dispatching touches. Each benchmark creates its own Headless, fills a scene and passes it to
// runScene before the timed loop, so set-up stays out of the figures. The loop then calls one
// piece of the Director directly, which keeps the other work of a frame out of the result. The
// first two also report items processed, giving a cost per node.
void BM_TenThousandNodesWithOneActionEach(benchmark::State& state) {
    Headless h;
    auto* scene = Scene::create();
    for (int i = 0; i < 10000; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // The two moves cancel out, so a node is back where it began after 2 seconds, or 120
        // ticks. Repeating forever keeps 10,000 actions live however many iterations the library
        // picks.
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, {10, 0}), MoveBy::create(1.0f, {-10, 0})})));
    }
    h.runScene(scene);
    auto& am = Director::get().actionManager();
    for (auto _ : state) am.tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandNodesWithOneActionEach)->Unit(benchmark::kMicrosecond);

void BM_VisitTenThousandNodeTree(benchmark::State& state) {
    Headless h;
    auto* scene = Scene::create();
    // 100 branches of 100 leaves, transforms everywhere, as a crowded phase would have.
    for (int i = 0; i < 100; ++i) {
        Node* branch = Node::create();
        branch->setPosition(float(i), 2);
        branch->setRotation(float(i));
        scene->addChild(branch, i % 7);
        // Ninety-nine leaves and their branch make 100 nodes, so 100 branches give the 10,000 that
        // SetItemsProcessed counts.
        for (int j = 0; j < 99; ++j) {
            Node* leaf = Node::create();
            leaf->setScale(1.01f, 0.99f);
            leaf->setPosition(float(j), float(i));
            branch->addChild(leaf, j % 3);
        }
    }
    h.runScene(scene);
    NullRenderer r;
    for (auto _ : state) Director::get().drawScene(r);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_VisitTenThousandNodeTree)->Unit(benchmark::kMicrosecond);

struct Sink : Layer {
    bool onTouchBegan(Touch*) override { return false; }
    void onTouchesBegan(const std::vector<Touch*>& t) override { benchmark::DoNotOptimize(t.size()); }
};

void BM_TouchDispatchOverHundredHandlers(benchmark::State& state) {
    Headless h;
    auto* scene = Scene::create();
    for (int i = 0; i < 100; ++i) {
        auto* l = makeAutoreleased<Sink>();
        l->setTouchMode(i % 2 ? Layer::TouchMode::OneByOne : Layer::TouchMode::AllAtOnce);
        // Gives priorities -2 to 2, twenty layers each. As the mode alternates with i, each
        // priority holds ten layers of either mode.
        l->setTouchPriority(i % 5 - 2);
        l->setTouchEnabled(true);
        scene->addChild(l);
    }
    h.runScene(scene);
    auto& td = Director::get().touchDispatcher();
    Touch t(1, {100, 100});
    std::vector<Touch*> set{&t};
    for (auto _ : state) {
        // Began is paired with Ended so that no touch stays down into the next iteration; one
        // iteration is therefore two dispatches.
        td.dispatch(TouchPhase::Began, set);
        td.dispatch(TouchPhase::Ended, set);
    }
}
BENCHMARK(BM_TouchDispatchOverHundredHandlers)->Unit(benchmark::kMicrosecond);

}  // namespace
