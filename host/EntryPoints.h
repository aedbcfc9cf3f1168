// The host's way into the game: library load, renderer initialisation, the application's trips to
// the background and back, and the three callbacks. C functions, as a device's host calls them.
#pragma once
#include <functional>
#include <string>

extern "C" {

// Library load: keeps the host's virtual machine for host calls; returns the bridge version 0x10004.
int ww_host_library_load(void* vm);
// Renderer initialisation with the drawing surface in pixels. The first call launches the game;
// later calls (a re-created or resized surface) only restore the graphics state.
void ww_host_renderer_init(int width, int height);
void ww_host_did_enter_background(void);
void ww_host_will_enter_foreground(void);

// AndroidJNI callbacks; safe from any thread.
void ww_host_scale_my_view(const char* text);
void ww_host_adcolony_ad_available(void);
void ww_host_adcolony_video_shown(void);
}

namespace wwhost {

constexpr int kBridgeVersion = 0x10004;

// The virtual machine handed over at library load (null on the desktop), as the host-call
// support holds it.
void* hostVirtualMachine();
// True once the first renderer initialisation has launched the game.
bool isLaunched();
// Called on every later renderer initialisation, before "event_come_to_foreground" is posted (on
// which the engine's GL renderers set their state again): for whatever else a host must restore.
void setGraphicsResetHandler(std::function<void(int width, int height)> fn);

// A callback by its name ("ScaleMyView", "isAdColonyAdAvailable", "AdColonyVideoShown");
// false for an unknown name.
bool hostCallback(const std::string& name, const std::string& arg);

// Forgets the launch, so the next renderer initialisation launches again (tests).
void resetEntryPoints();

}  // namespace wwhost
