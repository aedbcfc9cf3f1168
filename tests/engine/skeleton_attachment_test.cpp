// Attachments beyond regions and meshes (bounding boxes, points, clipping, frame sequences), two-colour
// tint and the order of attachment and deform keys, on small rigs whose answers follow on paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/PolygonClipper.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

constexpr float kEps = 1e-3f;

// Four 4x4 pictures side by side on a 16x4 page: f1, f2, f3 (a frame sequence) and w.
const char* kAtlas = "\nrig.png\nsize: 16,4\nf1\n  xy: 0, 0\n  size: 4, 4\nf2\n  xy: 4, 0\n  size: 4, 4\n"
                     "f3\n  xy: 8, 0\n  size: 4, 4\nw\n  xy: 12, 0\n  size: 4, 4\n";

std::shared_ptr<const SkeletonData> load(const std::string& json) {
    return SkeletonData::parse(json, Atlas::parse(kAtlas, "rig.atlas"), 1, "rig.json");
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
}

// What a skeleton node hands the renderer, triangle by triangle.
struct RecordingRenderer : Renderer {
    struct Call {
        bool twoColor;
        std::vector<Vertex> tris;  // three per triangle
        std::vector<Color4B> darks;
    };
    std::vector<Call> calls;
    void record(bool two, const Vertex* v, const Color4B* dark, const uint16_t* idx, int n) {
        Call c{two, {}, {}};
        for (int i = 0; i < n; ++i) {
            c.tris.push_back(v[idx[i]]);
            if (dark) c.darks.push_back(dark[idx[i]]);
        }
        calls.push_back(std::move(c));
    }
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int, const uint16_t* idx, int n) override {
        record(false, v, nullptr, idx, n);
    }
    void drawTwoColorTriangles(Texture*, BlendFunc, const Vertex* v, const Color4B* dark, int, const uint16_t* idx,
                               int n) override {
        record(true, v, dark, idx, n);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    float area() const {
        float a = 0;
        for (const auto& c : calls)
            for (size_t i = 0; i + 2 < c.tris.size(); i += 3) {
                const Vec2 p = c.tris[i].pos, q = c.tris[i + 1].pos, r = c.tris[i + 2].pos;
                a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
            }
        return a;
    }
};

