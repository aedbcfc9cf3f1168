// The game in a desktop window: an SDL2 window standing in for the device's drawing surface, the
// mouse (and touch screens) as fingers, focus as background/foreground, and the host methods the
// game calls, done the desktop's way.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace ww {
class Renderer;
}

namespace wwhost {

struct DesktopOptions {
    ww::Size window{1024, 768};  // window size in screen points, the device's frame size
    std::string dataDir;         // empty: the user's data directory
    std::string assetsDir;       // empty: found next to the program or in the build tree
    std::string deviceLanguage;  // engine language name ("french"); empty: from the locale
    // Smoke runs and tests: stop after this much game time in seconds (< 0: until the window closes).
    double quitAfter = -1;
    // Prints a JSON line on stdout at the first drawn frame of each scene: its name and the time
    // since `launched`.
    bool stats = false;
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    // Called at the start of every loop turn, before events are read (tests push SDL events).
    std::function<void(int turn)> onTurn;

    // Where the browser differs from the desktop; each unset member means the desktop's way.
    // A message for the player (the game's message boxes, the share's outcome); unset: a message box.
    std::function<void(const std::string& message, const std::string& title)> showMessage;
    // Hands the saved picture (a file of the writable directory) to the player. Returns where it went
    // for the message, or empty with `error` set. Unset: a copy into the pictures folder.
    std::function<std::string(const std::string& picture, std::string* error)> share;
    // A recorded visit plays (tests): the page's own input is left out.
    bool replaying = false;
    // ... except its touches, when the browser's test sends them as real touch events: they are held,
    // in order, until the visit's player hands each to the game at its step (`releaseFinger`).
    bool holdFingers = false;
    // Tests: each turn takes this many steps whatever the time (0: as the clock says).
    int stepsPerTurn = 0;
    // The game's share request is only logged: no grown-ups' step opens (tests that play a visit
    // recorded where sharing asks nothing).
    bool logShares = false;
    // Called before each fixed step of the game with the number of steps taken since the launch (a
    // recorded visit's touches are queued there); false ends the turn before that step.
    std::function<bool(uint64_t step)> beforeStep;
    // Tests: asked after a turn that took no step whether to draw it anyway (unset: always drawn).
    // A recorded visit waiting for its next touch draws nothing new, and the browser takes the
    // touch sooner from a page that is not busy drawing.
    std::function<bool()> drawIdleTurn;
    // Called after each drawn frame with the wall milliseconds of its steps and of its drawing.
    std::function<void(double updateMs, double drawMs)> onFrame;
};

class Desktop;

// The window's frame loop, one turn at a time, for a loop that is not ours (the browser's).
class WindowHost {
public:
    explicit WindowHost(const DesktopOptions& o);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;
    // Opens the window and launches the game; false (with a message) when no window can be opened.
    bool start();
    // One turn: the events, the game's fixed steps for the time since the last turn, a frame drawn.
    // False once the window has been closed.
    bool turn();
    // Seconds until the next step is due; a turn in the background is due in 0.1 s.
    double idleSeconds() const;
    // The device's back key.
    void back();
    // The first held finger event handed to the game; false when none has come yet.
    bool releaseFinger();

private:
    std::unique_ptr<Desktop> d_;
};

// Runs until the window closes. Exit code 0, or 1 (with a message) when no window can be opened.
int runDesktop(const DesktopOptions& o);

// --- pieces with no window, exposed for tests -------------------------------------------------

// Where shared pictures go: $XDG_PICTURES_DIR, the user-dirs.dirs entry, else the home directory.
std::string picturesDirectory();
// Copies "Image_Save.png" of `writableDir` into `picturesDir` under a new dated name (".jpg" when the
// data is JPEG). Returns the new file's path, or empty with `error` set.
// Never replaces a file: the numbered names " (2)" ... up to kMaxSharesASecond are tried in turn.
std::string sharePicture(const std::string& writableDir, const std::string& picturesDir, std::time_t now,
                         std::string* error);
constexpr int kMaxSharesASecond = 9999;
// Removes the temporary files of shares killed half way ("Wiggle Woof ... .png.tmp") from
// `picturesDir`; returns how many. The desktop host calls it at start-up.
int removeShareLeftovers(const std::string& picturesDir);
// The second mouse finger: the point mirrored through the centre of the frame.
ww::Vec2 mirroredFinger(ww::Vec2 px, ww::Size frame);

// The grown-ups' step before sharing: a button that must be held for two seconds without a break.
// Touches outside the panel cancel it. Positions in design units.
class GrownUpGate {
public:
    static constexpr double kHoldSeconds = 2.0;
    enum class Result { Pending, Passed, Cancelled };

    // Opens over a window of `design` units with the button at one of a few places (`place` 0..3).
    void open(ww::Size design, int place);
    bool isOpen() const { return open_; }
    void close() { open_ = false; holding_ = false; }
    void press(ww::Vec2 at);
    void move(ww::Vec2 at);
    void release();
    // Advances the hold; Passed once the button was held for kHoldSeconds (the gate then closes).
    Result update(double dt);
    double progress() const { return held_ / kHoldSeconds; }
    ww::Rect panel() const { return panel_; }
    // The strip along the top of the panel that holds the words; the button stays below it.
    ww::Rect labelBand() const { return band_; }
    // Where a label picture of `label` pixels is drawn: inside the band, shrunk to fit.
    ww::Rect labelBox(ww::Size label) const;
    ww::Vec2 buttonCentre() const { return button_; }
    float buttonRadius() const { return radius_; }

private:
    bool inButton(ww::Vec2 p) const;

    bool open_ = false, holding_ = false, cancelled_ = false;
    double held_ = 0;
    ww::Rect panel_, band_;
    ww::Vec2 button_;
    float radius_ = 70;
};

// Draws the gate over the frame: a dim, a panel, and the button with its ring of progress.
void drawGrownUpGate(ww::Renderer& r, const GrownUpGate& g, ww::Size design);

}  // namespace wwhost
