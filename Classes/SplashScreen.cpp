// The splash: one picture, then the main screen half a second later.
#include "Classes/SplashScreen.h"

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
    splash->setScale(POSX(), POSY());
    addChild(splash);

    scheduleOnce(&SplashScreen::RunMyScene, 0.5f);
    return true;
}

void SplashScreen::RunMyScene() { Director::get().replaceScene(MainScreen::scene()); }
