/*
 * Changes from one scene to another over a set time. Each update adds to the elapsed time, from
 * which visit picks the old scene for the first half and the new one for the second, then draws a
 * cover on top. A start needs a successful initWith before it, because it enters the incoming
 * scene directly. The round fade's cover has a hole that is shut at the midpoint, which hides the
 * swap.
 */
#include "engine/scene/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace ww {

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

bool TransitionScene::initWith(float duration, Scene* incoming) {
    Scene::init();
    duration_ = duration;
    in_ = incoming;
    if (in_) in_->retain();
    return in_ != nullptr;
}

void TransitionScene::start(Scene* outgoing) {
    out_ = outgoing;
    if (out_) out_->retain();
    onEnter();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Summed frame times can land a hair short of the duration; the margin saves an extra frame.
    // The flag is set before the call, so a further update does nothing.
    if (elapsed_ >= duration_ - 1e-6f) {
        finished_ = true;
        Director::get().finishTransition(this);
    }
}

void TransitionScene::visit(Renderer& r, const AffineTransform& parentWorld) {
    Scene* shown = (progress() < 0.5f && out_) ? out_ : in_;
    shown->visit(r, parentWorld);
    drawCover(r);
}

TransitionRoundFade* TransitionRoundFade::create(float duration, Scene* incoming, Color3B color) {
    auto* t = new TransitionRoundFade();
    t->cover_ = color;
    if (!t->initWith(duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionRoundFade::drawCover(Renderer& r) {
    if (r.isNull()) return;
    Size win = Director::get().getWinSize();
    Vec2 c{win.width / 2, win.height / 2};
    // Exact fit stretches design units unevenly on frames of another shape: the iris is a circle
    // of the frame's pixels, so each axis is undone by its own stretch.
    Vec2 px = Director::get().designScale();
    float halfW = c.x * px.x, halfH = c.y * px.y;
    float full = std::sqrt(halfW * halfW + halfH * halfH) + 2;
    // Hole radius in pixels: closes over the first half, opens over the second.
    float p = progress();
    float open = p < 0.5f ? 1 - p * 2 : (p - 0.5f) * 2;
    // Eases the radius: a quarter of the way through, open is 0.5 and the hole is half of full; at
    // the midpoint both are 0.
    float hole = full * open * open * (3 - 2 * open);
    constexpr int kSegments = 64;
    std::vector<Vertex> v;
    std::vector<uint16_t> idx;
    Color4B col{cover_.r, cover_.g, cover_.b, 255};
    float outer = full * 1.5f;
    // The last pair of vertices repeats the first, so the final segment closes the ring without
    // wrapping its indices.
    for (int i = 0; i <= kSegments; ++i) {
        float a = 2 * kPi * float(i) / kSegments;
        Vec2 dir{std::cos(a) / px.x, std::sin(a) / px.y};
        v.push_back({c + dir * hole, col, {}});
        v.push_back({c + dir * outer, col, {}});
    }
    for (int i = 0; i < kSegments; ++i) {
        uint16_t b = uint16_t(i * 2);
        for (uint16_t k : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            idx.push_back(k);
    }
    r.drawTriangles(nullptr, BlendFunc::alpha(), v.data(), int(v.size()), idx.data(), int(idx.size()));
}

}  // namespace ww
