// An invisible layer that plays one-shot particle bursts with a sound after a short delay: a small
// burst at a point, or the large phase-complete shower along the bottom of the screen.
#pragma once
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class ParticleSetup : public ww::Layer {
public:
    static ParticleSetup* create();
    static ww::Scene* scene();
    bool init() override;

    // Stores the burst and plays it `delay` seconds later; a call while one is pending replaces it,
    // so only the newest values fire.
    void ResetParticle(bool big, ww::Vec2 point, float delay);
    // Plays the stored burst now.
    void ResetTimer();
    void CallConclusion() {}

    void onTouchesBegan(const std::vector<ww::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& touches) override;

    // The pending burst is the large one.
    bool big = false;
    // Where the pending small burst shows, in layer coordinates.
    ww::Vec2 point;
    ww::Vec2 lastTouch;
};
