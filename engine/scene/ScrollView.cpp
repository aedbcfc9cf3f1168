/*
 * Scrolls a container node inside a fixed window by moving the container's position. One touch at
 * a time is followed from onTouchBegan to its release; moves shift the container and keep a
 * smoothed velocity, and the release may start a glide or a spring back into range. Both motions
 * run in one scheduled callback, settle, with mode_ saying which is active. A new touch, a direct
 * jump to an offset, a new container or leaving the scene stops that motion, since it would go on
 * overwriting the position.
 */
#include "engine/scene/ScrollView.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace ww {

namespace {
const char* const kSettleKey = "ww.ScrollView.settle";
// Per-frame (1/60 s) speed kept while gliding, inside the bounds and past an edge.
constexpr float kGlideKeep = 0.95f;
// At 60 frames a second, 1000 units per second drops below the stop speed after 90 frames inside
// the bounds, but after 10 past an edge.
constexpr float kOverscrollGlideKeep = 0.6f;
// Below this speed (units per second) a glide ends.
constexpr float kStopSpeed = 10;
constexpr float kMaxSpeed = 5000;
// A finger that rests this long before lifting throws nothing.
constexpr double kFlickWindow = 0.1;
// Past an edge the content follows the finger at this rate.
constexpr float kOverscrollResistance = 0.5f;

float easeOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

ScrollView* ScrollView::create() { return create(Director::get().getWinSize()); }

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* s = new ScrollView();
    if (!s->initWithViewSize(viewSize, container)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool ScrollView::init() { return initWithViewSize(Director::get().getWinSize(), nullptr); }

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    Layer::init();
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    // The member starts as Both, so an initialised view scrolls sideways only until setDirection
    // is called.
    direction_ = Direction::Horizontal;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    // The menus inside and the layers beneath must still see the touch.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(Size s) {
    viewSize_ = s;
    // Qualified because this class's own setContentSize resizes the container, not the view.
    Node::setContentSize(s);
}

void ScrollView::setContentSize(Size s) {
    if (container_) container_->setContentSize(s);
}

Size ScrollView::getContentSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::setContainer(Node* c) {
    // Setting the current container again must do nothing: the code below would remove it with
    // cleanup before adding it back.
    if (!c || c == container_) return;
    stopSettling();
    if (container_) Node::removeChild(container_, true);
    container_ = c;
    c->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the bottom left, the position is that corner of the content, which
    // minContainerOffset relies on.
    c->setAnchorPoint({0, 0});
    Node::addChild(c);
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : -1); }
void ScrollView::addChild(Node* child, int z) { addChild(child, z, child ? child->getTag() : -1); }

void ScrollView::addChild(Node* child, int z, int tag) {
    // The container is the one child that belongs to the view itself; without the comparison it
    // would be added to itself.
    if (container_ && child != container_) container_->addChild(child, z, tag);
    else Node::addChild(child, z, tag);
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

// The offset is taken as given, not clamped, so the game can place content outside the range.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!container_) return;
    if (animated) {
        tweenTo(offset, kBounceDuration);
        return;
    }
    // Must come before a jump, or a running tween would move the content away again on its next
    // step.
    stopSettling();
    container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    if (!container_) return;
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    tweenTo(offset, seconds);
}

// For a 300-wide view, content 1000 wide at scale 1 gives -700, where its right edge meets the
// view's. Content 200 wide would give 100, which is cut to 0.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    Size c = container_->getContentSize();
    float w = c.width * container_->getScaleX(), h = c.height * container_->getScaleY();
    // Content smaller than the view rests at the view's bottom left.
    return {std::min(0.0f, viewSize_.width - w), std::min(0.0f, viewSize_.height - h)};
}

Vec2 ScrollView::restrict(Vec2 delta) const {
    if (direction_ == Direction::Horizontal) delta.y = 0;
    else if (direction_ == Direction::Vertical) delta.x = 0;
    return delta;
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    // The minimum is cut to 0 and the maximum is 0, so lo never exceeds hi, as std::clamp
    // requires.
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Only the scrolling axes are brought back; the other keeps whatever the game set.
    if (direction_ != Direction::Vertical) o.x = std::clamp(o.x, lo.x, hi.x);
    if (direction_ != Direction::Horizontal) o.y = std::clamp(o.y, lo.y, hi.y);
    return o;
}

bool ScrollView::outOfBounds(Vec2 o) const { return !(clampOffset(o) == o); }

Rect ScrollView::viewRectInWorld() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::setTouchEnabled(bool on) {
    // Released without velocity, so nothing glides on; content past an edge still springs back if
    // bounceable.
    if (!on && touch_) releaseTouch(false);
    Layer::setTouchEnabled(on);
}

void ScrollView::onExit() {
    // Cleared directly because releaseTouch could schedule a new tween on a view that is leaving.
    touch_ = {};
    touchMoved_ = false;
    stopSettling();
    Layer::onExit();
}

