#include "host/EntryPoints.h"

#include <memory>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostCalls.h"
#include "engine/scene/Director.h"

namespace {
std::unique_ptr<AppDelegate> delegate;
std::function<void(int, int)> graphicsReset;
}  // namespace

extern "C" int ww_host_library_load(void* vm) {
    ww::host::setVirtualMachine(vm);
    return wwhost::kBridgeVersion;
}

extern "C" void ww_host_renderer_init(int width, int height) {
    auto& director = ww::Director::get();
    if (!delegate) {
        // The renderer's thread is the one the engine runs on from now on.
        AndroidJNI::setMainThread();
        director.setFrameSize({float(width), float(height)});
        // Stored before the launch call, so isLaunched() is already true while
        // applicationDidFinishLaunching() runs.
        delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        return;
    }
    // The surface may have a new size; the design resolution stays, exact fit stretches it again.
    if (width > 0 && height > 0) director.setFrameSize({float(width), float(height)});
    // The engine's renderers listen for the notice and set their GPU state again; a host with more
    // to restore adds its own handler.
    if (graphicsReset) graphicsReset(width, height);
    ww::notifications::post("event_come_to_foreground");
}

extern "C" void ww_host_did_enter_background(void) {
    if (delegate) delegate->applicationDidEnterBackground();
}

extern "C" void ww_host_will_enter_foreground(void) {
    if (delegate) delegate->applicationWillEnterForeground();
}

extern "C" void ww_host_scale_my_view(const char* text) { AndroidJNI::ScaleMyView(text); }
extern "C" void ww_host_adcolony_ad_available(void) { AndroidJNI::isAdColonyAdAvailable(); }
extern "C" void ww_host_adcolony_video_shown(void) { AndroidJNI::AdColonyVideoShown(); }

namespace wwhost {

void* hostVirtualMachine() { return ww::host::virtualMachine(); }
bool isLaunched() { return delegate != nullptr; }
void setGraphicsResetHandler(std::function<void(int, int)> fn) { graphicsReset = std::move(fn); }

// Goes through the same C functions a host would call directly. `arg` reaches only "ScaleMyView";
// the other two names ignore it.
bool hostCallback(const std::string& name, const std::string& arg) {
    if (name == "ScaleMyView") ww_host_scale_my_view(arg.c_str());
    else if (name == "isAdColonyAdAvailable") ww_host_adcolony_ad_available();
    else if (name == "AdColonyVideoShown") ww_host_adcolony_video_shown();
    else return false;
    return true;
}

void resetEntryPoints() {
    delegate.reset();
    graphicsReset = nullptr;
    ww::host::setVirtualMachine(nullptr);
}

}  // namespace wwhost
