// The splash: one picture, then the main screen half a second later.
#include "Classes/SplashScreen.h"

#include <algorithm>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MainScreen.h"
#include "Classes/demoClass.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace ww;

Scene* SplashScreen::scene() {
    Scene* s = Scene::create();
    if (SplashScreen* layer = create()) s->addChild(layer);
    return s;
}

SplashScreen* SplashScreen::create() { return makeAutoreleased<SplashScreen>(); }

// Exact fit stretches the design across frames wider than 4:3 (1.33 times on the wide class). The
// splash picture is wider than the design, so drawing it that much narrower undoes the stretch
// and still covers the window; a tablet shows its middle.
float SplashScreen::unstretch(Size win, float pictureWidth) {
    Size frame = Director::get().getFrameSize();
    if (win.width <= win.height || frame.height <= 0 || win.height <= 0 || pictureWidth <= 0) return 1.0f;
    float stretch = (frame.width / frame.height) / (win.width / win.height);
    if (stretch <= 1.0f) return 1.0f;
    return std::max(1.0f / stretch, win.width / pictureWidth);
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    isMainScreen = false;
    demoClass::VYXPromotion_HideMoreButton();
    demoClass::VYXPromotion_ShowHomeScreenPopup(false);
    // Touches are taken and ignored, so nothing beneath the splash reacts.
    setTouchEnabled(true);

    Size win = Director::get().getWinSize();
    splash = Sprite::create("Default~ipad 2.png");
    splash->setPosition(win.width / 2, win.height / 2);
    splash->setScale(POSX() * unstretch(win, splash->getContentSize().width), POSY());
    addChild(splash);

    scheduleOnce(&SplashScreen::RunMyScene, 0.5f);
    return true;
}

void SplashScreen::RunMyScene() { Director::get().replaceScene(MainScreen::scene()); }
