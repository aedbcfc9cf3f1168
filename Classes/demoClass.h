// The game's calls into the host application. Each looks the host method up by class, name and
// signature; a method the host does not provide is simply not called.
#pragma once

// The host's classes, as the host registers them.
namespace hostclass {
constexpr const char* kActivity = "org/wigglewoof/WiggleWoof";
constexpr const char* kEngineActivity = "org/wigglewoof/engine/WWActivity";
constexpr const char* kGLSurfaceView = "org/wigglewoof/engine/WWGLSurfaceView";
constexpr const char* kAndroidJNI = "org/wigglewoof/AndroidJNI";
}  // namespace hostclass

class demoClass {
public:
    static void VYXPromotion_ShowMoreButton();
    static void VYXPromotion_HideMoreButton();
    // Home-screen promotion mode on (true) or off.
    static void VYXPromotion_ShowHomeScreenPopup(bool on);
    static void setMultiTouchOn(bool on);
    static void ShowFullScreenAd();
    // Tells the host the current `LanguageID`, as decimal text.
    static void My_LanguageCodeIs(int languageId);
    // Asks the host to share "Image_Save.png" from the writable directory.
    static void Open_Share_Sheet();
    // The back key on the main screen; the host's answer is dropped.
    static void getInstance();

    // Kept for the host interface; they do nothing.
    static void Initialize_AdmobBanner() {}
    static void ShowAdmobBanner(bool) {}
    static void LoadVYXPromotion() {}
    static void StartAnimation() {}
    static void StopAnimation() {}
    static void ConfigureAdColony() {}
    static bool isValidForAdColonyAd() { return false; }
};
