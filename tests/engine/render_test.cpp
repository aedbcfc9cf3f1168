// The GL renderer and render textures, checked by reading drawn pixels back. Needs a GL renderer
// (Mesa's software one headless); the render-texture cases without GL run everywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

// The tests also use this opaque black as the colour of frame pixels that nothing painted, so the
// cleared frame must read back with alpha 255.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

::testing::AssertionResult near(Color4B got, Color4B want, int tol = 3) {
    // Differences are taken in int, so 0 against 255 counts as 255 whichever of the two is larger.
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    // Alpha is held to the same tolerance as the colours, so a pixel of the right hue with the
    // wrong coverage still fails.
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    // Channels are cast to int because a uint8_t would be streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

// Makes a picture in memory with no file behind it. The colour goes in as straight alpha: a
// half-transparent red is (255, 0, 0, 128), not (128, 0, 0, 128).
Texture* solid(int w, int h, Color4B c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    }
    return Texture::createFromPixels(w, h, std::move(px));
}

// 16x16: red top left, green top right, blue bottom left, yellow bottom right (as the image reads).
Texture* quadrants() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Row 0 is the top of the image while design y grows upwards, so red, stored in rows
            // 0..7, shows at the larger y of an upright sprite.
            Color4B c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::createFromPixels(16, 16, std::move(px), "quadrants");
}

