// One frame of a 40-bone skeleton: animation state update and apply, world transforms, and the
// vertices of 40 region attachments plus a weighted mesh, as the skeleton node draws them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

// Takes the finished vertices and only adds up how many came, so the timing covers building them
// and no GL work. The totals run over all iterations and have to be divided by their number.
class BuildOnlyRenderer : public Renderer {
public:
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int vc, const uint16_t*, int ic) override {
        vertices += vc;
        indices += ic;
        // Reading the last vertex keeps the compiler from dropping the work; an empty batch has
        // none to read.
        if (vc) benchmark::DoNotOptimize(v[vc - 1].pos.x);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    long vertices = 0, indices = 0;
};

constexpr int kBones = 40;

std::string rigJson() {
    std::string bones = R"({"name":"b0"})", slots, skin, timelines;
    for (int i = 1; i < kBones; ++i) {
        // A branching tree: each bone hangs off one of the earlier ones.
        int parent = (i - 1) / 2;
        // Parents have lower numbers than their children, so each is listed first. For i = 5 the
        // parent is b2, x is 10 + 5 = 15 and the rotation is 45 % 40 = 5.
        bones += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(parent) +
                 "\",\"x\":" + std::to_string(10 + i % 7) + ",\"rotation\":" + std::to_string(i * 9 % 40) + "}";
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i);
        slots += std::string(i ? "," : "") + "{\"name\":\"s" + n + "\",\"bone\":\"b" + n + "\",\"attachment\":\"r\"}";
        skin += std::string(i ? "," : "") + "\"s" + n + "\":{\"r\":{\"width\":16,\"height\":12,\"x\":4}}";
        std::string rot, tr, sc;
        // 25 keys at 1/12 s steps make a 2 s loop; on the rotations every third key starts a
        // bezier.
        for (int k = 0; k <= 24; ++k) {
            std::string t = std::to_string(k / 12.0);
            std::string c = k % 3 == 0 ? ",\"curve\":0.25,\"c2\":0,\"c3\":0.75,\"c4\":1" : "";
            rot += std::string(k ? "," : "") + "{\"time\":" + t + ",\"angle\":" + std::to_string(std::sin(k + i) * 20) + c + "}";
            tr += std::string(k ? "," : "") + "{\"time\":" + t + ",\"x\":" + std::to_string(std::cos(k) * 3) + ",\"y\":1}";
            sc += std::string(k ? "," : "") + "{\"time\":" + t + ",\"x\":1.05,\"y\":" + std::to_string(1 + 0.02 * (k % 4)) + "}";
        }
        timelines += std::string(i ? "," : "") + "\"b" + n + "\":{\"rotate\":[" + rot + "],\"translate\":[" + tr +
                     "],\"scale\":[" + sc + "]}";
    }
    // A weighted mesh over two bones, as skins with soft joints have.
    slots += R"(,{"name":"mesh","bone":"b0","attachment":"m"})";
    std::string uvs, tris, verts;
    for (int v = 0; v < 16; ++v) {
        uvs += std::string(v ? "," : "") + std::to_string((v % 4) / 3.0) + "," + std::to_string((v / 4) / 3.0);
        // Each vertex is a bone count, then bone index, x, y and weight for each bone, with
        // weights adding up to 1. Vertex 5 gives 2,1,4,4,0.5,2,1,2,0.5.
        verts += std::string(v ? "," : "") + "2,1," + std::to_string(v % 4 * 4) + "," + std::to_string(v / 4 * 4) +
                 ",0.5,2,1,2,0.5";
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Two triangles per grid cell: for x = 1, y = 1, a is 5 and they are 5,6,9 and 6,10,9.
            int a = y * 4 + x;
            tris += std::string(tris.empty() ? "" : ",") + std::to_string(a) + "," + std::to_string(a + 1) + "," +
                    std::to_string(a + 4) + "," + std::to_string(a + 1) + "," + std::to_string(a + 5) + "," +
                    std::to_string(a + 4);
        }
    // 12 of the 16 grid points lie on the outline, hence the hull.
    skin += ",\"mesh\":{\"m\":{\"type\":\"mesh\",\"path\":\"r\",\"uvs\":[" + uvs + "],\"triangles\":[" + tris +
            "],\"vertices\":[" + verts + "],\"hull\":12}}";
    return "{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[" + bones + "],\"slots\":[" + slots +
           "],\"skins\":[{\"name\":\"default\",\"attachments\":{" + skin + "}}],\"animations\":{\"walk\":{\"bones\":{" +
           timelines + "}}}}";
}

void BM_SkeletonFrame40Bones(benchmark::State& state) {
    // The region has to be called r, the name that the region attachments and the mesh path look
    // up.
    auto atlas = Atlas::parse("\nrig.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 16, 12\n", "bench.atlas");
    std::shared_ptr<const SkeletonData> data = SkeletonData::parse(rigJson(), std::move(atlas), 1, "bench.json");
    if (!data) {
        state.SkipWithError("the bench skeleton did not load");
        return;
    }
    auto* node = SkeletonAnimation::createWithData(data);
    // Held for the whole run; the release after the loop pairs with this.
    node->retain();
    // Looped, because the iterations run well past the 2 s of keys.
    node->setAnimation(0, "walk", true);
    BuildOnlyRenderer r;
    AffineTransform world{0.8f, 0, 0, 1, 300, 200};
    for (auto _ : state) {
        node->update(1.0f / 60);
        node->draw(r, world);
    }
    // With everything drawn this is 40 * 4 + 16 = 176.
    state.counters["vertices/frame"] = double(r.vertices) / double(state.iterations());
    node->release();
    AutoreleasePool::drain();
}
BENCHMARK(BM_SkeletonFrame40Bones)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
