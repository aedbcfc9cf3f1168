/*
 * Keeps the scene graph consistent: a parent holds one reference to each child, children hold a
 * plain pointer back, and the list stays sorted by z. Lifecycle calls and drawing walk down that
 * list, while world transforms are built by walking up the parents. Actions and timers live in the
 * Director's managers, filed under the node's address, so both cleanup and the destructor remove
 * them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace ww {

namespace {
uint64_t nextArrival = 0;
}

// The form taking dt wins when both are set; an empty selector does nothing.
void Selector::invoke(Node* target, float dt) const {
    if (withDt) (target->*withDt)(dt);
    else if (noArg) (target->*noArg)();
}

Node* Node::create() { return makeAutoreleased<Node>(); }

// The managers know this node by address, so its entries must go before the memory does. Children
// are detached before release because one retained elsewhere outlives this node and would keep a
// dangling parent pointer.
Node::~Node() {
    auto& d = Director::get();
    d.scheduler().unscheduleAll(this);
    d.actionManager().removeAllFrom(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
}

// Scales, rotates, then shifts so that the anchor lands on the pivot. For size 100x50, anchor
// (0.5, 0.5), position (200, 100) and scale 2 without rotation, the anchor offset is (50, 25),
// giving tx = 200 - 100 = 100 and ty = 100 - 50 = 50.
AffineTransform Node::nodeToParentTransform() const {
    const TransformInputs in{position_, anchor_, contentSize_, scaleX_, scaleY_, rotation_, ignoreAnchorForPosition_};
    if (transformCached_ && in == cachedInputs_) return cachedTransform_;
    float rad = degToRad(rotation_);
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * scaleX_;
    // The negative sine makes positive angles clockwise with y pointing up: at 90 degrees the
    // local x axis points down.
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // When the anchor is ignored for placement, adding its offset puts the unscaled, unrotated
    // corner at the position; the example above then has pivot (250, 125).
    Vec2 pivot = ignoreAnchorForPosition_ ? position_ + ap : position_;
    t.tx = pivot.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pivot.y - (t.b * ap.x + t.d * ap.y);
    cachedInputs_ = in;
    cachedTransform_ = t;
    transformCached_ = true;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Nearest parent first: each step carries the result one space further out, so the order of
    // concat matters.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Keeps the z and tag the child already carries; a null child passes through to the assertion in
// the full overload.
void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : -1); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

// A child has at most one parent: one that is already attached is refused and must be removed
// first. The reference taken here is given back by removeChild or the destructor.
void Node::addChild(Node* child, int z, int tag) {
    WW_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    WW_ASSERT(child->parent_ == nullptr, "child already added. It can't be added again");
    if (child->parent_) return;
    child->retain();
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival++;
    child->parent_ = this;
    // Children stay sorted by z; equal z keeps the order of arrival.
    auto it = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->z_; });
    children_.insert(it, child);
    // A child joining a running parent gets both enter calls at once, since the parent's own enter
    // pass may already be over.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// A node that is not a child here is ignored. Exit and cleanup run while the child still has its
// parent, and the release comes last because it may destroy the child.
void Node::removeChild(Node* child, bool doCleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (running_) child->onExit();
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(it);
    child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeAllChildren(bool doCleanup) {
    // Iterates over a copy because removeChild erases from children_.
    auto kids = children_;
    for (Node* c : kids) removeChild(c, doCleanup);
}

// The child goes behind all siblings of equal z, even when its z is unchanged: moving A to 0 among
// A(0), B(0), C(1) gives B, A, C. The parent's reference is kept throughout.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->z_ = z;
    child->arrival_ = nextArrival++;
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->z_; });
    children_.insert(pos, child);
}

void Node::setZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else z_ = z;
}

// Tags need not be unique; the first match in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::onEnter() {
    // Set before the children are copied, so a child added during a sibling's onEnter is entered
    // by addChild and, being absent from the copy, is not entered twice.
    running_ = true;
    auto kids = children_;
    for (Node* c : kids) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = children_;
    for (Node* c : kids) c->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Cleared first, so a child added while the others exit is not entered.
    running_ = false;
    auto kids = children_;
    for (Node* c : kids) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    auto kids = children_;
    for (Node* c : kids) c->cleanup();
}

Action* Node::runAction(Action* action) {
    WW_ASSERT(action != nullptr, "Argument must be non-nil");
    if (action) Director::get().actionManager().add(action, this);
    return action;
}

void Node::stopAllActions() { Director::get().actionManager().removeAllFrom(this); }
void Node::stopAction(Action* a) { Director::get().actionManager().remove(a); }
void Node::stopActionByTag(int tag) { Director::get().actionManager().removeByTag(tag, this); }
Action* Node::getActionByTag(int tag) { return Director::get().actionManager().getByTag(tag, this); }
unsigned Node::numberOfRunningActions() const { return Director::get().actionManager().countFor(this); }

// The selector half of the key identifies the timer and the string half stays empty; the string
// overloads do the reverse. The callback captures a bare this, which holds because the destructor
// unschedules everything.
void Node::schedule(Selector sel, float interval, unsigned repeat, float delay) {
    Director::get().scheduler().schedule(this, {sel, {}}, [this, sel](float dt) { sel.invoke(this, dt); },
                                         interval, repeat, delay);
}

// Unscheduling first matters: scheduling an operation that is still pending would keep the old
// timer and its delay.
void Node::scheduleOnce(Selector sel, float delay) {
    unschedule(sel);
    schedule(sel, 0, 0, delay);
}

void Node::unschedule(Selector sel) { Director::get().scheduler().unschedule(this, {sel, {}}); }

bool Node::isScheduled(Selector sel) const { return Director::get().scheduler().isScheduled(this, {sel, {}}); }

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                    float delay) {
    Director::get().scheduler().schedule(this, {{}, key}, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    unschedule(key);
    schedule(key, std::move(fn), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::get().scheduler().unschedule(this, {{}, key}); }

bool Node::isScheduled(const std::string& key) const {
    return Director::get().scheduler().isScheduled(this, {{}, key});
}

void Node::scheduleUpdate() { Director::get().scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::get().scheduler().unscheduleUpdate(this); }
void Node::unscheduleAllSelectors() { Director::get().scheduler().unscheduleAll(this); }

void Node::visit(Renderer& r, const AffineTransform& parentWorld) {
    // Scale 0 is how scenes hide whole views: the subtree has no area, so its pictures are neither
    // submitted nor decoded until it is shown.
    if (!visible_ || scaleX_ == 0 || scaleY_ == 0) return;
    AffineTransform world = nodeToParentTransform().concat(parentWorld);
    size_t i = 0;
    // Relies on the z order: the loop stops at the first child with z of 0 or more, and the second
    // loop resumes there. Children at -1, 0 and 2 draw as -1, this node, 0, 2, so later ones cover
    // earlier ones.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(r, world);
    draw(r, world);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world);
}

}  // namespace ww
