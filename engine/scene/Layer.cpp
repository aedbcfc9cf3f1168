/*
 * Sets up window-sized scenes and layers and keeps a layer's input registrations in step with its
 * place in the running scene. The setters record what is wanted and contact the dispatcher just
 * while the layer runs; onEnter and onExit do the rest. LayerColor adds a solid fill to this.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace ww {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The window size is read once, here, so the design resolution should be set before scenes are
    // created.
    setContentSize(Director::get().getWinSize());
    return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::get().getWinSize());
    return true;
}

void Layer::registerTouches() {
    auto& d = Director::get().touchDispatcher();
    if (touchMode_ == TouchMode::AllAtOnce) d.addAllTouches(this, touchPriority_);
    else d.addTargeted(this, touchPriority_, swallows_);
}

void Layer::unregisterTouches() {
    auto& d = Director::get().touchDispatcher();
    // Both handler roles are removed, so this works without knowing which mode the layer was
    // registered under.
    d.remove(static_cast<AllTouchesHandler*>(this));
    d.remove(static_cast<TargetedTouchHandler*>(this));
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Outside the running scene the flag is enough; onEnter registers later.
    if (!running_) return;
    if (on) registerTouches();
    else unregisterTouches();
}

void Layer::setTouchMode(TouchMode m) {
    if (touchMode_ == m) return;
    bool was = touchEnabled_;
    // Mode, priority and swallowing are passed on at registration, so a change means leaving and
    // joining again. The call is virtual, so a subclass such as Menu also drops a touch it is
    // tracking.
    setTouchEnabled(false);
    touchMode_ = m;
    setTouchEnabled(was);
}

void Layer::setTouchPriority(int p) {
    if (touchPriority_ == p) return;
    bool was = touchEnabled_;
    setTouchEnabled(false);
    touchPriority_ = p;
    setTouchEnabled(was);
}

void Layer::setSwallowsTouches(bool s) {
    bool was = touchEnabled_;
    setTouchEnabled(false);
    swallows_ = s;
    setTouchEnabled(was);
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    if (on) Director::get().touchDispatcher().addBackKey(this);
    else Director::get().touchDispatcher().removeBackKey(this);
}

void Layer::onEnter() {
    // Registers directly, because setTouchEnabled would return at once with the flag already set.
    if (touchEnabled_) registerTouches();
    if (keypadEnabled_) Director::get().touchDispatcher().addBackKey(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterTouches();
    if (keypadEnabled_) Director::get().touchDispatcher().removeBackKey(this);
    Node::onExit();
}

LayerColor* LayerColor::create(Color4B color) {
    auto* l = new LayerColor();
    l->initWithColor(color);
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(Color4B color) {
    Layer::init();
    color_ = {color.r, color.g, color.b};
    // Alpha lives in opacity_ and draw reads it back from there, so changing the opacity fades the
    // fill. A colour with alpha 128 starts at opacity 128.
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& r, const AffineTransform& world) {
    r.drawSolidRect(world, Rect(0, 0, contentSize_.width, contentSize_.height),
                    {color_.r, color_.g, color_.b, opacity_});
}

}  // namespace ww
