// 10,000 live particles: one frame of simulation plus building and handing over the quads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"

namespace {

// Keeps a copy of every vertex, as a GPU back end would upload them, so nothing is skipped.
struct KeepingRenderer : ww::Renderer {
    // Reused from frame to frame: after the first large frame, assign overwrites the same storage,
    // so later iterations mostly pay for the copy rather than for allocation.
    std::vector<ww::Vertex> kept;
    void drawTriangles(ww::Texture*, ww::BlendFunc, const ww::Vertex* v, int n, const uint16_t*, int) override {
        kept.assign(v, v + n);
    }
    void pushClip(const ww::Rect&) override {}
    void popClip() override {}
};

// Builds the definition from text, with mode as the emitterType. The body carries both the gravity
// and the radius settings, so one text serves both runs.
std::shared_ptr<const ww::ParticleDefinition> definition(int mode) {
    std::string body =
        "<key>emitterType</key><integer>" + std::to_string(mode) +
        "</integer>"
        "<key>maxParticles</key><integer>10000</integer>"
        "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0.5</real>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>40</real>"
        "<key>speed</key><real>300</real><key>speedVariance</key><real>80</real>"
        "<key>gravityy</key><real>-400</real>"
        "<key>radialAcceleration</key><real>20</real><key>tangentialAcceleration</key><real>15</real>"
        "<key>maxRadius</key><real>200</real><key>minRadius</key><real>10</real>"
        "<key>rotatePerSecond</key><real>120</real>"
        "<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>8</real>"
        "<key>rotationStartVariance</key><real>180</real><key>rotationEnd</key><real>360</real>"
        "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>0</real>";
    auto def = std::make_shared<ww::ParticleDefinition>();
    std::string why;
    ww::parseParticleDefinition("<plist><dict>" + body + "</dict></plist>", "bench.plist", "", def.get(), &why);
    return def;
}

void BM_Particles10k(benchmark::State& state) {
    // A fixed seed makes each run start from the same random sequence, which keeps repetitions
    // comparable.
    ww::random::seed(1);
    ww::RefPtr<ww::ParticleSystem> p(ww::ParticleSystem::createWithDefinition(definition(int(state.range(0)))));
    p->setPosition(512, 100);
    p->setScale(1.5f);
    // Birth as fast as the pool allows, then hold the pool full.
    p->setEmissionRate(1e6f);
    // At a rate of 1e6, one step of 1/60 s asks for about 16,667 births, more than the 10,000
    // allowed. Ten steps last about 0.17 s, well under the shortest life of 1.5 s, so the first
    // particles are still alive when timing starts.
    for (int i = 0; i < 10; ++i) p->update(1.0f / 60);
    KeepingRenderer r;
    // Worked out once, since position and scale stay fixed during the loop.
    ww::AffineTransform world = p->nodeToParentTransform();
    for (auto _ : state) {
        p->update(1.0f / 60);
        p->draw(r, world);
        benchmark::DoNotOptimize(r.kept.data());
    }
    // Reported so that a reader can check how full the pool was when the timing ended.
    state.counters["particles"] = double(p->getParticleCount());
    // No Headless or frame loop runs here, so the pool is emptied by hand.
    ww::AutoreleasePool::drain();
}
BENCHMARK(BM_Particles10k)->Arg(0)->Arg(1)->ArgName("radius")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