void ScrollView::visit(Renderer& r, const AffineTransform& parentWorld) {
    if (!visible_) return;
    if (!clipping_) {
        Layer::visit(r, parentWorld);
        return;
    }
    // Used for the clip alone: Layer::visit takes the parent's transform, so passing this one
    // would apply the node's own transform twice.
    AffineTransform world = nodeToParentTransform().concat(parentWorld);
    r.pushClip(world.applyRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(r, parentWorld);
    r.popClip();
}

bool ScrollView::onTouchBegan(Touch* t) {
    if (touch_ || !container_ || !isVisibleInTree()) return false;
    AffineTransform world = nodeToWorldTransform();
    // A view squashed to nothing (a phase hidden at scale 0) has no inside.
    if (std::fabs(world.a * world.d - world.b * world.c) < 1e-12f) return false;
    Vec2 local = world.inverse().apply(t->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    stopSettling();
    touch_ = t;
    touchStartLocal_ = lastLocal_ = local;
    touchMoved_ = false;
    // stopSettling returns early when nothing is moving, so speed left from an earlier slow
    // release is cleared here.
    velocity_ = {};
    lastMoveTime_ = Director::get().time();
    return true;
}

void ScrollView::onTouchMoved(Touch* t) {
    if (t != touch_.get()) return;
    Vec2 local = convertToNodeSpace(t->getLocation());
    if (!touchMoved_) {
        // Measured from where the finger went down and along the scrolling axes only, so a
        // straight vertical swipe never drags a horizontal view.
        if (restrict(local - touchStartLocal_).length() < kMoveThreshold) return;
        touchMoved_ = true;
        // The content catches up with the finger from where it went down.
        lastLocal_ = touchStartLocal_;
    }
    Vec2 delta = restrict(local - lastLocal_);
    lastLocal_ = local;

    Vec2 offset = getContentOffset();
    Vec2 next = offset + delta;
    // The test is where the full step would land. From offset -4, a move of 10 would reach 6, past
    // the edge at 0, so the content moves 5 and ends at 1.
    if (bounceable_) {
        Vec2 clamped = clampOffset(next);
        // Past an edge the content drags behind the finger, a hint that the end is reached.
        if (clamped.x != next.x) next.x = offset.x + delta.x * kOverscrollResistance;
        if (clamped.y != next.y) next.y = offset.y + delta.y * kOverscrollResistance;
    } else {
        next = clampOffset(next);
    }
    container_->setPosition(next);

    double now = Director::get().time();
    // The floor keeps two moves with the same timestamp from dividing by zero.
    float dt = float(std::max(now - lastMoveTime_, 1.0 / 240));
    lastMoveTime_ = now;
    Vec2 v = delta * (1.0f / dt);
    // A steady 1000 units per second from rest reads 700, 910, then 973, so one jerky move cannot
    // set the throw alone.
    velocity_ = v * 0.7f + velocity_ * 0.3f;
}

void ScrollView::onTouchEnded(Touch* t) {
    if (t != touch_.get()) return;
    releaseTouch(true);
}

void ScrollView::onTouchCancelled(Touch* t) {
    if (t != touch_.get()) return;
    releaseTouch(false);
}

void ScrollView::releaseTouch(bool withVelocity) {
    bool moved = touchMoved_;
    touch_ = {};
    touchMoved_ = false;
    if (!container_) return;
    // A cancelled touch, one that never passed the threshold and one that rested before lifting
    // all throw nothing.
    if (!withVelocity || !moved || Director::get().time() - lastMoveTime_ > kFlickWindow) velocity_ = {};
    float speed = velocity_.length();
    // Scaling the whole vector keeps its direction: (6000, 8000) becomes (3000, 4000).
    if (speed > kMaxSpeed) velocity_ = velocity_ * (kMaxSpeed / speed);
    Vec2 offset = getContentOffset();
    // A fast release past an edge glides first; settle springs it back once it has slowed.
    if (velocity_.length() >= kStopSpeed) startSettling(Settle::Gliding);
    else if (bounceable_ && outOfBounds(offset)) tweenTo(clampOffset(offset), kBounceDuration);
}

void ScrollView::startSettling(Settle mode) {
    mode_ = mode;
    // Both modes share one key, so stopSettling has a single timer to remove.
    schedule(kSettleKey, [this](float dt) { settle(dt); }, 0);
}

void ScrollView::stopSettling() {
    if (mode_ == Settle::None) return;
    mode_ = Settle::None;
    velocity_ = {};
    unschedule(kSettleKey);
}

// Starts from the present position and takes over from a glide or an earlier tween.
void ScrollView::tweenTo(Vec2 target, float seconds) {
    tweenFrom_ = getContentOffset();
    tweenTo_ = target;
    tweenElapsed_ = 0;
    tweenDuration_ = seconds;
    velocity_ = {};
    startSettling(Settle::Tween);
}

void ScrollView::settle(float dt) {
    // The game moving the content with an action of its own has the last word.
    if (!container_ || container_->numberOfRunningActions() > 0) {
        stopSettling();
        return;
    }
    Vec2 offset = getContentOffset();
    if (mode_ == Settle::Tween) {
        tweenElapsed_ += dt;
        float f = tweenDuration_ > 0 ? std::min(1.0f, tweenElapsed_ / tweenDuration_) : 1.0f;
        // The ease covers most of the way early: at half the time the content is three quarters
        // there.
        container_->setPosition(tweenFrom_ + (tweenTo_ - tweenFrom_) * easeOutQuad(f));
        if (f >= 1) stopSettling();
        return;
    }
    Vec2 next = offset + velocity_ * dt;
    if (!bounceable_) {
        Vec2 clamped = clampOffset(next);
        // Hitting an edge ends the speed on that axis only; the other axis glides on.
        if (clamped.x != next.x) velocity_.x = 0;
        if (clamped.y != next.y) velocity_.y = 0;
        next = clamped;
    }
    container_->setPosition(next);
    float frames = dt * 60;
    // Raising to the number of 60 Hz frames makes the slowdown independent of frame rate: a 1/30 s
    // step keeps 0.95 squared, 0.9025.
    velocity_ = velocity_ * std::pow(outOfBounds(next) ? kOverscrollGlideKeep : kGlideKeep, frames);
    if (velocity_.length() < kStopSpeed) {
        if (bounceable_ && outOfBounds(next)) tweenTo(clampOffset(next), kBounceDuration);
        else stopSettling();
    }
}

}  // namespace ww