struct AttachmentTest : ::testing::Test {
    std::vector<std::string> logs;
    void SetUp() override {
        setLogSink([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        AutoreleasePool::drain();
    }
    // A skeleton node drawn once through the recorder with the identity transform.
    RecordingRenderer drawn(SkeletonAnimation* node) {
        RecordingRenderer r;
        node->draw(r, AffineTransform{1, 0, 0, 1, 0, 0});
        return r;
    }
};

}  // namespace

// --- the frame that switches to a mesh is deformed ------------------------------------------------

TEST_F(AttachmentTest, AFrameThatSwitchesToAMeshAlsoDeformsIt) {
    for (bool v4 : {false, true}) {
        SCOPED_TRACE(v4 ? "4.x" : "3.8");
        // The file lists the deform before the slot keys (as a JSON object's keys may come in any
        // order); the switch must still come first.
        std::string json = R"({"skeleton":{"spine":"VERSION"},"bones":[{"name":"root"}],
          "slots":[{"name":"s","bone":"root","attachment":"a"}],
          "skins":[{"name":"default","attachments":{"s":{
            "a":{"path":"w","width":4,"height":4},
            "m":{"type":"mesh","path":"w","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[0,0,4,0,0,4],"hull":3}}}}],
          "animations":{"switch":{DEFORM,
            "slots":{"s":{"attachment":[{"time":0.5,"name":"m"}]}}}}})";
        const char* keys = R"([{"time":0.5,"vertices":[10,0,10,0,10,0]}])";
        replaceAll(json, "VERSION", v4 ? "4.1.20" : "3.8.99");
        replaceAll(json, "DEFORM",
                   v4 ? std::string(R"("attachments":{"default":{"s":{"m":{"deform":)") + keys + "}}}}"
                      : std::string(R"("deform":{"default":{"s":{"m":)") + keys + "}}}");
        auto data = load(json);
        ASSERT_NE(data, nullptr) << (logs.empty() ? "" : logs.back());
        Skeleton sk(data);
        AnimationState state(data);
        state.setAnimation(0, "switch", false);
        for (int i = 0; i < 4; ++i) {
            state.update(0.125f);
            state.apply(sk);
        }
        sk.updateWorldTransform();
        std::vector<float> v;
        ASSERT_EQ(sk.computeWorldVertices(0, v), 3);
        EXPECT_NEAR(v[0], 10, kEps);
        EXPECT_NEAR(v[2], 14, kEps);
        EXPECT_NEAR(v[5], 4, kEps);
    }
}

// --- bounding boxes and points -------------------------------------------------------------------

TEST_F(AttachmentTest, BoundingBoxesAndPointsAreKeptAndFollowTheirBones) {
    // Bone b at (100, 0) turned 90 degrees: its x axis points up. "hit" spans x 0..40, y -5..5 in
    // its space, so 95..105 by 0..40 on the skeleton; "front", drawn later, covers its top half.
    auto data = load(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"},
        {"name":"b","parent":"root","x":100,"rotation":90}],
      "slots":[{"name":"box","bone":"b","attachment":"hit"},{"name":"top","bone":"b","attachment":"front"},
        {"name":"mark","bone":"b","attachment":"p"}],
      "skins":[{"name":"default","attachments":{
        "box":{"hit":{"type":"boundingbox","vertexCount":4,"vertices":[0,-5,40,-5,40,5,0,5]}},
        "top":{"front":{"type":"boundingbox","vertexCount":3,"vertices":[20,-5,40,-5,40,5]}},
        "mark":{"p":{"type":"point","x":10,"y":0,"rotation":45}}}}]})");
    ASSERT_NE(data, nullptr) << (logs.empty() ? "" : logs.back());
    Skeleton sk(data);
    sk.updateWorldTransform();
    ASSERT_NE(sk.slots[0].attachment, nullptr);
    EXPECT_EQ(sk.slots[0].attachment->type, Attachment::Type::BoundingBox);
    std::vector<float> v;
    ASSERT_EQ(sk.computeWorldVertices(0, v), 4);
    EXPECT_NEAR(v[2], 105, kEps);  // (40, -5) in the bone
    EXPECT_NEAR(v[3], 40, kEps);
    struct Probe {
        Vec2 at;
        int slot;
    };
    for (const Probe& p : std::vector<Probe>{{{100, 10}, 0}, {{104, 38}, 1}, {{96, 30}, 0}, {{130, 0}, -1},
                                              {{100, 45}, -1}}) {
        SCOPED_TRACE(std::to_string(p.at.x) + "," + std::to_string(p.at.y));
        EXPECT_EQ(sk.boundingBoxAt(p.at), p.slot);
    }
    Vec2 at;
    float rotation = 0;
    ASSERT_TRUE(sk.pointWorld(2, at, rotation));
    EXPECT_NEAR(at.x, 100, kEps);
    EXPECT_NEAR(at.y, 10, kEps);
    EXPECT_NEAR(rotation, 135, kEps);
    EXPECT_FALSE(sk.pointWorld(0, at, rotation));
    EXPECT_EQ(sk.computeWorldVertices(2, v), 0);
    // Neither is drawn.
    auto* node = SkeletonAnimation::createWithData(data);
    EXPECT_TRUE(drawn(node).calls.empty());
}

// --- frame sequences -----------------------------------------------------------------------------

TEST_F(AttachmentTest, SequenceKeysStepThroughTheFramesInEachMode) {
    struct Case {
        const char* mode;
        std::vector<int> frames;  // every quarter second from the key, three frames, a quarter second each
    };
    const std::vector<Case> cases = {
        {"hold", {0, 0, 0, 0, 0, 0}},
        {"once", {0, 1, 2, 2, 2, 2}},
        {"loop", {0, 1, 2, 0, 1, 2}},
        {"pingpong", {0, 1, 2, 1, 0, 1}},
        {"onceReverse", {2, 1, 0, 0, 0, 0}},
        {"loopReverse", {2, 1, 0, 2, 1, 0}},
        {"pingpongReverse", {2, 1, 0, 1, 2, 1}},
    };
    std::string anims;
    for (const auto& c : cases)
        anims += std::string(anims.empty() ? "" : ",") + "\"" + c.mode +
                 R"(":{"attachments":{"default":{"s":{"f":{"sequence":[{"mode":")" + c.mode +
                 R"(","delay":0.25},{"time":2}]}}}}})";
    auto data = load(R"({"skeleton":{"spine":"4.1.20"},"bones":[{"name":"root"}],
      "slots":[{"name":"s","bone":"root","attachment":"f"}],
      "skins":[{"name":"default","attachments":{"s":{"f":{"width":4,"height":4,"sequence":{"count":3,"setup":1}}}}}],
      "animations":{)" + anims + "}}");
    ASSERT_NE(data, nullptr) << (logs.empty() ? "" : logs.back());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Skeleton sk(data);
        AnimationState state(data);
        EXPECT_EQ(sk.slots[0].sequenceIndex, -1);
        state.setAnimation(0, c.mode, true);
        std::vector<int> got;
        for (int i = 0; i < 6; ++i) {
            state.apply(sk);
            got.push_back(sk.slots[0].sequenceIndex);
            state.update(0.25f);
        }
        EXPECT_EQ(got, c.frames);
    }
    // Drawn: the setup frame (f2, the second picture) before any key, then the keyed one.
    auto* node = SkeletonAnimation::createWithData(data);
    node->updateWorldTransform();
    RecordingRenderer r = drawn(node);
    ASSERT_EQ(r.calls.size(), 1u);
    float u0 = 1;
    for (const Vertex& v : r.calls[0].tris) u0 = std::min(u0, v.uv.x);
    EXPECT_NEAR(u0, 0.25f, kEps);
    node->setAnimation(0, "onceReverse", false);
    node->update(0.25f);
    r = drawn(node);
    ASSERT_EQ(r.calls.size(), 1u);
    u0 = 1;
    for (const Vertex& v : r.calls[0].tris) u0 = std::min(u0, v.uv.x);
    EXPECT_NEAR(u0, 0.25f, kEps);  // onceReverse at 0.25 s: frame 1, f2 again
    node->update(0.25f);
    r = drawn(node);
    u0 = 1;
    for (const Vertex& v : r.calls[0].tris) u0 = std::min(u0, v.uv.x);
    EXPECT_NEAR(u0, 0, kEps);  // frame 0: f1
    // Switching the slot away and back shows the setup frame again.
    node->skeleton().setAttachment(0, "");
    node->skeleton().setAttachment(0, "f");
    EXPECT_EQ(node->skeleton().slots[0].sequenceIndex, -1);
}

