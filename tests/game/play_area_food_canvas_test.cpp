// The plate canvas, read back pixel by pixel through a GL renderer: the food drawn at its place and
// size, a bite erasing exactly under its shape, a tap beside the food still biting, and an empty
// plate adding nothing to the picture. Needs the generated pictures and an offscreen GL renderer.
#include <algorithm>

#include "engine/render/GLRenderer.h"
#include "tests/game/play_area_food_fixture.h"

using namespace foodtest;

namespace {

struct Pixels {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Pixel (x, y) with y counted from the top, as read back.
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

// The opaque box of an image: min x, min y (top rows first), max x, max y; all -1 when empty.
struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
Box opaqueBox(const Pixels& p) {
    Box b;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (p.alpha(x, y) < 128) continue;
            if (b.x0 < 0 || x < b.x0) b.x0 = x;
            if (b.y0 < 0) b.y0 = y;
            b.x1 = std::max(b.x1, x);
            b.y1 = y;
        }
    return b;
}

struct CanvasTest : FoodTest {
    std::unique_ptr<ww::GLRenderer> gl;

    // The kitchen with a GL renderer; false (the test skipped) without pictures or GL.
    bool start(ww::Size frame = {1024, 768}) {
        if (!playtest::haveAssets()) return false;
        openKitchen(1, frame);
        gl = ww::GLRenderer::createOffscreen(frame);
        return gl != nullptr;
    }
    void TearDown() override {
        gl.reset();
        FoodTest::TearDown();
    }
    Pixels canvas() {
        ww::RenderTexture* c = food().plateCanvas;
        return {c->readPixels(), c->width(), c->height()};
    }
    Pixels screen() {
        gl->beginFrame();
        ww::Director::get().drawScene(*gl);
        gl->endFrame();
        ww::Size s = gl->outputSize();
        return {gl->readPixels(), int(s.width), int(s.height)};
    }
    static Pixels picture(const std::string& file) {
        ww::Texture* t = ww::TextureCache::get().addImage(file);
        return {t->pixels(), t->width(), t->height()};
    }
};

#define START(...)                                                       \
    do {                                                                 \
        WW_NEEDS_ASSETS();                                               \
        if (!start(__VA_ARGS__)) GTEST_SKIP() << "no offscreen GL renderer"; \
    } while (0)

}  // namespace

TEST_F(CanvasTest, PickedFoodLandsInTheCanvasAtItsPlaceAndSize) {
    START();
    for (int i : {1, 7, 10, 12}) {
        SCOPED_TRACE(i);
        pick(i);
        const Pixels pic = picture("use_food" + std::to_string(i) + ".png");
        const Box want = opaqueBox(pic), got = opaqueBox(canvas());
        ASSERT_GE(got.x0, 0) << "the food is in the canvas";
        const float sx = i >= 10 ? 0.8f : 1.0f;
        const ww::Vec2 at = kPlaces[i - 1];
        // Picture pixel (x, y) from its top left lands at canvas column at.x + (x - w/2) * sx and row
        // (768 - at.y) + (y - h/2).
        auto col = [&](int x) { return at.x + (x - pic.w / 2.0f) * sx; };
        auto row = [&](int y) { return 768 - at.y + (y - pic.h / 2.0f); };
        EXPECT_NEAR(got.x0, col(want.x0), 1.5f);
        EXPECT_NEAR(got.x1, col(want.x1 + 1) - 1, 1.5f);
        EXPECT_NEAR(got.y0, row(want.y0), 1.5f);
        EXPECT_NEAR(got.y1, row(want.y1 + 1) - 1, 1.5f);
    }
}

TEST_F(CanvasTest, ABiteErasesExactlyWhereItsShapeIsOpaqueAndNowhereElse) {
    START();
    struct Case {
        unsigned draw;  // the random draw, mod 2
        const char* shape;
    };
    for (Case c : {Case{0, "Shape1_1.png"}, Case{1, "Shape1_3.png"}}) {
        SCOPED_TRACE(c.shape);
        pick(2);
        const Pixels before = canvas();
        seedFor(c.draw, 2);
        tapAt({330, 280});  // on the bone, clear of every spot
        const Pixels after = canvas();
        ASSERT_EQ(food().biteBrush->getTexture(), ww::TextureCache::get().addImage(c.shape));

        const Pixels shape = picture(c.shape);
        const ww::Vec2 t = eating->touchPoint;
        const float sx = food().biteBrush->getScaleX(), sy = food().biteBrush->getScaleY();
        // Where a canvas pixel's centre falls in the shape: fully opaque around it, fully clear, or an edge.
        auto classify = [&](int x, int y) {
            const float u = (x + 0.5f - t.x) / sx + shape.w / 2.0f;
            const float v = shape.h / 2.0f - (768 - y - 0.5f - t.y) / sy;
            int opaque = 0, clear = 0, n = 0;
            for (int dv = -2; dv <= 2; ++dv)
                for (int du = -2; du <= 2; ++du, ++n) {
                    const int tu = int(std::floor(u)) + du, tv = int(std::floor(v)) + dv;
                    const uint8_t a = (tu < 0 || tv < 0 || tu >= shape.w || tv >= shape.h) ? 0 : shape.alpha(tu, tv);
                    opaque += a == 255;
                    clear += a == 0;
                }
            return opaque == n ? 1 : clear == n ? -1 : 0;
        };
        int holes = 0, foodBitten = 0, edges = 0;
        for (int y = 0; y < after.h; ++y)
            for (int x = 0; x < after.w; ++x) {
                const int k = classify(x, y);
                if (k == 1) {
                    ++holes;
                    foodBitten += before.alpha(x, y) == 255;
                    ASSERT_EQ(after.alpha(x, y), 0) << "a hole at " << x << "," << y;
                } else if (k == -1) {
                    ASSERT_TRUE(std::equal(after.at(x, y), after.at(x, y) + 4, before.at(x, y)))
                        << "untouched at " << x << "," << y;
                } else {
                    ++edges;
                }
            }
        EXPECT_GT(holes, 1200) << "a mouthful, some 50 units across";
        EXPECT_GT(foodBitten, holes / 3) << "the bite took food away";
        EXPECT_LT(edges, holes / 2) << "a hard-edged shape";
        h->advance(0.5);
    }
}

