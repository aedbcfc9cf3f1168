// Scene transitions: both scenes are drawn while it runs; the incoming one starts at its beginning,
// the outgoing one stops when it ends. No touches are delivered meanwhile.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    const char* typeName() const override { return "TransitionScene"; }
    Scene* inScene() const { return in_; }
    Scene* outScene() const { return out_; }
    float duration() const { return duration_; }
    // Fraction of the transition done, 0..1.
    float progress() const { return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f; }

    void start(Scene* outgoing);
    void update(float dt) override;
    void visit(Renderer& r, const AffineTransform& parentWorld) override;

protected:
    bool initWith(float duration, Scene* incoming);
    virtual void drawCover(Renderer& r) = 0;

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
};

// The outgoing scene disappears behind a closing circle of colour; the incoming one appears as it opens.
class TransitionRoundFade : public TransitionScene {
public:
    static TransitionRoundFade* create(float duration, Scene* incoming, Color3B color = colors::Black);
    const char* typeName() const override { return "TransitionRoundFade"; }

protected:
    void drawCover(Renderer& r) override;

private:
    Color3B cover_;
};

}  // namespace ww
