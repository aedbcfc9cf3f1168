// Feeds arbitrary text to the skeleton JSON and atlas loaders, then poses, plays (crossfading, with a
// listener that changes animations from its callback) and draws whatever loads, constraints included,
// so malformed files must fail cleanly rather than crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

class BuildingRenderer : public Renderer {
public:
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int vc, const uint16_t* idx, int ic) override {
        for (int i = 0; i < ic; ++i)
            if (idx[i] >= vc) __builtin_trap();
        if (vc > 0) sum += v[vc - 1].pos.x;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    float sum = 0;
};

const char* kAtlas = R"(
rig.png
size: 16,16
box
  xy: 0, 0
  size: 8, 8
armtex
  rotate: true
  xy: 8, 0
  size: 8, 6
  orig: 10, 10
  offset: 1, 2
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogSink([](const std::string&) {}), true);
    static std::shared_ptr<Atlas> atlas = Atlas::parse(kAtlas, "fuzz.atlas");
    (void)quiet;
    if (size > 1 << 20) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);

    Atlas::parse(text, "fuzz.atlas");

    auto sd = SkeletonData::parse(text, atlas, 1, "fuzz.json");
    if (!sd) return 0;
    auto* node = SkeletonAnimation::createWithData(sd);
    BuildingRenderer r;
    AnimationState& state = node->state();
    state.setDefaultMix(0.2f);
    int heard = 0;
    state.setListener([&](TrackEntry& e, const AnimationEvent& ev) {
        // Changing what plays from inside a callback must be safe, a bounded number of times.
        if (ev.type == AnimationEvent::Type::Event && ++heard < 8) state.setAnimation(e.trackIndex, e.animation->name, false);
        if (ev.type == AnimationEvent::Type::Complete && heard < 8) state.setEmptyAnimation(e.trackIndex, 0.1f);
    });
    std::vector<float> verts;
    for (const auto& anim : sd->animations) {
        for (float t : {-1.0f, 0.0f, anim->duration * 0.37f, anim->duration, anim->duration + 5}) {
            anim->apply(node->skeleton(), t, true, true);
            anim->apply(node->skeleton(), t, false, false);
            node->updateWorldTransform();
            node->draw(r, AffineTransform::identity());
            for (size_t i = 0; i < node->skeleton().slots.size(); ++i) node->skeleton().computeWorldVertices(int(i), verts);
        }
        node->setAnimation(0, anim->name, true);
        node->addAnimation(0, anim->name, false, 0);
        node->addAnimation(1, anim->name, true, 0.1f);
        node->update(0.3f);
        node->update(1.0f / 60);
        node->update(1e6f);
    }
    for (const auto& s : sd->skins) node->setSkin(s->name);
    node->setToSetupPose();
    node->clearTracks();
    node->update(1.0f / 60);
    node->draw(r, AffineTransform::identity());
    AutoreleasePool::drain();
    return 0;
}