TEST_F(AttachmentTest, ASequenceWithAMissingPictureOrNoFramesIsReported) {
    auto data = load(R"({"skeleton":{"spine":"4.1.20"},"bones":[{"name":"root"}],
      "slots":[{"name":"s","bone":"root","attachment":"f"}],
      "skins":[{"name":"default","attachments":{"s":{"f":{"width":4,"height":4,"sequence":{"count":4}}}}}]})");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("\"f4\" is not in the atlas"), std::string::npos) << logs[0];
    logs.clear();
    EXPECT_EQ(load(R"({"skeleton":{"spine":"4.1.20"},"bones":[{"name":"root"}],
      "slots":[{"name":"s","bone":"root"}],
      "skins":[{"name":"default","attachments":{"s":{"f":{"sequence":{"count":0}}}}}]})"),
              nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("sequence: has no frames"), std::string::npos) << logs[0];
}

// --- clipping ------------------------------------------------------------------------------------

TEST(PolygonClipperTest, ClipsTrianglesToAConcavePolygonInterpolatingWhatTheyCarry) {
    // An L of area 12, listed clockwise: [0,4]x[0,2] and [0,2]x[2,4].
    const float l[] = {0, 0, 0, 4, 2, 4, 2, 2, 4, 2, 4, 0};
    PolygonClipper clip;
    ASSERT_TRUE(clip.setPolygon(l, 6));
    struct Case {
        const char* name;
        float x0, y0, x1, y1;  // a square as two triangles
        float area;
    };
    const std::vector<Case> cases = {
        {"covering it all", -2, -2, 6, 6, 12},
        {"over the corner", 1, 1, 5, 5, 3 + 2},
        {"inside", 0.5f, 0.5f, 1.5f, 1.5f, 1},
        {"in the notch", 2.5f, 2.5f, 3.5f, 3.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // uv runs 0..1 across the square; the colour's red channel 0..255 from left to right.
        const Vertex quad[4] = {{{c.x0, c.y0}, {0, 0, 0, 255}, {0, 0}},
                                {{c.x1, c.y0}, {255, 0, 0, 255}, {1, 0}},
                                {{c.x1, c.y1}, {255, 0, 0, 255}, {1, 1}},
                                {{c.x0, c.y1}, {0, 0, 0, 255}, {0, 1}}};
        const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
        std::vector<Vertex> out;
        std::vector<uint16_t> outIdx;
        clip.clip(quad, nullptr, idx, 6, out, nullptr, outIdx);
        float area = 0;
        for (size_t i = 0; i + 2 < outIdx.size(); i += 3) {
            Vec2 p = out[outIdx[i]].pos, q = out[outIdx[i + 1]].pos, r = out[outIdx[i + 2]].pos;
            area += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
        }
        EXPECT_NEAR(area, c.area, 1e-3);
        for (const Vertex& v : out) {
            float fx = (v.pos.x - c.x0) / (c.x1 - c.x0), fy = (v.pos.y - c.y0) / (c.y1 - c.y0);
            EXPECT_NEAR(v.uv.x, fx, 1e-4);
            EXPECT_NEAR(v.uv.y, fy, 1e-4);
            EXPECT_NEAR(v.color.r, fx * 255, 1);
            EXPECT_TRUE(v.pos.x >= -1e-4f && v.pos.y >= -1e-4f && (v.pos.x <= 2 + 1e-4f || v.pos.y <= 2 + 1e-4f));
        }
    }
    EXPECT_FALSE(clip.setPolygon(l, 2));
    const float line[] = {0, 0, 1, 1, 2, 2};
    EXPECT_FALSE(clip.setPolygon(line, 3));
    EXPECT_FALSE(clip.active());
}

TEST_F(AttachmentTest, AClippingAttachmentMasksTheSlotsUpToItsEndSlot) {
    struct Case {
        const char* name;
        const char* end;  // the clipping attachment's "end"
        float area;
    };
    // The mask is the L of area 12; "big" (8x8 around it) is clipped to 12, "corner" (4x4 at 1..5)
    // to 5 when masked, 16 when not.
    const std::vector<Case> cases = {
        {"ends at big", R"("end":"big",)", 12 + 16},
        {"no end: masks every slot after it", "", 12 + 5},
        {"ends at itself", R"("end":"mask",)", 12 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = load(std::string(R"({"skeleton":{"spine":"4.2.11"},"bones":[{"name":"root"}],
          "slots":[{"name":"mask","bone":"root","attachment":"m"},{"name":"big","bone":"root","attachment":"w"},
            {"name":"corner","bone":"root","attachment":"w2"}],
          "skins":[{"name":"default","attachments":{
            "mask":{"m":{"type":"clipping",)") + c.end +
                         R"("vertexCount":6,"vertices":[0,0,0,4,2,4,2,2,4,2,4,0]}},
            "big":{"w":{"x":2,"y":2,"width":8,"height":8}},
            "corner":{"w2":{"path":"w","x":3,"y":3,"width":4,"height":4}}}}]})");
        ASSERT_NE(data, nullptr) << (logs.empty() ? "" : logs.back());
        auto* node = SkeletonAnimation::createWithData(data);
        node->updateWorldTransform();
        RecordingRenderer r = drawn(node);
        EXPECT_NEAR(r.area(), c.area, 1e-3);
        // Texture coordinates follow the cut: the corner (0, 0) of the mask lies a quarter of the
        // way into "big" from its bottom left, whose picture is the page's last quarter (u 0.75..1,
        // v 1 at the bottom).
        bool found = false;
        for (const Vertex& v : r.calls.at(0).tris)
            if (std::fabs(v.pos.x) < 1e-4f && std::fabs(v.pos.y) < 1e-4f) {
                found = true;
                EXPECT_NEAR(v.uv.x, 0.8125f, 1e-4);
                EXPECT_NEAR(v.uv.y, 0.75f, 1e-4);
            }
        EXPECT_TRUE(found);
    }
}

// --- two-colour tint -----------------------------------------------------------------------------

TEST_F(AttachmentTest, ASlotsDarkColourIsDrawnWithTwoColoursAndKeyedInBothForms) {
    for (bool v4 : {false, true}) {
        SCOPED_TRACE(v4 ? "4.x" : "3.8");
        std::string json = R"({"skeleton":{"spine":"VERSION"},"bones":[{"name":"root"}],
          "slots":[{"name":"plain","bone":"root","attachment":"w"},
            {"name":"tinted","bone":"root","color":"ffffffff","dark":"000000","attachment":"w"}],
          "skins":[{"name":"default","attachments":{"plain":{"w":{"width":4,"height":4}},"tinted":{"w":{"width":4,"height":4}}}}],
          "animations":{"glow":{"slots":{"tinted":{"TIMELINE":[{"light":"ff0000ff","dark":"0000ff"},
            {"time":1,"light":"ffffffff","dark":"000000"}]}}}}})";
        replaceAll(json, "VERSION", v4 ? "4.2.11" : "3.8.99");
        replaceAll(json, "TIMELINE", v4 ? "rgba2" : "twoColor");
        auto data = load(json);
        ASSERT_NE(data, nullptr) << (logs.empty() ? "" : logs.back());
        auto* node = SkeletonAnimation::createWithData(data);
        node->setAnimation(0, "glow", false);
        node->update(0.5f);
        RecordingRenderer r = drawn(node);
        // One batch for both slots: the plain one with black, which tints as one colour does.
        ASSERT_EQ(r.calls.size(), 1u);
        ASSERT_TRUE(r.calls[0].twoColor);
        ASSERT_EQ(r.calls[0].darks.size(), 12u);
        const Color4B plainDark = r.calls[0].darks[0], dark = r.calls[0].darks[6];
        EXPECT_EQ(plainDark.b, 0);
        EXPECT_EQ(dark.r, 0);
        EXPECT_EQ(dark.b, 128);  // halfway from 0000ff to 000000
        EXPECT_EQ(r.calls[0].tris[6].color.g, 128);  // and the light from ff0000 to ffffff
    }
    // A rig without dark colours never takes the two-colour path.
    auto plain = load(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
      "slots":[{"name":"s","bone":"root","attachment":"w"}],
      "skins":[{"name":"default","attachments":{"s":{"w":{"width":4,"height":4}}}}]})");
    ASSERT_NE(plain, nullptr);
    RecordingRenderer r = drawn(SkeletonAnimation::createWithData(plain));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_FALSE(r.calls[0].twoColor);
}

