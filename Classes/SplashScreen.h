// The first scene: one full-screen picture for half a second, then the main screen.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {
class Sprite;
}

class SplashScreen : public ww::Layer {
public:
    static ww::Scene* scene();
    static SplashScreen* create();
    bool init() override;
    const char* typeName() const override { return "SplashScreen"; }

    // Replaces the running scene with the main screen, without a transition.
    void RunMyScene();

    // Horizontal factor that undoes exact fit's stretch on frames wider than the design, never so
    // small that a picture `pictureWidth` wide stops covering the window; 1 otherwise.
    static float unstretch(ww::Size win, float pictureWidth);
    ww::Sprite* getSplash() const { return splash; }

private:
    ww::Sprite* splash = nullptr;
};
