/*
 * Launch measures the frame first: the wide-phone globals and the design resolution are set before
 * the first scene is built, because scenes read isIphone5 while laying themselves out. The
 * language is settled before its code goes to the host, and the banner calls follow once the scene
 * has been started. The background and foreground handlers mirror each other on the animation loop
 * and the volumes.
 */
#include "AppDelegate.h"

#include "Globals.h"
#include "MultiLanguage.h"
#include "demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"

namespace {
// Wide phone screens in landscape pixels; the game lays them out with a 44-unit inset.
constexpr ww::Size kWideScreens[] = {{568, 320}, {1136, 640}, {1334, 750}, {2208, 1242}};
constexpr int kWideInset = 44;
}  // namespace

void classifyDevice(ww::Size px) {
    isIphone5 = false;
    I5_Width = 0;
    // The match is exact in either orientation: 750 x 1334 fits the third entry, while 1920 x 1080
    // fits none and keeps inset 0.
    for (ww::Size s : kWideScreens)
        if ((px.width == s.width && px.height == s.height) || (px.width == s.height && px.height == s.width)) {
            isIphone5 = true;
            I5_Width = kWideInset;
        }
}

ww::Size designSizeFor(ww::Size px) {
    return px.width > px.height ? ww::Size{1024, 768} : ww::Size{768, 1024};
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = ww::Director::get();
    ww::Size frame = director.getFrameSize();
    classifyDevice(frame);
    director.setDesignResolution(designSizeFor(frame));

    ww::audio::playBackgroundMusic("music.mp3", true);
    ww::audio::setBackgroundMusicVolume(1.0f);

    settleLanguageID();
    demoClass::My_LanguageCodeIs(LanguageID);

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(makeFirstScene());

    demoClass::Initialize_AdmobBanner();
    demoClass::ShowAdmobBanner(true);
    demoClass::LoadVYXPromotion();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    ww::Director::get().stopAnimation();
    ww::audio::setBackgroundMusicVolume(0);
    ww::audio::setEffectsVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    ww::Director::get().startAnimation();
    // With any other value both volumes stay at the 0 set on entering the background.
    if (music == 1) {
        ww::audio::setBackgroundMusicVolume(1.0f);
        ww::audio::setEffectsVolume(1.0f);
    }
}
