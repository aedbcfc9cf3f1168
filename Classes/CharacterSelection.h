// The puppy selection: two bouncing puppies to pick from, a home button and the language button.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {
class Sprite;
}
class ParticleSetup;

class CharacterSelection : public ww::Layer {
public:
    // What openView does: open the language picker, go home, or start playing.
    enum Action { kNone = 0, kOpenLanguage = 2, kGoHome = 3, kPlay = 4 };

    static ww::Scene* scene();
    static CharacterSelection* create();
    bool init() override;
    const char* typeName() const override { return "CharacterSelection"; }

    void ScaleMyView_Init();
    void ScaleMyView(float dt);
    void shorMoreButton();
    void touch_enable();
    void setClouds();
    void openView();

    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;
    void onBackKey() override;

    ww::Sprite* getLeftPuppy() const { return leftPuppy; }
    ww::Sprite* getRightPuppy() const { return rightPuppy; }
    ww::Sprite* getLanguageButton() const { return languageButton; }
    ww::Sprite* getHomeButton() const { return homeButton; }
    ww::Sprite* getBackdrop() const { return backdrop; }

private:
    void touchAt(ww::Vec2 p);
    void squash(ww::Sprite* button, ww::Vec2 big, ww::Vec2 rest);

    ww::Sprite* backdrop = nullptr;
    ParticleSetup* particles = nullptr;
    ww::Sprite* languageButton = nullptr;
    ww::Sprite* homeButton = nullptr;
    ww::Sprite* leftPuppy = nullptr;   // "Character_2.png", picks puppy 1
    ww::Sprite* rightPuppy = nullptr;  // "Character_1.png", picks puppy 2
    int chosenAction = kNone;
    ww::Vec2 lastTouch;
};
