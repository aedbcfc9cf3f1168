// The application delegate: the launch sequence, and going to the background and coming back.
// It holds no state of its own; everything it sets lives in the process-wide globals.
#pragma once
#include "engine/base/Types.h"

namespace ww {
class Scene;
}

class AppDelegate {
public:
    // Classifies the device, sets the design resolution, starts the music, settles the language,
    // tells the host, and runs the first scene. Returns true.
    bool applicationDidFinishLaunching();
    // Stops the animation loop and silences music and effects (the music keeps running).
    void applicationDidEnterBackground();
    // Restarts the animation loop; volumes back to 1.0 only while sound is on.
    void applicationWillEnterForeground();
};

// Sets `isIphone5` and `I5_Width` from the frame size in pixels (either orientation).
void classifyDevice(ww::Size framePx);
// 1024 x 768 for a landscape frame, 768 x 1024 otherwise (a square frame counts as portrait).
ww::Size designSizeFor(ww::Size framePx);

// The scene the game starts with.
ww::Scene* makeFirstScene();
