// The scene-graph node: transform, drawing order, visibility, children, and the node's own
// actions and timers, which stop for good when it leaves the running scene.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Selector.h"

namespace ww {

class Action;
class Renderer;

constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Type name for node dumps ("Node", "Sprite", "Layer", ...).
    virtual const char* typeName() const { return "Node"; }

    // --- transform ------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers place their bottom-left corner at the position; scale and rotation still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchorForPosition_ = v; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // The uniform scale; meaningful when x and y agree (x is returned otherwise).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // Touch locations already arrive in design (world) units, bottom-left origin.
    Vec2 convertTouchToNodeSpace(Vec2 touchLocation) const { return convertToNodeSpace(touchLocation); }
    // The axis-aligned box in the parent's space around the content rectangle.
    Rect boundingBox() const;

    // --- appearance -----------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    // Image file for node dumps; empty for nodes that draw no picture.
    virtual std::string dumpImage() const { return {}; }

    // --- tree -----------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup) { if (parent_) parent_->removeChild(this, cleanup); }
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    int getZOrder() const { return z_; }
    void setZOrder(int z);
    bool isRunning() const { return running_; }
    // True when this node and every ancestor is visible.
    bool isVisibleInTree() const;

    // Lifecycle: enter when the node joins the running scene, exit when it leaves,
    // cleanup to end its actions and timers for good.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned numberOfRunningActions() const;

    // --- timers ---------------------------------------------------------------------------
    // Every `interval` s (0: every frame), `repeat` extra times after the first (kRepeatForever),
    // the first call after `delay` s when delay > 0. Rescheduling only changes the interval.
    void schedule(Selector sel, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    // Cancels a pending call of the same operation, then calls it once after `delay` s.
    void scheduleOnce(Selector sel, float delay);
    void unschedule(Selector sel);
    bool isScheduled(Selector sel) const;
    // Lambda timers carry a key so they can be cancelled the same way.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllSelectors();
    // Called every frame after scheduleUpdate(), before the other timers.
    virtual void update(float dt) { (void)dt; }

    // --- drawing --------------------------------------------------------------------------
    // Draws this node and its subtree; `parentWorld` maps the parent's space to design space.
    virtual void visit(Renderer& r, const AffineTransform& parentWorld);
    // Draws this node's own content; `world` maps its content space to design space.
    virtual void draw(Renderer& r, const AffineTransform& world) { (void)r; (void)world; }

protected:
    Vec2 position_;
    Vec2 anchor_{0, 0};
    bool ignoreAnchorForPosition_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;

private:
    // The last node-to-parent transform and what it was made from, so a node that did not move
    // costs a comparison instead of a sine and a cosine. Subclasses set the fields directly, hence
    // a comparison and no dirty flag.
    struct TransformInputs {
        Vec2 position, anchor;
        Size contentSize;
        float scaleX = 0, scaleY = 0, rotation = 0;
        bool ignoreAnchor = false;
        bool operator==(const TransformInputs&) const = default;
    };
    mutable TransformInputs cachedInputs_;
    mutable AffineTransform cachedTransform_;
    mutable bool transformCached_ = false;
};

}  // namespace ww
