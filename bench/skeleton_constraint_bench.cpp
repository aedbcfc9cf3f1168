// One frame of a 60-bone quadruped as an artist would rig it: four legs on two-bone IK, head, tail and
// ears on one-bone IK, eight transform constraints (eyes, tail, hair), every bone animated with
// linear and bezier keys, a picture on every bone but the IK targets, two weighted meshes. Animation
// state update and apply, world transforms and every attachment's vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace ww;

namespace {

// Collects the rig as comma-joined JSON fragments, one string per section, which rigJson() wraps
// at the end. Bones are numbered in the order they are added, so a parent has to be added before
// its children, and inserting a bone shifts the indices the meshes use.
struct RigBuilder {
    std::string bones, slots, skin, ik, transform, timelines;
    int boneCount = 0, slotCount = 0;
    std::vector<std::string> animated;

    // Bones that only steer (IK targets) get no picture and only move.
    std::vector<std::string> steering;
    // An empty parent leaves the parent key out, which is how the root is written. `animate` and
    // `steer` sort the name into the lists from which rigJson() later writes the timelines.
    void bone(const std::string& name, const std::string& parent, float x, float y, float rot, float len,
              bool animate = true, bool steer = false) {
        char buf[256];
        // The whole entry has to fit in the buffer, since snprintf cuts off what is longer and the
        // JSON would then be broken.
        std::snprintf(buf, sizeof buf, R"(%s{"name":"%s"%s%s%s,"x":%g,"y":%g,"rotation":%g,"length":%g})",
                      boneCount ? "," : "", name.c_str(), parent.empty() ? "" : R"(,"parent":")",
                      parent.c_str(), parent.empty() ? "" : "\"", x, y, rot, len);
        bones += buf;
        ++boneCount;
        if (animate) animated.push_back(name);
        if (steer) {
            steering.push_back(name);
            return;
        }
        // Slots are numbered apart from bones, as steering bones have returned by now: hip is bone
        // 1 but gets slot s0. The count is already raised when the comma is chosen, hence the test
        // against 1.
        std::string s = "s" + std::to_string(slotCount++);
        slots += std::string(slotCount > 1 ? "," : "") + R"({"name":")" + s + R"(","bone":")" + name +
                 R"(","attachment":"r"})";
        skin += std::string(skin.empty() ? "" : ",") + "\"" + s + R"(":{"r":{"width":16,"height":12,"x":6}})";
    }
    // The first link sits at the parent's origin and each later one `len` along the link before
    // it. The bend adds up: three ear links at 30 degrees leave the last one turned 90 from the
    // head.
    void chain(const std::string& prefix, const std::string& parent, int n, float len, float bend) {
        for (int i = 1; i <= n; ++i)
            bone(prefix + std::to_string(i), i == 1 ? parent : prefix + std::to_string(i - 1), i == 1 ? 0 : len,
                 0, bend, len);
    }
    // `bonesList` goes in as it is, so the caller supplies the quotes and commas. For two bones
    // the parent comes first.
    void addIk(const std::string& name, const std::string& bonesList, const std::string& target, bool bend) {
        ik += std::string(ik.empty() ? "" : ",") + R"({"name":")" + name + R"(","bones":[)" + bonesList +
              R"(],"target":")" + target + R"(","bendPositive":)" + (bend ? "true" : "false") + "}";
    }
    // The orders fall between 100 and 106. IK entries carry no order, which the format reads as 0,
    // so the transform constraints are solved after them. `extra` must start with a comma.
    void addTransform(const std::string& name, const std::string& b, const std::string& target, const char* extra) {
        transform += std::string(transform.empty() ? "" : ",") + R"({"name":")" + name + R"(","order":)" +
                     std::to_string(100 + int(transform.size() % 7)) + R"(,"bones":[")" + b + R"("],"target":")" +
                     target + "\"" + extra + "}";
    }
};