// An upright RGBA image addressed by design coordinates (y up).
struct Image {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    float scale = 1;  // pixels per design unit
    // Looks up the pixel that covers a design point. Rows are stored from the top, so y is
    // flipped: with scale 2 and h 96, at(12.5, 27.5) reads column 25 and row 96 - 1 - 55 = 40.
    Color4B at(float x, float y) const {
        int col = int(x * scale), row = h - 1 - int(y * scale);
        // A point outside the image, or a buffer too short for w x h, gives an odd colour with
        // alpha 4. It matches no colour the tests expect, so the probe fails instead of reading
        // out of bounds.
        if (col < 0 || row < 0 || col >= w || row >= h || px.size() < size_t(w) * size_t(h) * 4)
            return {1, 2, 3, 4};
        const uint8_t* p = &px[(size_t(row) * size_t(w) + size_t(col)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Design 64 x 48; the frame is `scale` times that in pixels.
class RenderTest : public ::testing::Test {
protected:
    static constexpr float kW = 64, kH = 48;
    // Sets up the whole stage at a given pixel density. SetUp calls it with 1; a test that needs
    // another density calls it again, which replaces both the Headless and the renderer.
    void start(float scale) {
        scale_ = scale;
        h_ = std::make_unique<Headless>(Size{kW * scale, kH * scale});
        Director::get().setDesignResolution({kW, kH});
        gl_ = GLRenderer::createOffscreen({kW * scale, kH * scale});
        // GTEST_SKIP returns from this function alone. A test that calls start itself must
        // therefore look at gl_ before going on, while a skip during SetUp keeps the test body
        // from running.
        if (!gl_) GTEST_SKIP() << "no GL renderer can be created here";
    }
    void SetUp() override { start(1); }
    void TearDown() override {
        // The renderer goes before the Headless it was created under, the reverse of the order in
        // start.
        gl_.reset();
        h_.reset();
    }
    // Puts the node under a new scene and makes that scene the running one, so each call replaces
    // what the previous call showed.
    Scene* sceneWith(Node* n) {
        auto* s = Scene::create();
        s->addChild(n);
        h_->runScene(s);
        return s;
    }
    // Draws the running scene once and reads it back. Pixels are read after endFrame, and scale_
    // goes into the image so that probes stay in design units at any density.
    Image frame() {
        gl_->beginFrame();
        Director::get().drawScene(*gl_);
        gl_->endFrame();
        Size out = gl_->outputSize();
        return {gl_->readPixels(), int(out.width), int(out.height), scale_};
    }
    // Draws straight through the renderer inside one frame.
    Image frameOf(const std::function<void(Renderer&)>& draw) {
        // The scene is left out here: the frame holds just what the callback draws, which lets a
        // test count batches and set clips exactly.
        gl_->beginFrame();
        draw(*gl_);
        gl_->endFrame();
        Size out = gl_->outputSize();
        return {gl_->readPixels(), int(out.width), int(out.height), scale_};
    }

    float scale_ = 1;
    std::unique_ptr<Headless> h_;
    std::unique_ptr<GLRenderer> gl_;
};

struct Probe {
    Vec2 at;
    Color4B want;
};
// One row of the transform table: setup changes a sprite already placed at (20, 20), then each
// probe names a point and the colour expected there.
struct TransformCase {
    const char* name;
    std::function<void(Sprite*)> setup;
    std::vector<Probe> probes;
};

// Expected points follow from the 16x16 sprite centred on (20, 20), covering 12..28. With scale 2
// it covers 4..36, so red's centre moves from (16, 24) to (12, 28) and (8, 32) is still red while
// (2, 2) is outside. A clockwise quarter turn carries red from the top left to the top right, (24,
// 24).
TEST_F(RenderTest, SpritePositionScaleRotationAnchorAndFlipLandOnTheRightPixels) {
    // The sprite sits at (20, 20) unless the case moves it; quadrant centres are 4 units from its middle.
    const std::vector<TransformCase> cases = {
        {"plain", [](Sprite*) {}, {{{16, 24}, kRed}, {{24, 24}, kGreen}, {{16, 16}, kBlue}, {{24, 16}, kYellow},
                                   {{29, 20}, kBlack}, {{20, 29}, kBlack}}},
        {"scale 2", [](Sprite* s) { s->setScale(2); },
         {{{8, 32}, kRed}, {{32, 8}, kYellow}, {{35, 28}, kGreen}, {{2, 2}, kBlack}, {{38, 20}, kBlack}}},
        {"scale x -1 mirrors", [](Sprite* s) { s->setScaleX(-1); }, {{{16, 24}, kGreen}, {{24, 16}, kBlue}}},
        {"rotation 90 is clockwise", [](Sprite* s) { s->setRotation(90); },
         {{{16, 24}, kBlue}, {{24, 24}, kRed}, {{24, 16}, kGreen}, {{16, 16}, kYellow}}},
        {"anchor at the corner", [](Sprite* s) { s->setAnchorPoint({0, 0}); },
         {{{24, 32}, kRed}, {{32, 24}, kYellow}, {{18, 22}, kBlack}}},
        {"anchor top right, rotation 180",
         [](Sprite* s) {
             // The top right corner is pinned at (24, 24), so the unrotated sprite covers 8..24.
             // Half a turn about that corner moves it to 24..40, and red's centre goes from (12,
             // 20) to (36, 28).
             s->setAnchorPoint({1, 1});
             s->setPosition(24, 24);
             s->setRotation(180);
         },
         {{{36, 28}, kRed}, {{28, 36}, kYellow}, {{20, 20}, kBlack}, {{30, 30}, kGreen}}},
        {"flip x", [](Sprite* s) { s->setFlipX(true); }, {{{16, 24}, kGreen}, {{24, 24}, kRed}, {{16, 16}, kYellow}}},
        {"flip y", [](Sprite* s) { s->setFlipY(true); }, {{{16, 24}, kBlue}, {{16, 16}, kRed}, {{24, 24}, kYellow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(quadrants());
        s->setPosition(20, 20);
        // Runs after the default placement so that a case can override the position as well.
        c.setup(s);
        sceneWith(s);
        Image img = frame();
        for (const auto& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at (" << p.at.x << ", " << p.at.y << ")");
            EXPECT_TRUE(near(img.at(p.at.x, p.at.y), p.want));
        }
    }
}

// Guards against reducing a node's transform to one scale and one angle: the parent's stretch has
// to act on the child after the child's rotation, which needs a full affine matrix.
TEST_F(RenderTest, RotatedChildOfANonUniformlyScaledParentIsSheared) {
    // A 10x10 square turned 45 degrees under a parent stretched 2x in x becomes a rhombus with
    // half-diagonals 14.1 (x) and 7.1 (y); a merely rotated 20x10 rectangle would be another shape.
    Node* parent = Node::create();
    parent->setScale(2, 1);
    Sprite* child = Sprite::createWithTexture(solid(10, 10, kWhite));
    child->setPosition(16, 24);  // (32, 24) on screen
    child->setRotation(45);
    parent->addChild(child);
    sceneWith(parent);
    Image img = frame();
    // A point lies in the rhombus when |dx| / 14.1 + |dy| / 7.1 is at most 1. Here that is 0.82 +
    // 0.07 = 0.89, inside; for the probe at (7.5, 5.5) from the centre it is 0.53 + 0.77 = 1.30,
    // outside.
    EXPECT_TRUE(near(img.at(32 + 11.5f, 24.5f), kWhite));  // far along x: only a sheared shape reaches it
    EXPECT_TRUE(near(img.at(32.5f, 24 + 5.5f), kWhite));
    EXPECT_TRUE(near(img.at(32 + 7.5f, 24 + 5.5f), kBlack));  // inside a rotated rectangle, outside the rhombus
    EXPECT_TRUE(near(img.at(32 - 7.5f, 24 - 5.5f), kBlack));
    EXPECT_TRUE(near(img.at(32 + 15.5f, 24.5f), kBlack));
}

// Source alpha is texel alpha times opacity, and the normal blend gives source colour times alpha
// plus background times (1 - alpha). White at opacity 128 over grey 100 is 128 + 100 * 127 / 255 =
// 178. Additive keeps the whole background, 128 + 100 = 228.
TEST_F(RenderTest, OpacityTintAndBlendFunctionsComposeAsPremultipliedAlpha) {
    struct Case {
        const char* name;
        Color4B background;
        Color4B texel;
        Color3B tint;
        uint8_t opacity;
        BlendFunc blend;
        Color4B want;
    };
    const Color4B grey{100, 100, 100, 255};
    const std::vector<Case> cases = {
        {"opaque", kBlack, kWhite, colors::White, 255, BlendFunc::alpha(), kWhite},
        {"tint", kBlack, kWhite, {255, 128, 0}, 255, BlendFunc::alpha(), {255, 128, 0, 255}},
        {"tint and half opacity", kBlack, kWhite, {255, 128, 0}, 128, BlendFunc::alpha(), {128, 64, 0, 255}},
        {"half opacity over grey", grey, kWhite, colors::White, 128, BlendFunc::alpha(), {178, 178, 178, 255}},
        {"half-transparent texel", grey, {255, 0, 0, 128}, colors::White, 255, BlendFunc::alpha(),
         {178, 50, 50, 255}},
        {"premultiplied blend reads the same", grey, {255, 0, 0, 128}, colors::White, 255,
         BlendFunc::premultiplied(), {178, 50, 50, 255}},
        {"additive", grey, kWhite, colors::White, 128, BlendFunc::additive(), {228, 228, 228, 255}},
        {"one, one", grey, {0, 100, 0, 255}, colors::White, 255, {blend::One, blend::One}, {100, 200, 100, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The background is drawn as a layer beneath the sprite, so the blend has a known opaque
        // colour to work on.
        auto* bg = LayerColor::create(c.background);
        Sprite* s = Sprite::createWithTexture(solid(8, 8, c.texel));
        s->setPosition(32, 24);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setBlendFunc(c.blend);
        bg->addChild(s);
        sceneWith(bg);
        Image img = frame();
        EXPECT_TRUE(near(img.at(32, 24), c.want));
        // The sprite covers 28..36 x 20..28, so this point checks that the blend left the rest of
        // the background alone.
        EXPECT_TRUE(near(img.at(10, 10), c.background));
    }
}

TEST_F(RenderTest, DesignUnitsStretchOverTheFrame) {
    // Replaces the stage SetUp made at scale 1. The design size stays 64 x 48 while the frame
    // becomes 128 x 96 pixels.
    start(2);
    if (!gl_) return;
    Sprite* s = Sprite::createWithTexture(quadrants());
    s->setPosition(20, 20);
    sceneWith(s);
    Image img = frame();
    ASSERT_EQ(img.w, 128);
    // The sprite covers 12..28 design units. Probes half a unit inside its edges and half a unit
    // outside tell a stretched picture from one drawn at its old pixel size.
    EXPECT_TRUE(near(img.at(12.5f, 27.5f), kRed));  // the sprite covers 24..56 pixels now
    EXPECT_TRUE(near(img.at(27.5f, 12.5f), kYellow));
    EXPECT_TRUE(near(img.at(28.5f, 20), kBlack));
}

TEST_F(RenderTest, ClipsNestByIntersectionInDesignUnits) {
    start(2);
    if (!gl_) return;
    // Clips form a stack: a push narrows what is already in force, and a pop brings back the clip
    // before it. The three fills see the intersection, then the outer clip, then no clip.
    Image img = frameOf([](Renderer& r) {
        r.pushClip(Rect(10, 10, 30, 20));  // x 10..40, y 10..30
        r.pushClip(Rect(20, 0, 40, 40));   // leaves x 20..40, y 10..30
        // The fill covers the whole design area, so the white that remains shows the clip's shape
        // and nothing else.
        r.drawSolidRect(AffineTransform::identity(), Rect(0, 0, 64, 48), kWhite);
        r.popClip();
        r.drawSolidRect(AffineTransform::identity(), Rect(0, 40, 64, 8), kGreen);  // outside the outer clip
        r.popClip();
        r.drawSolidRect(AffineTransform::identity(), Rect(0, 44, 64, 4), kRed);
    });
    // At scale 2 a quarter unit is half a pixel, so these probes hit the pixels on either side of
    // each edge: 20.25 falls in column 40, the first one inside, and 19.75 in column 39, the last
    // one outside.
    EXPECT_TRUE(near(img.at(20.25f, 10.25f), kWhite));
    EXPECT_TRUE(near(img.at(39.75f, 29.75f), kWhite));
    EXPECT_TRUE(near(img.at(19.75f, 20), kBlack));
    EXPECT_TRUE(near(img.at(30, 9.75f), kBlack));
    EXPECT_TRUE(near(img.at(40.25f, 20), kBlack));
    EXPECT_TRUE(near(img.at(30, 30.25f), kBlack));
    EXPECT_TRUE(near(img.at(30, 42), kBlack));  // clipped away by the outer clip
    EXPECT_TRUE(near(img.at(30, 46), kRed));    // no clip left
}

TEST_F(RenderTest, ConsecutiveDrawsWithOneTextureAndBlendShareABatch) {
    Texture* a = solid(4, 4, kRed);
    Texture* b = solid(4, 4, kBlue);
    auto* layer = Layer::create();
    // Draw order has to be kept, so the last a cannot join the first three although it uses the
    // same texture; b stands between them.
    Texture* order[] = {a, a, a, b, b, a};
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(order[i]);
        s->setPosition(6 + 8 * float(i), 10);
        layer->addChild(s);
    }
    Sprite* added = Sprite::createWithTexture(a);
    // The texture is the same as in the sprite before it, so the blend function alone forces the
    // new batch.
    added->setBlendFunc(BlendFunc::additive());
    added->setPosition(60, 30);
    layer->addChild(added);
    sceneWith(layer);
    Image img = frame();
    EXPECT_EQ(gl_->stats().batches, 4u);  // aaa | bb | a | a (additive)
    // Seven sprites of two triangles each.
    EXPECT_EQ(gl_->stats().triangles, 14u);
    EXPECT_TRUE(near(img.at(6, 10), kRed));
    EXPECT_TRUE(near(img.at(30, 10), kBlue));
    EXPECT_TRUE(near(img.at(46, 10), kRed));
}

TEST_F(RenderTest, QuadsAndTrianglesInterleaveInOneBatchAndLongRunsSplit) {
    // Corners go bottom left, bottom right, top left, top right. Texture v is 1 at the bottom
    // because image row 0 is the top.
    auto quad = [](float x, float y, float s, Color4B c, std::vector<Vertex>& out) {
        out.push_back({{x, y}, c, {0, 1}});
        out.push_back({{x + s, y}, c, {1, 1}});
        out.push_back({{x, y + s}, c, {0, 0}});
        out.push_back({{x + s, y + s}, c, {1, 0}});
    };
    Image img = frameOf([&](Renderer& r) {
        std::vector<Vertex> q;
        quad(2, 2, 8, kWhite, q);
        r.drawQuads(nullptr, BlendFunc::alpha(), q.data(), 1);
        // A triangle covering the lower-left half of 20..36 x 2..18, then another quad.
        const Vertex tri[3] = {{{20, 2}, kRed, {0, 0}}, {{36, 2}, kRed, {0, 0}}, {{20, 18}, kRed, {0, 0}}};
        const uint16_t idx[3] = {0, 1, 2};
        // Indices count from the triangle's own first vertex. When the draw joins a batch that
        // already holds a quad, they have to be shifted past those vertices, or the triangle would
        // reuse the quad's corners.
        r.drawTriangles(nullptr, BlendFunc::alpha(), tri, 3, idx, 3);
        q.clear();
        quad(40, 2, 8, kGreen, q);
        r.drawQuads(nullptr, BlendFunc::alpha(), q.data(), 1);
        // More quads than 16-bit indices reach: two more draws; the last quad is blue.
        q.clear();
        // With the blue one, 20001 quads make 80004 vertices, while a 16-bit index reaches 65536.
        // The run has to be cut, and an index that wrapped around would put later quads in the
        // wrong place.
        for (int i = 0; i < 20000; ++i) quad(2, 30, 4, kYellow, q);
        quad(20, 30, 4, kBlue, q);
        r.drawQuads(nullptr, BlendFunc::alpha(), q.data(), int(q.size() / 4));
    });
    // The quad, the triangle and the second quad share one batch; the long run adds two.
    EXPECT_EQ(gl_->stats().batches, 3u);
    EXPECT_EQ(gl_->stats().triangles, 2u + 1 + 2 + 20001 * 2);
    EXPECT_TRUE(near(img.at(6, 6), kWhite));
    // The slanted side is where (x - 20) + (y - 2) = 16. This point gives 3 + 3 = 6, inside; (33,
    // 15) gives 13 + 13 = 26, outside.
    EXPECT_TRUE(near(img.at(23, 5), kRed));
    EXPECT_TRUE(near(img.at(33, 15), kBlack)) << "outside the triangle";
    EXPECT_TRUE(near(img.at(44, 6), kGreen));
    EXPECT_TRUE(near(img.at(4, 32), kYellow));
    // The blue quad is the last one submitted, so it shows that the tail of the split run was
    // drawn with its own vertices.
    EXPECT_TRUE(near(img.at(22, 32), kBlue));
}

TEST_F(RenderTest, ChangedPixelsUploadAgainAndAPictureWithoutPixelsDrawsThePlaceholder) {
    Texture* t = solid(8, 8, kRed);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(16, 24);
    Texture* empty = Texture::createFromPixels(0, 0, {}, "empty.png");
    Sprite* e = Sprite::createWithTexture(empty);
    // The texture is 0 x 0, so the sprite needs an explicit rect to have any area to draw.
    e->setTextureRect(Rect(0, 0, 10, 10));
    e->setPosition(40, 24);
    auto* layer = Layer::create();
    layer->addChild(s);
    layer->addChild(e);
    sceneWith(layer);
    EXPECT_TRUE(near(frame().at(16, 24), kRed));
    // The red version has been uploaded by the frame just drawn. New pixels must mark that upload
    // as stale, or the next frame would still show red.
    t->setPixels(solid(8, 8, kGreen)->pixels());
    Image img = frame();
    EXPECT_TRUE(near(img.at(16, 24), kGreen));
    // The check asks only for something visibly different from the background, so the
    // placeholder's look may change without breaking the test.
    EXPECT_FALSE(near(img.at(40, 24), kBlack, 10)) << "the placeholder shows where the picture is missing";
    int said = 0;
    // Two frames have drawn the empty picture by now, so a count of one shows that the message is
    // not repeated.
    for (auto& l : h_->logLines()) said += l.find("\"empty.png\" has no pixels") != std::string::npos;
    EXPECT_EQ(said, 1) << "logged once, not every frame";
}

TEST_F(RenderTest, RenderTextureReadsBackUprightAndShowsUpright) {
    auto* rt = RenderTexture::create(16, 8);
    // Without the GPU a render texture skips drawing and the probes below would mean nothing, so
    // the test stops here.
    ASSERT_TRUE(rt->isOnGPU());
    Sprite* red = Sprite::createWithTexture(solid(4, 4, kRed));
    red->setAnchorPoint({0, 0});  // bottom-left corner of the picture
    rt->beginWithClear(0, 0, 1, 1);
    // Drawing has to use the render texture's own renderer and fall between begin and end. The
    // identity transform puts the origin at the canvas's bottom left.
    red->visit(rt->renderer(), AffineTransform::identity());
    rt->end();
    std::vector<uint8_t> px = rt->readPixels();
    ASSERT_EQ(px.size(), 16u * 8 * 4);
    // Image expects rows from the top. If the read-back came bottom row first, red would turn up
    // at (1, 6) instead of (1, 1).
    Image pic{px, 16, 8, 1};
    EXPECT_TRUE(near(pic.at(1, 1), kRed));
    EXPECT_TRUE(near(pic.at(1, 6), kBlue));
    EXPECT_TRUE(near(pic.at(14, 1), kBlue));
    // Shown at (32, 24): the picture spans 24..40 x 20..28 and keeps red at its bottom left.
    rt->setPosition(32, 24);
    sceneWith(rt);
    Image img = frame();
    EXPECT_TRUE(near(img.at(25, 21), kRed));
    EXPECT_TRUE(near(img.at(25, 27), kBlue));
    EXPECT_TRUE(near(img.at(39, 21), kBlue));
    EXPECT_TRUE(near(img.at(23, 21), kBlack));
}

TEST_F(RenderTest, EraseBlendCutsHolesWithoutDarkeningTheEdges) {
    // A canvas of opaque orange; a bite whose alpha is 255 on the left half and 128 on the right.
    const Color4B orange{255, 128, 0, 255};
    auto* rt = RenderTexture::create(32, 16);
    std::vector<uint8_t> bite(16 * 8 * 4, 255);
    // Lowers just the alpha byte of columns 8..15. The colour bytes stay 255, so any change of
    // colour on the canvas would come from the blend.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) bite[size_t(y * 16 + x) * 4 + 3] = 128;
    Sprite* eraser = Sprite::createWithTexture(Texture::createFromPixels(16, 8, bite));
    eraser->setBlendFunc(BlendFunc::erase());
    eraser->setPosition(16, 8);  // covers 8..24 x 4..12 of the canvas
    rt->clear(1, 128 / 255.0f, 0, 1);
    // Clear and drawNode are called without a begin and end around them, unlike the visit in the
    // upright test.
    rt->drawNode(eraser);
    Image pic{rt->readPixels(), 32, 16, 1};
    // Exactly 0 is required, with no tolerance: an opaque bite must leave nothing behind.
    EXPECT_EQ(pic.at(10, 8).a, 0) << "a hole where the bite is opaque";
    // Erasing with alpha 128 leaves 255 - 128 = 127. The colour still reads as full orange because
    // the read-back gives straight alpha, not colour multiplied by alpha.
    EXPECT_TRUE(near(pic.at(20, 8), {255, 128, 0, 127})) << "half a hole keeps its colour";
    EXPECT_TRUE(near(pic.at(2, 2), orange));
    // Over white the half hole shows half orange, half white; a darkened edge would be duller.
    auto* bg = LayerColor::create(kWhite);
    rt->setPosition(32, 24);  // the canvas spans 16..48 x 16..32
    bg->addChild(rt);
    sceneWith(bg);
    Image img = frame();
    EXPECT_TRUE(near(img.at(26, 24), kWhite));
    // This is canvas point (20, 8), where alpha is 127. Green is 128 * 127 / 255 + 255 * 128 / 255
    // = 192, and blue is the white's share alone, 128.
    EXPECT_TRUE(near(img.at(36, 24), {255, 192, 128, 255}));
    EXPECT_TRUE(near(img.at(18, 18), orange));
}

TEST_F(RenderTest, ScreenshotIsTheFrameThePlayerSees) {
    Sprite* s = Sprite::createWithTexture(quadrants());
    s->setPosition(20, 20);
    // Partial opacity makes the comparison cover blended values too, not just plain texels.
    s->setOpacity(200);
    sceneWith(s);
    Image shown = frame();
    std::string path = h_->dataDir() + "/shot.png";
    ASSERT_TRUE(captureScreenshot(*gl_, path));
    auto data = files::readFile(path);
    ASSERT_TRUE(data);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    std::string why;
    ASSERT_TRUE(decodeImage(*data, &px, &w, &h, &why)) << why;
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // PNG is lossless, so the bytes can be compared for equality; a flipped row order or a second
    // blend would show at once.
    EXPECT_EQ(px, shown.px);
}

TEST_F(RenderTest, RenderTextureKeepsItsPictureWhenTheRendererGoes) {
    auto* rt = RenderTexture::create(8, 8);
    // No scene holds this render texture, so the test keeps its own reference until the release at
    // the end.
    rt->retain();
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    // Destroys the renderer while the render texture is alive. The picture read below has to come
    // from a copy that outlives it. TearDown's later reset of the empty pointer does nothing.
    gl_.reset();
    EXPECT_FALSE(rt->isOnGPU());
    Image pic{rt->readPixels(), 8, 8, 1};
    EXPECT_TRUE(near(pic.at(4, 4), kGreen));
    rt->release();
}

TEST_F(RenderTest, PicturesFromFilesLeaveNoCpuCopyAndComeBackAfterTheirSceneFreedThem) {
    // An 8x8 red picture on disk, drawn in one scene, left behind by the next, drawn again in a third.
    std::vector<uint8_t> red(8 * 8 * 4);
    // The buffer starts zeroed, so setting red and alpha is enough for opaque red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    std::string why;
    ASSERT_TRUE(writeImage(h_->dataDir() + "/red.png", red.data(), 8, 8, ImageFormat::PNG, &why)) << why;
    // Search paths are shared by the whole process, so they are saved here and put back at the
    // end, or later tests would look in this test's folder.
    const std::vector<std::string> saved = files::searchPaths();
    files::setSearchPaths({h_->dataDir()});
    // The cached texture is fetched first so that the test can watch its handle and pixels while
    // sprites made from the same file name use it.
    Texture* t = TextureCache::get().addImage("red.png");
    ASSERT_NE(t, nullptr);
    auto showRed = [&] {
        Sprite* s = Sprite::create("red.png");
        s->setPosition(32, 24);
        sceneWith(s);
        h_->step();
    };
    showRed();
    EXPECT_TRUE(near(frame().at(32, 24), kRed));
    EXPECT_FALSE(t->pixelsLoaded()) << "the GPU holds the picture; the file gives it back";
    // Once uploaded, the 8x8 picture costs 256 bytes on the GPU and none in decoded memory.
    EXPECT_EQ(TextureCache::get().decodedBytes(), 0u);
    EXPECT_EQ(TextureCache::get().gpuBytes(), 8u * 8 * 4);
    EXPECT_NE(t->backendHandle, nullptr);

    // Replacing the scene drops the one sprite that drew the picture; the steps that follow give
    // the engine frames in which to notice and free it.
    sceneWith(Layer::create());
    h_->step(2);
    EXPECT_EQ(t->backendHandle, nullptr) << "nobody draws it any more";
    EXPECT_TRUE(near(frame().at(32, 24), kBlack));

    // Both the decoded pixels and the GPU copy are gone by now, so red can appear again only if
    // the file is read once more.
    showRed();
    EXPECT_TRUE(near(frame().at(32, 24), kRed));
    EXPECT_TRUE(h_->problems().empty()) << ::testing::PrintToString(h_->problems());
    files::setSearchPaths(saved);
    TextureCache::get().removeUnusedTextures();
}

TEST_F(RenderTest, OffScreenPicturesAreNeitherDrawnNorUploadedAndIdleOnesLeaveTheGpu) {
    std::vector<uint8_t> px(256 * 256 * 4, 255);
    std::string why;
    ASSERT_TRUE(writeImage(h_->dataDir() + "/big.png", px.data(), 256, 256, ImageFormat::PNG, &why)) << why;
    const std::vector<std::string> saved = files::searchPaths();
    files::setSearchPaths({h_->dataDir()});
    auto* layer = Layer::create();
    Sprite* parked = Sprite::create("big.png");
    // The sprite is 256 wide and anchored at its centre, so it covers x -1128..-872.
    parked->setPosition(-1000, 24);  // wholly left of the frame
    Sprite* edge = Sprite::createWithTexture(solid(8, 8, kRed));
    // The sprite covers 62..70, so columns 62 and 63 are in view. It guards against culling by the
    // centre point, which lies outside the frame.
    edge->setPosition(66, 24);  // half in, at the right edge
    layer->addChild(parked);
    layer->addChild(edge);
    sceneWith(layer);
    Image img = frame();
    // The one batch belongs to the edge sprite. The null handle below shows that the parked one
    // was dropped before its upload, not merely clipped afterwards.
    EXPECT_EQ(gl_->stats().batches, 1u);
    EXPECT_EQ(parked->getTexture()->backendHandle, nullptr);
    EXPECT_TRUE(near(img.at(63, 24), kRed));

    // Shown, then hidden for a few seconds of frames: the large picture goes, and comes back.
    parked->setPosition(32, 24);
    EXPECT_TRUE(near(frame().at(32, 24), kWhite));
    EXPECT_NE(parked->getTexture()->backendHandle, nullptr);
    parked->setVisible(false);
    // The count has to exceed the time the engine keeps an undrawn picture on the GPU; with fewer
    // frames the handle could still be set.
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_EQ(parked->getTexture()->backendHandle, nullptr);
    EXPECT_NE(edge->getTexture()->backendHandle, nullptr) << "a picture made in memory stays";
    parked->setVisible(true);
    EXPECT_TRUE(near(frame().at(32, 24), kWhite));
    files::setSearchPaths(saved);
}

// --- without GL ---------------------------------------------------------------------------

TEST(RenderTextureHeadless, ClearsFillTheBufferAndDrawingIsSkipped) {
    Headless h;
    // The case depends on no renderer being current, so one left over from an earlier test would
    // stop it here.
    ASSERT_EQ(GLRenderer::current(), nullptr);
    auto* rt = RenderTexture::create(4, 2);
    ASSERT_NE(rt, nullptr);
    EXPECT_FALSE(rt->isOnGPU());
    rt->beginWithClear(1, 0, 0, 0.5f);
    Sprite* s = Sprite::createWithTexture(solid(4, 4, kBlue));
    // The sprite is centred on the origin and covers -2..2, which includes the first pixel read
    // below. Had it been drawn, that pixel would be blue instead of the clear colour.
    s->visit(rt->renderer(), AffineTransform::identity());
    rt->end();
    EXPECT_TRUE(rt->renderer().isNull());
    auto px = rt->readPixels();
    ASSERT_EQ(px.size(), 4u * 2 * 4);
    // Alpha 0.5 is 127.5 in bytes, so a tolerance of 1 accepts rounding either way.
    EXPECT_TRUE(near({px[0], px[1], px[2], px[3]}, {255, 0, 0, 128}, 1));
    // A zero side gives null instead of an empty canvas, so callers with computed sizes have to
    // check the result.
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
}

TEST(RenderTextureHeadless, SavesInTheFormatAskedWhateverTheNameSays) {
    // The magic holds the leading bytes that mark a format. The JPEG row is saved under a .png
    // name, so the bytes tell whether the format argument or the extension decided.
    struct Case {
        ImageFormat format;
        const char* name;
        std::vector<uint8_t> magic;
        const char* formatName;
    };
    const std::vector<Case> cases = {
        {ImageFormat::JPEG, "photo.png", {0xff, 0xd8, 0xff}, "jpeg"},
        {ImageFormat::PNG, "canvas.png", {0x89, 'P', 'N', 'G'}, "png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Headless for each case starts with no recorded events, which the count of one file
        // event below relies on.
        Headless h;
        auto* rt = RenderTexture::create(16, 16);
        rt->clear(0.2f, 0.6f, 1.0f, 1.0f);
        ASSERT_TRUE(rt->saveToFile(c.name, c.format));
        auto data = files::readFile(h.dataDir() + "/" + c.name);
        ASSERT_TRUE(data);
        // The size is checked before std::equal, which reads as many bytes from the data as the
        // magic has.
        ASSERT_GE(data->size(), c.magic.size());
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), data->begin()));
        std::vector<uint8_t> px;
        int w = 0, hh = 0;
        std::string why;
        ASSERT_TRUE(decodeImage(*data, &px, &w, &hh, &why)) << why;
        EXPECT_EQ(w, 16);
        // The clear colour becomes 0.2 * 255 = 51 and 0.6 * 255 = 153. PNG must return it exactly;
        // JPEG is lossy and gets a margin of 4.
        EXPECT_TRUE(near({px[0], px[1], px[2], px[3]}, {51, 153, 255, 255}, c.format == ImageFormat::PNG ? 0 : 4));
        auto files = h.events("file");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0]["path"], c.name);
        EXPECT_EQ(files[0]["format"], c.formatName);
    }
}

TEST(RenderTextureHeadless, AFailedSaveLogsAndReturnsFalse) {
    Headless h;
    auto* rt = RenderTexture::create(4, 4);
    EXPECT_FALSE(rt->saveToFile("no/such/folder/x.png", ImageFormat::PNG));
    EXPECT_TRUE(h.logged("[render] cannot save \"no/such/folder/x.png\""));
    // A file event stands for a file that exists, so a failed save must not record one.
    EXPECT_TRUE(h.events("file").empty());
    std::string why;
    // Empty input has to be refused with a reason even though the folder is there, so this failure
    // is separate from the bad path above.
    EXPECT_FALSE(writeImage(h.dataDir() + "/x.png", nullptr, 0, 0, ImageFormat::PNG, &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace

// --- in-place vertices and point sprites --------------------------------------------------------

TEST_F(RenderTest, InPlaceQuadsJoinTheRunBeforeThemAndAnEmptyOneLeavesNoDraw) {
    Image img = frameOf([&](Renderer& r) {
        // A triangle, then in-place quads of the same state: one indexed run.
        const Vertex tri[3] = {{{2, 2}, kRed, {0, 0}}, {{18, 2}, kRed, {0, 0}}, {{2, 18}, kRed, {0, 0}}};
        const uint16_t idx[3] = {0, 1, 2};
        r.drawTriangles(nullptr, BlendFunc::alpha(), tri, 3, idx, 3);
        // beginQuads hands out room for up to 2 quads inside the renderer's own vertex storage.
        // The caller fills four vertices per quad, then endQuads says how many quads were really
        // written.
        Vertex* q = r.beginQuads(nullptr, BlendFunc::alpha(), 2);
        // A failed ASSERT returns from the lambda, not from the test; the frame is still ended and
        // read.
        ASSERT_NE(q, nullptr);
        for (int i = 0; i < 2; ++i) {
            const float x = 24 + 20 * float(i);
            const Color4B c = i ? kBlue : kGreen;
            q[4 * i + 0] = {{x, 2}, c, {0, 1}};
            q[4 * i + 1] = {{x + 8, 2}, c, {1, 1}};
            q[4 * i + 2] = {{x, 10}, c, {0, 0}};
            q[4 * i + 3] = {{x + 8, 10}, c, {1, 0}};
        }
        r.endQuads(2);
        // Room asked for and nothing written: no draw of its own.
        ASSERT_NE(r.beginQuads(nullptr, BlendFunc::additive(), 5), nullptr);
        r.endQuads(0);
    });
    EXPECT_EQ(gl_->stats().batches, 1u);
    // One triangle plus two quads of two triangles each.
    EXPECT_EQ(gl_->stats().triangles, 5u);
    EXPECT_TRUE(near(img.at(5, 5), kRed));
    EXPECT_TRUE(near(img.at(28, 6), kGreen));
    EXPECT_TRUE(near(img.at(48, 6), kBlue));
    EXPECT_TRUE(near(img.at(38, 6), kBlack));
}

// Reads the file with plain stdio instead of the engine's file lookup. A path that cannot be
// opened leaves nothing to decode, and the caller checks for an empty result.
std::vector<uint8_t> readPicture(const std::string& path) {
    std::vector<uint8_t> data, rgba;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // The character is kept as an int so that EOF stays distinct from the byte 0xff.
        for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(uint8_t(c));
        std::fclose(f);
    }
    int w = 0, h = 0;
    std::string why;
    decodeImage(data, &rgba, &w, &h, &why);
    return rgba;
}

// Builds one shared particle setup and lets the caller append keys inside the same dict, so that
// systems differ just in the feature under test.
std::shared_ptr<ParticleDefinition> particleDefinition(const std::string& extra) {
    auto def = std::make_shared<ParticleDefinition>();
    std::string why;
    const std::string body =
        "<key>maxParticles</key><integer>60</integer>"
        "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0.5</real>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
        "<key>speed</key><real>12</real><key>speedVariance</key><real>6</real>"
        "<key>sourcePositionVariancex</key><real>10</real><key>sourcePositionVariancey</key><real>6</real>"
        "<key>startParticleSize</key><real>9</real><key>startParticleSizeVariance</key><real>3</real>"
        "<key>finishParticleSize</key><real>4</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>"
        "<key>startColorBlue</key><real>0.6</real><key>startColorAlpha</key><real>0.9</real>"
        "<key>finishColorRed</key><real>0.3</real><key>finishColorGreen</key><real>0.6</real>"
        "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>0.3</real>" +
        extra;
    // A fatal assertion cannot be used in a function that returns a value, so a parse error is
    // recorded and the definition is returned anyway.
    EXPECT_TRUE(parseParticleDefinition("<plist><dict>" + body + "</dict></plist>", "points.plist", "", def.get(), &why))
        << why;
    return def;
}

// The quadrants inside a clear border of one pixel.
Texture* framedQuadrants() {
    std::vector<uint8_t> px(18 * 18 * 4, 0);
    for (int y = 1; y < 17; ++y)
        for (int x = 1; x < 17; ++x) {
            // The border shifts the picture by one pixel, so the quadrants meet at 1 + 8 = 9.
            Color4B c = y < 9 ? (x < 9 ? kRed : kGreen) : (x < 9 ? kBlue : kYellow);
            uint8_t* p = &px[size_t(y * 18 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::createFromPixels(18, 18, std::move(px), "framed quadrants");
}

// The same particles drawn as points and as quads, pixel against pixel: the picture must not tell.
// The picture is not symmetric, so a point turned or flipped would show.
TEST_F(RenderTest, ParticlesAsPointSpritesLookAsTheyDoAsQuads) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        start(scale);
        if (!gl_) return;
        RefPtr<Texture> picture(framedQuadrants());
        // The comparison relies on the texture being recognised as having a transparent edge, so
        // this is settled before any particle is made.
        ASSERT_TRUE(picture->hasClearBorder());
        auto* layer = Layer::create();
        ParticleSystem* systems[3] = {};
        // Alpha blended, additive and scaled, and spinning: spinning particles stay quads beside the points.
        const char* extra[3] = {"", "<key>blendFuncDestination</key><integer>1</integer>",
                                "<key>rotationEnd</key><real>270</real>"};
        for (int i = 0; i < 3; ++i) {
            auto def = particleDefinition(extra[i]);
            def->texture = picture.get();
            systems[i] = ParticleSystem::createWithDefinition(def);
            systems[i]->setPosition(12 + 20 * float(i), 24);
            layer->addChild(systems[i]);
        }
        systems[1]->setScale(1.5f);
        sceneWith(layer);
        h_->advance(1.5);

        // No time is advanced between the two frames, so both draw the same particles in the same
        // places and differ only in the way they are drawn.
        Image points = frame();
        // The stats are copied because the next frame replaces them.
        const auto pointStats = gl_->stats();
        gl_->setPointSprites(false);
        Image quads = frame();
        const auto quadStats = gl_->stats();
        gl_->setPointSprites(true);

        // The third system spins and stays as quads, so its particles are not in the point count.
        EXPECT_EQ(pointStats.points, uint32_t(systems[0]->getParticleCount() + systems[1]->getParticleCount()));
        EXPECT_EQ(quadStats.points, 0u);
        ASSERT_EQ(points.px.size(), quads.px.size());
        int worst = 0, lit = 0;
        // Worst is the largest difference in any channel. Lit counts colour bytes above zero and
        // leaves out alpha; without it two black pictures would agree and pass.
        for (size_t i = 0; i < points.px.size(); ++i) {
            worst = std::max(worst, std::abs(int(points.px[i]) - int(quads.px[i])));
            lit += quads.px[i] > 0 && i % 4 != 3;
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(lit, 500) << "the particles drew little";

        // A screenshot draws through a render target of its own, whose rows run the other way.
        const std::string dir = ::testing::TempDir();
        ASSERT_TRUE(captureScreenshot(*gl_, dir + "/points.png"));
        gl_->setPointSprites(false);
        ASSERT_TRUE(captureScreenshot(*gl_, dir + "/quads.png"));
        gl_->setPointSprites(true);
        auto a = readPicture(dir + "/points.png"), b = readPicture(dir + "/quads.png");
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        EXPECT_LE(worst, 2);
        // Takes the particle scene off the stage before the next round replaces the Headless and
        // renderer and lets go of the shared picture.
        h_->runScene(Scene::create());
    }
}

// A point is drawn only where it is square in pixels and GL draws points that large.
TEST_F(RenderTest, PointSpritesOnlyWithinGLsSizesAndSquarePixels) {
    ASSERT_GE(gl_->maxPointSize(), gl_->minPointSize());
    // The arguments are the smallest and largest size of a draw, and both have to fit: the exact
    // limits pass, while one step over the top or half the minimum fails.
    EXPECT_TRUE(gl_->drawsPoints(gl_->minPointSize(), gl_->maxPointSize()));
    EXPECT_FALSE(gl_->drawsPoints(gl_->minPointSize(), gl_->maxPointSize() + 1));
    EXPECT_FALSE(gl_->drawsPoints(gl_->minPointSize() * 0.5f, 4));
    // The design stretched over a frame of another shape: pixels are no longer square in design units.
    gl_->resize({kW * 2, kH});
    EXPECT_FALSE(gl_->drawsPoints(4, 8));
    gl_->resize({kW * 2, kH * 2});
    EXPECT_TRUE(gl_->drawsPoints(4, 8));
    // Each unit is now 2 pixels, so half the maximum plus 1 comes to the maximum plus 2 in pixels,
    // just over the limit.
    EXPECT_FALSE(gl_->drawsPoints(4, gl_->maxPointSize() / 2 + 1)) << "sizes are in design units, doubled";
}
