// A window onto a larger content node: the finger drags the content, which glides on after a
// flick and springs back when pulled past an edge. Drawing is clipped to the view.
#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace ww {

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // A view of the window's size with a container of its own.
    static ScrollView* create();
    // `container` may be null (a plain node is made); the view's bottom left sits at its position.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(Size viewSize, Node* container);
    const char* typeName() const override { return "ScrollView"; }

    // The visible window, in the scroll view's own units.
    void setViewSize(Size s);
    Size getViewSize() const { return viewSize_; }
    // Size of the scrolled content (the container's content size); the node's own size is the view.
    void setContentSize(Size s);
    Size getContentSize() const;

    Node* getContainer() const { return container_; }
    void setContainer(Node* c);
    // Children of a scroll view are content: they go into the container.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);

    // The container's position; `animated` glides there in a short ease-out instead of jumping.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    // The range of offsets that keeps the view filled; the content is scrolled back into it.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    // Whether the content may be pulled past an edge (and springs back); otherwise it stops there.
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }

    // A finger is on the view.
    bool isDragging() const { return touch_.get() != nullptr; }
    // The finger has moved far enough to scroll.
    bool isTouchMoved() const { return touchMoved_; }
    // Gliding after a flick or springing back.
    bool isSettling() const { return mode_ != Settle::None; }
    // The view's rectangle in design units.
    Rect viewRectInWorld() const;

    // Switching off mid-drag drops the drag and lets the content settle.
    void setTouchEnabled(bool on) override;
    void onExit() override;
    void visit(Renderer& r, const AffineTransform& parentWorld) override;

    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;

    // Distance in the view's units a finger travels before the content follows.
    static constexpr float kMoveThreshold = 5;
    // Seconds the content takes to spring back or to glide to an animated offset.
    static constexpr float kBounceDuration = 0.2f;

private:
    enum class Settle { None, Gliding, Tween };
    Vec2 restrict(Vec2 delta) const;
    Vec2 clampOffset(Vec2 offset) const;
    bool outOfBounds(Vec2 offset) const;
    void releaseTouch(bool withVelocity);
    void startSettling(Settle mode);
    void stopSettling();
    void tweenTo(Vec2 target, float seconds);
    void settle(float dt);

    Node* container_ = nullptr;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;

    RefPtr<Touch> touch_;
    Vec2 touchStartLocal_, lastLocal_;
    bool touchMoved_ = false;
    Vec2 velocity_;  // view units per second
    double lastMoveTime_ = 0;

    Settle mode_ = Settle::None;
    Vec2 tweenFrom_, tweenTo_;
    float tweenElapsed_ = 0, tweenDuration_ = 0;
};

}  // namespace ww
