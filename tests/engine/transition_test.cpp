#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

using namespace ww;

namespace {

class CoverRecorder : public Renderer {
public:
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int n, const uint16_t*, int) override {
        last.assign(v, v + n);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<Vertex> last;
};

// The round fade's hole is a circle on the screen's pixels whatever the frame's shape, and its
// cover reaches every corner while the hole is closed.
TEST(TransitionTest, RoundFadeIrisIsRoundInPixelsOnEveryFrame) {
    struct Case {
        Size frame, design;
    };
    for (Case c : {Case{{1024, 768}, {1024, 768}}, Case{{1136, 640}, {1024, 768}},
                   Case{{2048, 1536}, {1024, 768}}, Case{{640, 1136}, {768, 1024}}}) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        Headless h(c.frame);
        Director::get().setDesignResolution(c.design);
        h.runScene(Scene::create());
        h.step();
        auto* t = TransitionRoundFade::create(1.0f, Scene::create());
        Director::get().replaceScene(t);
        h.step();
        const Vec2 scale = Director::get().designScale();
        const Vec2 mid(c.design.width / 2, c.design.height / 2);
        auto pixels = [&](Vec2 p) { return Vec2((p.x - mid.x) * scale.x, (p.y - mid.y) * scale.y); };

        h.advance(0.2);  // closing: the hole is part way in
        CoverRecorder r;
        t->visit(r, AffineTransform::identity());
        ASSERT_FALSE(r.last.empty());
        float lo = 1e9f, hi = 0;
        for (size_t i = 0; i < r.last.size(); i += 2) {  // inner edge of the ring
            float d = pixels(r.last[i].pos).length();
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        EXPECT_GT(lo, 20.0f);
        EXPECT_LT(hi - lo, 1.0f) << "hole radius " << lo << " to " << hi << " px";

        h.advance(0.3);  // the middle: closed, to within a frame's step
        t->visit(r, AffineTransform::identity());
        const float corner = std::hypot(c.frame.width / 2, c.frame.height / 2);
        for (size_t i = 0; i < r.last.size(); i += 2) {
            EXPECT_LT(pixels(r.last[i].pos).length(), corner * 0.01f);
            EXPECT_GT(pixels(r.last[i + 1].pos).length(), corner);
        }
    }
}

}  // namespace
