#include "AndroidJNI.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ViewScale.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

namespace {

// Set while the program loads (on its first thread), not on first use: a host thread may call first.
std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};

// The log, message boxes and settings belong to the main thread.
void onMain(std::function<void()> fn) {
    if (AndroidJNI::onMainThread()) fn();
    else ww::Director::get().scheduler().performInMainThread(std::move(fn));
}

void setAdAvailable(bool available, const char* message) {
    ww::device::messageBox(message, message);
    ww::settings::setBool("isAdColonyAdAvailable", available);
    ww::settings::flush();
}

}  // namespace

void AndroidJNI::setMainThread() { mainThreadId.store(std::this_thread::get_id()); }

bool AndroidJNI::onMainThread() { return mainThreadId.load() == std::this_thread::get_id(); }

void AndroidJNI::ScaleMyView(const char* text) {
    bool held = false;
    int n = requestViewScale(text, &held);
    onMain([n, held] {
        ww::log("%d View Scale", n);
        if (held)
            ww::logWarning("[view] the host asked for a view scale of %d: held at %.0f %% of the height", n,
                           double(viewScaleFor(n)));
    });
}

void AndroidJNI::isAdColonyAdAvailable() {
    onMain([] { setAdAvailable(true, "AdColony ad Available"); });
}

void AndroidJNI::AdColonyVideoShown() {
    onMain([] { setAdAvailable(false, "AdColony Video Compelte"); });
}