TEST(TwoColorRenderTest, TheDarkColourFillsWhereThePictureIsDarkInDrawOrder) {
    Headless h(Size{32, 8});
    Director::get().setDesignResolution({32, 8});
    auto gl = GLRenderer::createOffscreen({32, 8});
    if (!gl) GTEST_SKIP() << "no GL renderer can be created here";
    // A picture of four columns, a texel to a pixel: white, black, mid grey, and white at half alpha.
    const uint8_t column[4][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 128}};
    std::vector<uint8_t> px;
    for (int x = 0; x < 32; ++x) px.insert(px.end(), column[x / 8], column[x / 8] + 4);
    Texture* tex = Texture::createFromPixels(32, 1, px, "columns");
    auto quad = [](float x0, float x1, Color4B c, float u0, float u1) {
        return std::vector<Vertex>{{{x0, 0}, c, {u0, 0}}, {{x1, 0}, c, {u1, 0}}, {{x1, 8}, c, {u1, 1}}, {{x0, 8}, c, {u0, 1}}};
    };
    const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    gl->beginFrame();
    // Green under the whole strip, the two-colour strip, then green again over its last column:
    // what was drawn before and after keeps its place.
    auto under = quad(0, 32, green, 0.5f, 0.5f);
    gl->drawTriangles(nullptr, BlendFunc::alpha(), under.data(), 4, idx, 6);
    auto strip = quad(0, 32, red, 0, 1);
    const Color4B darks[4] = {blue, blue, blue, blue};
    gl->drawTwoColorTriangles(tex, BlendFunc::alpha(), strip.data(), darks, 4, idx, 6);
    auto over = quad(28, 32, green, 0.5f, 0.5f);
    gl->drawTriangles(nullptr, BlendFunc::alpha(), over.data(), 4, idx, 6);
    gl->endFrame();
    std::vector<uint8_t> img = gl->readPixels();
    auto at = [&](int x) {
        const uint8_t* p = &img[size_t(4 * 32 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto near = [](std::vector<int> got, std::vector<int> want) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 3) return false;
        return true;
    };
    EXPECT_TRUE(near(at(4), {255, 0, 0}));  // white shows the light colour
    EXPECT_TRUE(near(at(12), {0, 0, 255}));  // black the dark one
    EXPECT_TRUE(near(at(20), {128, 0, 127}));  // grey halfway
    EXPECT_TRUE(near(at(26), {128, 128, 0}));  // half alpha: half over the green beneath
    EXPECT_TRUE(near(at(30), {0, 255, 0}));  // drawn after it
}

