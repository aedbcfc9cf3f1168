// Full-window nodes: Scene is the root of a screen; Layer adds touch and back-key delivery.
#pragma once
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace ww {

// Not a Layer, so it has no touch or back-key handling of its own; layers placed in it supply
// that.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

// The dispatcher talks to the private final methods at the end of the class, which forward to the
// public virtual callbacks. Subclasses override the callbacks, so the handler interfaces stay out
// of their way.
class Layer : public Node, public TargetedTouchHandler, public AllTouchesHandler, public BackKeyHandler {
public:
    // AllAtOnce registers with a priority alone; OneByOne also passes the swallow flag.
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

    // Registers with the touch dispatcher while the layer is in the running scene.
    virtual void setTouchEnabled(bool on);
    // Reports the setting, not the registration: it is also true for an enabled layer that has not
    // entered a scene yet.
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode m);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int p);
    int getTouchPriority() const { return touchPriority_; }
    // Matters in OneByOne mode; the flag is stored in the other mode too and applies after a
    // switch.
    void setSwallowsTouches(bool s);
    // Independent of the touch setting, so a layer can take the back key while ignoring touches.
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

    // Single-touch callbacks (TouchMode::OneByOne).
    virtual bool onTouchBegan(Touch* t) { (void)t; return false; }
    virtual void onTouchMoved(Touch* t) { (void)t; }
    virtual void onTouchEnded(Touch* t) { (void)t; }
    virtual void onTouchCancelled(Touch* t) { (void)t; }
    // All-touches callbacks (TouchMode::AllAtOnce).
    virtual void onTouchesBegan(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void onTouchesMoved(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void onTouchesEnded(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void onBackKey() {}

private:
    void registerTouches();
    void unregisterTouches();
    // The return value says whether the layer claims the touch. The default callback returns
    // false, so a subclass must override onTouchBegan to claim one.
    bool touchBegan(Touch* t) final { return onTouchBegan(t); }
    void touchMoved(Touch* t) final { onTouchMoved(t); }
    void touchEnded(Touch* t) final { onTouchEnded(t); }
    void touchCancelled(Touch* t) final { onTouchCancelled(t); }
    void touchesBegan(const std::vector<Touch*>& ts) final { onTouchesBegan(ts); }
    void touchesMoved(const std::vector<Touch*>& ts) final { onTouchesMoved(ts); }
    void touchesEnded(const std::vector<Touch*>& ts) final { onTouchesEnded(ts); }
    void touchesCancelled(const std::vector<Touch*>& ts) final { onTouchesCancelled(ts); }
    void backKeyPressed() final { onBackKey(); }

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallows_ = true;
    // A layer that wants the single-touch callbacks must switch the mode, as Menu does while it is
    // being set up.
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

// A layer filled with one colour (backdrops, fades).
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    bool initWithColor(Color4B color);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Renderer& r, const AffineTransform& world) override;
};

}  // namespace ww