TEST_F(CanvasTest, ATapBesideTheFoodStillBitesUnderTheShapeOnEitherDeviceClass) {
    for (ww::Size frame : {ww::Size{1024, 768}, ww::Size{1136, 640}}) {
        SCOPED_TRACE(frame.width);
        START(frame);
        pick(5);  // the sausages fill their picture out to its left edge
        const Pixels before = canvas();
        const ww::Rect box = food().foodHitArea->boundingBox();
        // Just left of the food's box: the bite reaches some 25 units from the finger.
        const ww::Vec2 beside(box.minX() - 6, box.midY() + 10);
        const int chews = sounds("tap on eat.mp3");
        tapAt(beside);
        EXPECT_EQ(sounds("tap on eat.mp3"), chews) << "no chewing beside the food";
        EXPECT_NEAR(eating->touchPoint.x, beside.x, 0.01f);
        const Pixels after = canvas();
        // The food's left edge in the finger's row, in the canvas's own units, is bitten away.
        const int rowAt = 768 - int(beside.y);
        int edgeCol = int(box.minX());
        while (edgeCol < int(box.maxX()) && before.alpha(edgeCol, rowAt) < 255) ++edgeCol;
        ASSERT_LT(edgeCol, int(box.minX()) + 20) << "food near the box's edge";
        int bitten = 0, kept = 0;
        for (int y = rowAt - 6; y <= rowAt + 6; ++y)
            for (int x = edgeCol; x < edgeCol + 6; ++x) {
                if (before.alpha(x, y) < 255) continue;
                after.alpha(x, y) == 0 ? ++bitten : ++kept;
            }
        EXPECT_GT(bitten, 40);
        EXPECT_EQ(kept, 0);
        // Far from the finger the food is whole.
        const int farCol = int(box.maxX()) - 30, farRow = 768 - int(box.midY());
        EXPECT_TRUE(std::equal(after.at(farCol, farRow), after.at(farCol, farRow) + 4, before.at(farCol, farRow)));
        gl.reset();
    }
}

TEST_F(CanvasTest, AnEmptyPlateAddsNothingToThePicture) {
    START();
    auto empty = [&](const char* when) {
        SCOPED_TRACE(when);
        const Pixels c = canvas();
        for (size_t i = 3; i < c.px.size(); i += 4) ASSERT_EQ(c.px[i], 0) << "canvas pixel " << i / 4;
        const Pixels with = screen();
        food().plateCanvas->setVisible(false);
        const Pixels without = screen();
        food().plateCanvas->setVisible(true);
        EXPECT_EQ(with.px, without.px);
    };
    empty("before any food");
    pick(4);
    ASSERT_GT(opaqueBox(canvas()).x0, 0);
    biteSpots({0, 1, 2, 3, 4});
    empty("after the meal");
    pick(4);
    biteSpots({0, 1});
    switchTo(1);
    switchTo(5);
    empty("a half-eaten food left and come back to");
}

// The art fits the plate: five taps on the spots can finish every food only if each spot lies on it.
TEST_F(CanvasTest, EveryFoodLiesUnderAllFiveBiteSpots) {
    WW_NEEDS_ASSETS();
    openKitchen();
    const ww::Size box = food().biteSpots[0]->getContentSize();
    const ww::Size spot{box.width * 0.7f, box.height * 0.7f};
    for (int i = 1; i <= 12; ++i) {
        const Pixels pic = picture("use_food" + std::to_string(i) + ".png");
        const float sx = i >= 10 ? 0.8f : 1.0f;
        const ww::Vec2 at = kPlaces[i - 1];
        for (int s = 0; s < 5; ++s) {
            SCOPED_TRACE(testing::Message() << "food " << i << " spot " << s);
            // The spot's box, sampled every 2 units, mapped into the picture (rows from the top).
            int onFood = 0, n = 0;
            for (float dy = -spot.height / 2; dy <= spot.height / 2; dy += 2)
                for (float dx = -spot.width / 2; dx <= spot.width / 2; dx += 2, ++n) {
                    const int u = int((kSpots[s].x + dx - at.x) / sx + pic.w / 2.0f);
                    const int v = int(pic.h / 2.0f - (kSpots[s].y + dy - at.y));
                    onFood += u >= 0 && v >= 0 && u < pic.w && v < pic.h && pic.alpha(u, v) == 255;
                }
            EXPECT_GE(onFood, n * 6 / 10);
        }
    }
}
