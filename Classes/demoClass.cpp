/*
 * Forwards each call to a static host method found by class, name and JNI signature, so these
 * strings must match the host's declarations exactly. The on/off calls choose between two method
 * names because the host methods take no argument.
 */
#include "demoClass.h"

#include <string>

#include "engine/platform/HostCalls.h"

using ww::host::callStatic;

void demoClass::VYXPromotion_ShowMoreButton() { callStatic(hostclass::kActivity, "showMore", "()V"); }

void demoClass::VYXPromotion_HideMoreButton() { callStatic(hostclass::kActivity, "hideMore", "()V"); }

void demoClass::VYXPromotion_ShowHomeScreenPopup(bool on) {
    callStatic(hostclass::kActivity, on ? "mainScreenTrue" : "mainScreenFalse", "()V");
}

void demoClass::setMultiTouchOn(bool on) {
    callStatic(hostclass::kGLSurfaceView, on ? "multitouchon" : "multitouchoff", "()V");
}

void demoClass::ShowFullScreenAd() { callStatic(hostclass::kEngineActivity, "showInterstitialAd", "()V"); }

void demoClass::My_LanguageCodeIs(int languageId) {
    // The signature takes a Java string, so the number travels as text: 3 becomes "3".
    callStatic(hostclass::kActivity, "call_multilang", "(Ljava/lang/String;)V", {std::to_string(languageId)});
}

void demoClass::Open_Share_Sheet() { callStatic(hostclass::kAndroidJNI, "SaveImageAndroidJNI", "()V"); }

void demoClass::getInstance() { callStatic(hostclass::kActivity, "getInstance", "()Ljava/lang/Object;"); }
