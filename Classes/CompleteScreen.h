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
    // What the puppy wore when the meter filled: the item number 1..10 of each wardrobe category,
    // 0 for none. The reward's sitting puppy shows the hat and the glasses; the dress, belt and
    // shoes are drawn for the dress-up figure's upright body and have no sitting pictures yet.
    struct Outfit {
        int dress = 0, glasses = 0, belt = 0, hat = 0, shoes = 0;
    };
    // A hat picture holds only the hat, above the point it is worn at: it hangs from the middle of
    // its bottom edge, here and in the dress-up.
    static constexpr ww::Vec2 kHatAnchor{0.5f, 0.0f};

    static ww::Scene* scene();
    // The reward with the puppy wearing `worn` (the play area passes what it wears).
    static ww::Scene* scene(const Outfit& worn);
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
    // The worn hat and glasses on the puppy's head; null when not worn.
    ww::Sprite* getHat() const { return hat; }
    ww::Sprite* getGlasses() const { return glasses; }

private:
    void wear(const Outfit& worn);
    // Keeps the hat and glasses on the head as it moves.
    void followHead(float dt);

    ww::Layer* container = nullptr;
    ww::Sprite* backdrop = nullptr;
    ww::SkeletonAnimation* puppy = nullptr;
    ww::Sprite* kissMark = nullptr;
    ww::ParticleSystem* hearts = nullptr;
    ww::Sprite* hat = nullptr;
    ww::Sprite* glasses = nullptr;
    bool kissedBefore = false;
    ww::Vec2 lastTouch;
};
