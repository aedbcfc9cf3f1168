// Process-wide state shared by the scenes (main thread only), with the start values they have at load.
#pragma once
#include <atomic>

namespace ww {
class Layer;
class Node;
class SkeletonAnimation;
}  // namespace ww
class SettingPanel;
class ParticleSetup;
class LanguageSelection;

extern int whichPhase;
extern int characterSelected;
extern int music;
extern int LanguageID;
// Written by the host's own thread (the view-scale request) and read every frame: both atomic,
// the value stored before the flag is raised with release ordering.
extern std::atomic<float> ScalePixels;
extern std::atomic<bool> IsScaleWithAnimation;
extern bool isIphone5;
extern int I5_Width;
extern int I5_Height;
extern bool isMainScreen;
extern bool isLevelScreenOpen;
extern bool isMultiLanguagePopupOpen;
extern bool isShareOpen;
extern LanguageSelection* multyLanguageMainScreen;
extern LanguageSelection* multyLanguage_char;
// The play area's settings panel, set when it is made and cleared when it goes; the activities
// reach it only through the play area's services.
extern SettingPanel* Setting;
// The play area's sparkles and hearts, set and cleared by the play area; activities reach it only
// through its services.
extern ParticleSetup* particleObjPlyArea;
// The bath's puppy: the play area keeps it for the launch and clears it when it goes; the bath
// reaches it only through the play area's services.
extern ww::SkeletonAnimation* characterDog;

// Puts every global back to its start value (a fresh launch in tests).
void resetGlobals();
