/*
 * Shows part of a sprite's picture according to a percentage. shownOutline turns the percentage
 * into points given as fractions of the picture, and draw maps those same points to positions and
 * texture coordinates, so the picture is uncovered rather than squeezed. The sprite is retained
 * and serves as the source of texture, tint and flips. ProgressFromTo and ProgressTo change the
 * value through setPercentage, which keeps it within 0 to 100.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace ww {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    // A null sprite makes init fail, so the caller gets null instead of an empty display.
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    anchor_ = {0.5f, 0.5f};
    percentage_ = 0;
    setSprite(sprite);
    return sprite != nullptr;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

std::string ProgressTimer::dumpImage() const { return sprite_ ? sprite_->dumpImage() : std::string(); }

// Retains the new sprite before releasing the old one. The content size is taken over only here,
// so a later size change of the same sprite is not picked up, and null sets an empty size.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    // clamp would let NaN through, because its comparisons are all false for NaN.
    if (std::isnan(p)) p = 0;
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    // draw takes tint and opacity for the vertices from the sprite, so the node's own value alone
    // would not change the look.
    if (sprite_) sprite_->setOpacity(o);
}

void ProgressTimer::setColor(Color3B c) {
    Node::setColor(c);
    if (sprite_) sprite_->setColor(c);
}

// Centres a span on the midpoint for each axis, then shifts it inside 0..1. At 30 percent with
// midpoint (0, 0.5) and rate (1, 0), x starts as -0.15..0.15 and becomes 0..0.3, while y stays
// 0..1.
Rect ProgressTimer::barFraction() const {
    float alpha = percentage_ / 100.0f;
    float lo[2], hi[2];
    const float mid[2] = {midpoint_.x, midpoint_.y};
    const float rate[2] = {barChangeRate_.x, barChangeRate_.y};
    for (int i = 0; i < 2; ++i) {
        // An axis that ignores the value stays at full length.
        float extent = (1 - rate[i]) + alpha * rate[i];
        lo[i] = mid[i] - extent / 2;
        hi[i] = mid[i] + extent / 2;
        // A bar that grows from an edge is pushed inside the picture, so it grows away from that edge.
        if (lo[i] < 0) { hi[i] -= lo[i]; lo[i] = 0; }
        if (hi[i] > 1) { lo[i] -= hi[i] - 1; hi[i] = 1; }
        // A change rate outside 0..1 can make the span longer than the picture, so the shift above
        // may push the low end below 0.
        lo[i] = std::max(lo[i], 0.0f);
    }
    return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
}

std::vector<Vec2> ProgressTimer::shownOutline() const {
    if (percentage_ <= 0) return {};
    if (type_ == Type::Bar) {
        Rect f = barFraction();
        if (f.size.width <= 0 || f.size.height <= 0) return {};
        // Bottom left, bottom right, top left, top right: draw passes the corners to drawQuad in
        // this order.
        return {{f.minX(), f.minY()}, {f.maxX(), f.minY()}, {f.minX(), f.maxY()}, {f.maxX(), f.maxY()}};
    }
    // Sweep clockwise from straight up around the midpoint; angles in radians, clockwise from up.
    Vec2 c = midpoint_;
    float sweep = 2 * kPi * percentage_ / 100.0f;
    auto angleOf = [&](Vec2 p) {
        // Taking x before y measures the angle from straight up, clockwise; negative results on
        // the left half move up into pi..2 pi.
        float a = std::atan2(p.x - c.x, p.y - c.y);
        return a < 0 ? a + 2 * kPi : a;
    };
    // Follows a ray from the midpoint to the nearest side of the unit square. Near-zero components
    // are skipped to avoid dividing by them.
    auto edgeAt = [&](float a) {
        Vec2 d{std::sin(a), std::cos(a)};
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
        return Vec2{c.x + d.x * t, c.y + d.y * t};
    };
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 p : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        float a = angleOf(p);
        // Keeps the corners the hand has passed. At 25 percent around the centre the sweep is
        // pi/2, so only (1, 1) at pi/4 counts, and the fan is centre, (0.5, 1), (1, 1), (1, 0.5).
        if (a > 0 && a < sweep) corners.push_back({a, p});
    }
    std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<Vec2> fan{c, edgeAt(0)};
    for (auto& [a, p] : corners) fan.push_back(p);
    // The cap holds the last ray of a full turn just short of straight up.
    fan.push_back(edgeAt(std::min(sweep, 2 * kPi - 1e-6f)));
    return fan;
}

void ProgressTimer::draw(Renderer& r, const AffineTransform& world) {
    if (!sprite_ || r.isNull() || opacity_ == 0) return;
    Texture* tex = sprite_->getTexture();
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    std::vector<Vec2> outline = shownOutline();
    if (outline.size() < 3) return;

    Rect tr = sprite_->getTextureRect();
    float tw = float(tex->width()), th = float(tex->height());
    float w = contentSize_.width, h = contentSize_.height;
    Color3B sc = sprite_->getColor();
    Color4B col{sc.r, sc.g, sc.b, sprite_->getOpacity()};
    std::vector<Vertex> v;
    v.reserve(outline.size());
    for (Vec2 f : outline) {
        float fu = sprite_->isFlipX() ? 1 - f.x : f.x;
        // For a texture rectangle 32 high at y 64 in a texture 128 high, the unflipped bottom edge
        // has fv 1 and samples at (64 + 32) / 128 = 0.75, the top edge at 0.5.
        float fv = sprite_->isFlipY() ? f.y : 1 - f.y;  // texture rows run top to bottom
        Vec2 uv{(tr.minX() + fu * tr.size.width) / tw, (tr.minY() + fv * tr.size.height) / th};
        v.push_back({world.apply({f.x * w, f.y * h}), col, uv});
    }
    if (type_ == Type::Bar) {
        r.drawQuad(tex, sprite_->getBlendFunc(), v.data());
        return;
    }
    std::vector<uint16_t> idx;
    // Each triangle joins the centre to two neighbouring outline points, so four points give (0,
    // 1, 2) and (0, 2, 3).
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        idx.push_back(0);
        idx.push_back(uint16_t(i));
        idx.push_back(uint16_t(i + 1));
    }
    r.drawTriangles(tex, sprite_->getBlendFunc(), v.data(), int(v.size()), idx.data(), int(idx.size()));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo();
    a->setDuration(duration);
    a->from_ = fromPercentage;
    a->to_ = toPercentage;
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    WW_ASSERT(dynamic_cast<ProgressTimer*>(t) != nullptr, "ProgressFromTo runs on a ProgressTimer only");
}

void ProgressFromTo::update(float t) {
    // The end values are not limited here, but setPercentage clamps the result: from 0 to 200, t
    // 0.25 shows 50, and from t 0.5 on the display stays full.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    auto* a = new ProgressTo();
    a->setDuration(duration);
    a->to_ = toPercentage;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    auto* p = dynamic_cast<ProgressTimer*>(t);
    WW_ASSERT(p != nullptr, "ProgressTo runs on a ProgressTimer only");
    // Read at start rather than in create, so the run begins from whatever an earlier action left
    // behind.
    from_ = p ? p->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace ww