// For review: WW_SHOT_DIR=DIR build/wwtests --gtest_filter='SkeletonShots*' draws a rig using each
// of these into DIR/skeleton-attachments.png. Skipped otherwise.
TEST(SkeletonShots, ClippingTwoColourTintAndASequenceFrame) {
    const char* dir = std::getenv("WW_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set WW_SHOT_DIR to take the picture";
    Headless h(Size{320, 160});
    Director::get().setDesignResolution({320, 160});
    auto gl = GLRenderer::createOffscreen({320, 160});
    if (!gl) GTEST_SKIP() << "no GL renderer can be created here";
    // A 64x16 page: four 16x16 pictures, each rings from white at the centre to black at the edge,
    // the third and fourth with a coloured middle so the sequence frames tell apart.
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            int cx = x % 16, f = x / 16;
            float d = std::hypot(float(cx) - 7.5f, float(y) - 7.5f) / 10.6f;
            auto v = uint8_t(std::clamp(1 - d, 0.0f, 1.0f) * 255);
            px.insert(px.end(), {v, uint8_t(f == 2 ? v / 3 : v), uint8_t(f == 3 ? v / 3 : v), 255});
        }
    std::shared_ptr<Atlas> atlas = Atlas::parse(kAtlas, "rig.atlas");
    atlas->pages[0].width = 64;
    atlas->pages[0].height = 16;
    atlas->pages[0].texture = Texture::createFromPixels(64, 16, std::move(px), "rings");
    atlas->pages[0].texture->retain();
    for (auto& r : atlas->regions) {
        r.x *= 4;
        r.width = r.height = r.originalWidth = r.originalHeight = 16;
        r.u = float(r.x) / 64, r.u2 = float(r.x + 16) / 64, r.v = 0, r.v2 = 1;
    }
    auto data = SkeletonData::parse(R"({"skeleton":{"spine":"4.2.11"},"bones":[{"name":"root"}],
      "slots":[{"name":"star","bone":"root","attachment":"m"},{"name":"masked","bone":"root","attachment":"w"},
        {"name":"tinted","bone":"root","color":"ffe060ff","dark":"5020a0","attachment":"w2"},
        {"name":"seq","bone":"root","attachment":"f"}],
      "skins":[{"name":"default","attachments":{
        "star":{"m":{"type":"clipping","end":"masked","vertexCount":10,
          "vertices":[60,130,71,95,110,95,78,72,90,35,60,58,30,35,42,72,10,95,49,95]}},
        "masked":{"w":{"x":60,"y":80,"width":110,"height":110}},
        "tinted":{"w2":{"path":"w","x":160,"y":80,"width":110,"height":110}},
        "seq":{"f":{"x":265,"y":80,"width":80,"height":80,"sequence":{"count":3}}}}}],
      "animations":{"third":{"attachments":{"default":{"seq":{"f":{"sequence":[{"index":2}]}}}}}}})",
                                    atlas, 1, "shot.json");
    ASSERT_NE(data, nullptr);
    auto* node = SkeletonAnimation::createWithData(data);
    node->setAnimation(0, "third", false);
    node->update(0);
    auto* scene = Scene::create();
    scene->addChild(node);
    h.runScene(scene);
    h.step();
    gl->beginFrame();
    Director::get().drawScene(*gl);
    gl->endFrame();
    EXPECT_TRUE(captureScreenshot(*gl, std::string(dir) + "/skeleton-attachments.png"));
    atlas->pages[0].texture->release();
}
