// Callbacks from the host application. They may arrive on a host thread: the view-scale values are
// handed over through atomics at once; everything else runs on the main thread (posted to the
// scheduler when called from elsewhere).
#pragma once

class AndroidJNI {
public:
    // View-scale request: `text` holds a decimal integer n; `ScalePixels` becomes n + 1, held to
    // 50..100 (with a warning when it had to be).
    static void ScaleMyView(const char* text);
    // A rewarded video can be shown / has been shown: a message box and the persistent flag.
    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();

    // The thread the engine runs on (the renderer's); the thread that loads the program by default.
    static void setMainThread();
    static bool onMainThread();
};
