/*
 * Defines the shared globals and the function that puts them back. The start values stand twice,
 * in the initialisers and in resetGlobals, so a change to one must be made in the other.
 */
#include "Globals.h"

#include "MultiLanguage.h"

int whichPhase = 1;
int characterSelected = 2;
int music = 1;
int LanguageID = 10;
std::atomic<float> ScalePixels{100.0f};
std::atomic<bool> IsScaleWithAnimation{false};
bool isIphone5 = false;
int I5_Width = 0;
int I5_Height = 0;
bool isMainScreen = false;
bool isLevelScreenOpen = false;
bool isMultiLanguagePopupOpen = false;
bool isShareOpen = false;
LanguageSelection* multyLanguageMainScreen = nullptr;
LanguageSelection* multyLanguage_char = nullptr;
SettingPanel* Setting = nullptr;
ParticleSetup* particleObjPlyArea = nullptr;
ww::SkeletonAnimation* characterDog = nullptr;

void resetGlobals() {
    whichPhase = 1;
    characterSelected = 2;
    music = 1;
    setLanguageID(10);
    ScalePixels.store(100.0f);
    IsScaleWithAnimation.store(false);
    isIphone5 = false;
    I5_Width = 0;
    I5_Height = 0;
    isMainScreen = false;
    isLevelScreenOpen = false;
    isMultiLanguagePopupOpen = false;
    isShareOpen = false;
    // The pointers are only forgotten, nothing is released: the objects they named stay with
    // whoever holds them.
    multyLanguageMainScreen = nullptr;
    multyLanguage_char = nullptr;
    Setting = nullptr;
    particleObjPlyArea = nullptr;
    characterDog = nullptr;
}