// Builds 60 bones, 9 of them steering and 51 with pictures, plus 8 IK and 8 transform constraints.
// The benchmark checks these totals, so a change here has to be matched there.
std::string rigJson() {
    RigBuilder r;
    r.bone("root", "", 0, 0, 0, 0, false, true);
    r.bone("hip", "root", 0, 120, 0, 20);
    // Added straight after root and hip, so spine1 to spine6 are bones 2 to 7, which the mesh
    // weights below rely on.
    r.chain("spine", "hip", 6, 30, 4);
    r.bone("neck", "spine6", 30, 0, 20, 20);
    r.bone("head", "neck", 20, 0, -10, 40);
    for (int l = 0; l < 4; ++l) {
        std::string n = std::to_string(l), side = l < 2 ? "hip" : "spine5";
        r.bone("thigh" + n, side, 0, -5, -80, 50);
        r.bone("shin" + n, "thigh" + n, 50, 0, 10, 50);
        r.bone("foot" + n, "shin" + n, 50, 0, 70, 15);
        r.bone("toe" + n, "foot" + n, 15, 0, 0, 8);
        // The goals hang off the root and not the leg, so the leg's own motion doesn't carry its
        // target along. They stand at x = -60, -20, 20 and 60.
        r.bone("goal" + n, "root", float(l * 40 - 60), 20, 0, 0, false, true);
        r.addIk("leg" + n, "\"thigh" + n + "\",\"shin" + n + "\"", "goal" + n, l % 2 == 0);
    }
    r.chain("tail", "hip", 8, 12, -8);
    r.chain("earL", "head", 3, 10, 30);
    r.chain("earR", "head", 3, 10, -30);
    r.bone("eyeL", "head", 25, 8, 0, 5);
    r.bone("eyeR", "head", 25, -8, 0, 5);
    r.bone("look", "root", 300, 200, 0, 0, false, true);
    r.bone("tailGoal", "root", -150, 160, 0, 0, false, true);
    r.bone("earGoalL", "root", 260, 260, 0, 0, false, true);
    r.bone("earGoalR", "root", 260, 240, 0, 0, false, true);
    r.bone("jaw", "head", 10, -10, -20, 20);
    r.bone("tongue", "jaw", 15, 0, 0, 10);
    r.bone("collar", "neck", 5, 0, 0, 10);
    r.bone("tag", "collar", 10, -5, -90, 6);
    r.chain("hair", "head", 6, 6, 12);
    r.addIk("look", "\"head\"", "look", true);
    r.addIk("tail", "\"tail8\"", "tailGoal", true);
    r.addIk("earL", "\"earL3\"", "earGoalL", true);
    r.addIk("earR", "\"earR3\"", "earGoalR", false);
    // Mixes left out count as 1 in this format, so the channels that should stay untouched are set
    // to 0. Between them the eight constraints use all four combinations of local and relative.
    r.addTransform("eyeL", "eyeL", "head", R"(,"rotateMix":0.5,"translateMix":0,"scaleMix":0,"shearMix":0)");
    r.addTransform("eyeR", "eyeR", "head", R"(,"rotateMix":0.5,"translateMix":0,"scaleMix":0,"shearMix":0)");
    r.addTransform("tag", "tag", "collar", R"(,"rotation":10,"translateMix":0,"scaleMix":0.5,"shearMix":0)");
    r.addTransform("tongue", "tongue", "jaw", R"(,"local":true,"relative":true,"translateMix":0,"shearMix":0)");
    r.addTransform("tail2", "tail2", "tail1", R"(,"local":true,"rotateMix":0.7,"translateMix":0,"scaleMix":0,"shearMix":0)");
    r.addTransform("hair3", "hair3", "hair1", R"(,"relative":true,"rotateMix":0.3,"translateMix":0,"scaleMix":0)");
    r.addTransform("hair5", "hair5", "earL1", R"(,"rotateMix":0.4,"translateMix":0.2,"scaleMix":0,"shearMix":0)");
    r.addTransform("jaw", "jaw", "neck", R"(,"local":true,"rotateMix":0.2,"translateMix":0,"scaleMix":0,"shearMix":0)");

    // Keys every 1/10 s over a second, every third one a bezier ease.
    int i = 0;
    // `i` shifts the phase of the sines so that the bones don't move in step, and also tells the
    // first entry, which takes no comma.
    for (const auto& b : r.animated) {
        std::string rot, tr;
        for (int k = 0; k <= 10; ++k) {
            std::string t = std::to_string(k / 10.0);
            std::string c = k % 3 == 0 ? R"(,"curve":0.25,"c2":0,"c3":0.75,"c4":1)" : "";
            rot += std::string(k ? "," : "") + R"({"time":)" + t + R"(,"angle":)" + std::to_string(std::sin(k + i) * 15) + c + "}";
            tr += std::string(k ? "," : "") + R"({"time":)" + t + R"(,"x":)" + std::to_string(std::cos(k * 0.7 + i) * 4) +
                  R"(,"y":)" + std::to_string(std::sin(k * 0.5) * 3) + c + "}";
        }
        // Only the hip and the spine links get translate keys; for the other bones `tr` is built
        // and dropped.
        bool move = b.rfind("spine", 0) == 0 || b == "hip";
        r.timelines += std::string(i ? "," : "") + "\"" + b + R"(":{"rotate":[)" + rot + "]" +
                       (move ? R"(,"translate":[)" + tr + "]" : std::string()) + "}";
        ++i;
    }
    // Steering bones only translate, with linear keys. The root is in this list because it has no
    // picture, but is skipped so that the rig as a whole stays put. `i` runs on from the loop
    // above, so the leading comma is right.
    for (const auto& b : r.steering) {
        if (b == "root") continue;
        std::string tr;
        for (int k = 0; k <= 10; ++k)
            tr += std::string(k ? "," : "") + R"({"time":)" + std::to_string(k / 10.0) + R"(,"x":)" +
                  std::to_string(std::cos(k * 0.7 + i) * 4) + R"(,"y":)" + std::to_string(std::sin(k * 0.5) * 3) + "}";
        r.timelines += ",\"" + b + R"(":{"translate":[)" + tr + "]}";
        ++i;
    }
    // Two weighted meshes over the body, as soft skins have.
    std::string meshes;
    for (int m = 0; m < 2; ++m) {
        std::string uvs, tris, verts;
        // Mesh 0 is weighted to bones 2 and 3 (spine1, spine2), mesh 1 to bones 4 and 5 (spine3,
        // spine4).
        int b1 = 2 + m * 2, b2 = 3 + m * 2;  // spine bones
        for (int v = 0; v < 16; ++v) {
            uvs += std::string(v ? "," : "") + std::to_string((v % 4) / 3.0) + "," + std::to_string((v / 4) / 3.0);
            // Same layout per vertex: bone count, then index, x, y and weight for each. Vertex 5
            // of mesh 0 gives 2,2,8,8,0.6,3,2,1,0.4.
            verts += std::string(v ? "," : "") + "2," + std::to_string(b1) + "," + std::to_string(v % 4 * 8) + "," +
                     std::to_string(v / 4 * 8) + ",0.6," + std::to_string(b2) + ",2,1,0.4";
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                int a = y * 4 + x;
                tris += std::string(tris.empty() ? "" : ",") + std::to_string(a) + "," + std::to_string(a + 1) + "," +
                        std::to_string(a + 4) + "," + std::to_string(a + 1) + "," + std::to_string(a + 5) + "," +
                        std::to_string(a + 4);
            }
        std::string s = "mesh" + std::to_string(m);
        // The slot's bone doesn't place a weighted mesh, as its vertices name their own bones, so
        // root will do.
        r.slots += R"(,{"name":")" + s + R"(","bone":"root","attachment":"m"})";
        meshes += ",\"" + s + R"(":{"m":{"type":"mesh","path":"r","uvs":[)" + uvs + R"(],"triangles":[)" + tris +
                  R"(],"vertices":[)" + verts + R"(],"hull":12}})";
    }
    // The ik timeline refers to the constraint leg0 by name and eases its mix from 1 to 0.8 and
    // back within the second. Its first key has no time, which means 0.
    return R"({"skeleton":{"spine":"3.8.99"},"bones":[)" + r.bones + R"(],"slots":[)" + r.slots + R"(],"ik":[)" + r.ik +
           R"(],"transform":[)" + r.transform + R"(],"skins":[{"name":"default","attachments":{)" + r.skin + meshes +
           R"(}}],"animations":{"run":{"bones":{)" + r.timelines + R"(},"ik":{"leg0":[{"mix":1},{"time":0.5,"mix":0.8},)" +
           R"({"time":1,"mix":1}]}}}})";
}

// Drives Skeleton and AnimationState directly, without a scene node or a renderer.
void BM_SkeletonFrame60BonesWithConstraints(benchmark::State& state) {
    auto atlas = Atlas::parse("\nrig.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 16, 12\n", "bench.atlas");
    std::shared_ptr<const SkeletonData> data = SkeletonData::parse(rigJson(), std::move(atlas), 1, "bench60.json");
    // A rig that lost bones or constraints in loading would still run, only faster, so the counts
    // are checked before timing.
    if (!data || data->bones.size() != 60 || data->ik.size() != 8 || data->transform.size() != 8) {
        state.SkipWithError("the bench skeleton did not load as planned");
        return;
    }
    Skeleton sk(data);
    AnimationState anim(data);
    anim.setAnimation(0, "run", true);
    // One buffer serves every slot and isn't grown in the loop, so a larger mesh needs a larger
    // size here. At two floats per vertex a 16-vertex mesh takes 32.
    std::vector<float> vertices(64);
    long count = 0;
    for (auto _ : state) {
        // The order matters: the time advances, the pose is applied to the bones, then world
        // transforms are worked out from that pose, and the vertices below are computed from
        // those.
        anim.update(1.0f / 60);
        anim.apply(sk);
        sk.updateWorldTransform();
        // As the skeleton node draws them.
        for (int si : sk.drawOrder) {
            const Slot& slot = sk.slots[size_t(si)];
            if (!slot.attachment) continue;
            sk.computeWorldVertices(slot, *slot.attachment, vertices.data());
            count += slot.attachment->type == Attachment::Type::Region ? 4 : slot.attachment->vertexCount;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    // With every attachment present this is 51 * 4 + 2 * 16 = 236.
    state.counters["vertices/frame"] = double(count) / double(state.iterations());
}
BENCHMARK(BM_SkeletonFrame60BonesWithConstraints)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
