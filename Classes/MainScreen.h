// The title scene: drifting clouds, two idling puppies on a stage, a bobbing title in the player's
// language, and the play, language and sound buttons.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {
class SkeletonAnimation;
class Sprite;
}  // namespace ww
class ParticleSetup;

class MainScreen : public ww::Layer {
public:
    // Which button openView acts on.
    enum Chosen { kNone = 0, kPlay = 1, kLanguage = 2 };

    static ww::Scene* scene();
    static MainScreen* create();
    bool init() override;
    const char* typeName() const override { return "MainScreen"; }

    void ScaleMyView(float dt);
    void setCustomPopup();
    void setTouch();
    void title_vocal_play();
    void charIdleAnimation(float dt);
    void playCameraSound(float dt);
    void playEffect(float dt);
    void setClouds();
    void openView();

    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;
    void onBackKey() override;

    // The title picture for a `LanguageID`.
    static const char* titleImage(int languageId);

    ww::Sprite* getTitle() const { return title; }
    ww::Sprite* getPlayButton() const { return playButton; }
    ww::Sprite* getLanguageButton() const { return languageButton; }
    ww::Sprite* getSoundButton() const { return soundButton; }
    ww::SkeletonAnimation* getPuppy1() const { return puppy1; }
    ww::SkeletonAnimation* getPuppy2() const { return puppy2; }
    ww::Sprite* getCap(int n) const { return n == 1 ? cap1 : cap2; }
    ww::Sprite* getLight(int n) const { return n == 1 ? light1 : light2; }
    ww::Sprite* getCamera() const { return camera; }
    ww::Sprite* getGoggles() const { return goggles; }
    ww::Sprite* getShadow(int n) const { return n == 1 ? shadow1 : shadow2; }
    bool isTitleTapAllowed() const { return titleTapAllowed; }

private:
    void touchAt(ww::Vec2 p);
    void bounceTitle();
    // Scale to `big` then back to `rest`, 0.25 s each.
    void squash(ww::Sprite* button, ww::Vec2 big, ww::Vec2 rest);
    ww::Vec2 playRestScale() const;

    ww::SkeletonAnimation* puppy1 = nullptr;
    ww::SkeletonAnimation* puppy2 = nullptr;
    ww::Sprite* sky = nullptr;
    ww::Sprite* front = nullptr;
    ParticleSetup* particles = nullptr;
    ww::Sprite* camera = nullptr;
    ww::Sprite* cap1 = nullptr;
    ww::Sprite* cap2 = nullptr;
    ww::Sprite* shadow1 = nullptr;
    ww::Sprite* shadow2 = nullptr;
    ww::Sprite* light1 = nullptr;
    ww::Sprite* light2 = nullptr;
    ww::Sprite* goggles = nullptr;
    ww::Sprite* playButton = nullptr;
    ww::Sprite* languageButton = nullptr;
    ww::Sprite* soundButton = nullptr;
    ww::Sprite* title = nullptr;
    int chosenButton = kNone;
    bool titleTapAllowed = false;
    ww::Vec2 lastTouch;
};
