// CPU cost of a busy frame through the GL renderer: 2,000 sprites walked, transformed, batched and
// handed to SDL. Rasterising is the GPU's (here Mesa's) business and is timed apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

constexpr int kSprites = 2000;

Texture* picture(uint8_t shade) {
    std::vector<uint8_t> px(64 * 64 * 4, shade);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = uint8_t(i % 255);
    return Texture::createFromPixels(64, 64, std::move(px));
}

// `pictures` textures, in runs of kSprites / pictures sprites each, so a frame takes that many batches.
Scene* crowd(int pictures) {
    std::vector<Texture*> tex;
    for (int i = 0; i < pictures; ++i) tex.push_back(picture(uint8_t(40 + 20 * i)));
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(tex[size_t(i * pictures / kSprites)]);
        s->setPosition(float((i * 37) % 1024), float((i * 53) % 768));
        s->setRotation(float(i % 360));
        s->setScale(0.5f + float(i % 7) * 0.1f);
        s->setOpacity(uint8_t(128 + i % 128));
        layer->addChild(s);
    }
    return scene;
}

void BM_TwoThousandSpritesBuildAndSubmit(benchmark::State& state) {
    Headless h({1024, 768});
    auto gl = GLRenderer::createOffscreen({1024, 768});
    if (!gl) {
        state.SkipWithError("no GL renderer");
        return;
    }
    h.runScene(crowd(int(state.range(0))));
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        gl->beginFrame();
        Director::get().drawScene(*gl);
        gl->flush();
        auto t1 = std::chrono::steady_clock::now();
        gl->endFrame();  // rasterising, untimed
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["batches"] = double(gl->stats().batches);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
// Each frame is also rasterised (untimed) in software, so a fixed count keeps the run short.
BENCHMARK(BM_TwoThousandSpritesBuildAndSubmit)->Arg(1)->Arg(8)->UseManualTime()->Iterations(300)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The queue step alone: 2,000 sprites moved and turned every frame (so every transform is made
// afresh), then walked, transformed and gathered for GL. The GL calls are untimed, and the frame
// goes to a target of one pixel that the whole design maps onto, so rasterising costs next to
// nothing and the run fits under callgrind (--toggle-collect='ww::Director::drawScene*').
void BM_TwoThousandSpritesQueue(benchmark::State& state) {
    Headless h({1024, 768});
    auto gl = GLRenderer::createOffscreen({1024, 768});
    if (!gl) {
        state.SkipWithError("no GL renderer");
        return;
    }
    Scene* scene = crowd(8);
    h.runScene(scene);
    RefPtr<Texture> pixel(Texture::createFromPixels(1, 1, {}));
    if (!gl->makeTarget(pixel.get())) {
        state.SkipWithError("no render target");
        return;
    }
    const std::vector<Node*>& sprites = scene->getChildren().front()->getChildren();
    int f = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(std::fmod(float(i * 37) + float(f) * float(1 + i % 5), 1024.0f),
                                    std::fmod(float(i * 53) + float(f) * float(1 + i % 3), 768.0f));
            sprites[i]->setRotation(std::fmod(float(i + 2 * size_t(f)), 360.0f));
        }
        ++f;
        gl->beginFrame();
        gl->pushTarget(pixel.get(), {1.0f / 1024, 1.0f / 768});
        auto t0 = std::chrono::steady_clock::now();
        Director::get().drawScene(*gl);
        auto t1 = std::chrono::steady_clock::now();
        gl->popTarget();  // the GL calls, untimed
        gl->endFrame();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["batches"] = double(gl->stats().batches);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_TwoThousandSpritesQueue)->UseManualTime()->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_TwoThousandSpritesWholeFrame(benchmark::State& state) {
    Headless h({1024, 768});
    auto gl = GLRenderer::createOffscreen({1024, 768});
    if (!gl) {
        state.SkipWithError("no GL renderer");
        return;
    }
    h.runScene(crowd(8));
    for (auto _ : state) {
        gl->beginFrame();
        Director::get().drawScene(*gl);
        gl->endFrame();
        auto px = gl->readPixels();  // waits for the rasteriser
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_TwoThousandSpritesWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
