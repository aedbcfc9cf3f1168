// The reward scene after a full progress meter: the chosen puppy blows two kisses under a rain of
// hearts, then the game returns to the puppy selection.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
}  // namespace ww

class CompleteScreen : public ww::Layer {
public:
    static ww::Scene* scene();
    static CompleteScreen* create();
    bool init() override;
    const char* typeName() const override { return "CompleteScreen"; }

    void ScaleMyView_Init();
    void ScaleMyView(float dt);
    void Play_Animation();
    void Idel_Animation();
    void playKissSFX();
    void Replace_scene();
    void onBackKey() override;

    // Touches are never enabled here; the handlers only record the location.
    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;

    ww::SkeletonAnimation* getPuppy() const { return puppy; }
    ww::Sprite* getKissMark() const { return kissMark; }

private:
    ww::Layer* container = nullptr;
    ww::Sprite* backdrop = nullptr;
    ww::SkeletonAnimation* puppy = nullptr;
    ww::Sprite* kissMark = nullptr;
    ww::ParticleSystem* hearts = nullptr;
    bool kissedBefore = false;
    ww::Vec2 lastTouch;
};
