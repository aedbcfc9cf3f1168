/*
 * Runs the game in an SDL window: events become game touches, keys and life-cycle calls, the game
 * advances in fixed steps, and the scene is drawn afterwards. runDesktop loops over a WindowHost,
 * which hands its calls to Desktop; start has to succeed before the first turn. A turn takes
 * events first, then a waiting share request, then the game's steps, then the drawing. Sharing a
 * picture passes through a gate that takes the mouse and finger input while it is open, though the
 * game keeps stepping behind it. A completed hold leads to the saving, and a cancelled one to
 * nothing.
 */
#include "host/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "Globals.h"
#include "demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Heap.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/Settings.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/FrameStats.h"

namespace fs = std::filesystem;

namespace wwhost {

using ww::Rect;
using ww::Size;
using ww::Vec2;

// --- pictures -------------------------------------------------------------------------------

namespace {

// A variable set to nothing counts as unset, so callers get the fallback in both cases.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// The XDG_PICTURES_DIR line of user-dirs.dirs, with $HOME expanded; empty when there is none.
std::string picturesFromUserDirs(const std::string& home) {
    // The file is looked for where the desktop keeps its configuration; if it cannot be opened the
    // loop below reads no line and the result is empty.
    std::string config = envOr("XDG_CONFIG_HOME", home + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // The key must start the line, which also passes over lines commented out with #. The
        // first match is taken.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // The five characters of $HOME are replaced: "$HOME/Pictures" with a home of /home/me
        // becomes /home/me/Pictures.
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    }
    return {};
}

// The error_code form gives false for a path that cannot be examined, where the plain form would
// throw.
bool isDirectory(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

// Takes the environment's folder, then the one in user-dirs.dirs, and passes over either if it is
// not an existing directory. The home folder is the last resort and is returned without a check.
std::string picturesDirectory() {
    std::string home = envOr("HOME", "/tmp");
    for (std::string dir : {envOr("XDG_PICTURES_DIR", ""), picturesFromUserDirs(home)})
        if (isDirectory(dir)) return dir;
    return home;
}

// Copies the saved picture into the pictures folder under a dated name. Returns the new path, or
// an empty string with the reason in *error, which must not be null.
std::string sharePicture(const std::string& writableDir, const std::string& picturesDir, std::time_t now,
                         std::string* error) {
    std::string src = writableDir;
    if (!src.empty() && src.back() != '/') src += '/';
    src += "Image_Save.png";
    auto data = ww::files::readFile(src);
    // An empty file is treated like a missing one, so no empty picture is ever shared.
    if (!data || data->empty()) {
        *error = "there is no picture to share yet (\"" + src + "\" is missing)";
        return {};
    }
    // The settings panel saves JPEG data under this name; keep the extension honest.
    bool jpeg = data->size() > 2 && (*data)[0] == 0xFF && (*data)[1] == 0xD8;
    char stamp[64];
    std::tm tm{};
    localtime_r(&now, &tm);
    // Hyphens in the time keep colons out of the file name. removeShareLeftovers recognises
    // pictures by this same prefix, so the two must change together.
    std::strftime(stamp, sizeof stamp, "Wiggle Woof %Y-%m-%d %H-%M-%S", &tm);
    std::string ext = jpeg ? ".jpg" : ".png";
    std::error_code ec;
    // A failure here does not throw and is not reported by itself; the write below decides whether
    // the share succeeded.
    fs::create_directories(picturesDir, ec);
    // Never over another picture: the first free name of the second, numbered ones.
    auto nameFor = [&](int n) {
        // For n = 1 the name is the bare stamp, such as "... 10-20-30.png"; for n = 2 it is "...
        // 10-20-30 (2).png".
        return (fs::path(picturesDir) / (std::string(stamp) + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ext)).string();
    };
    std::string why;
    std::string dest = ww::files::writeNewFile(nameFor, kMaxSharesASecond, data->data(), data->size(), &why);
    if (dest.empty()) *error = why;
    return dest;
}

// Accepts a leftover only when its stem has the prefix and an ending that sharePicture gives, so
// other programs' files in the folder are left alone. The length test comes before compare, since
// size() - 4 would wrap round on a shorter name. Returns how many were removed.
int removeShareLeftovers(const std::string& picturesDir) {
    return ww::files::removeStaleTemporaries(picturesDir, [](const std::string& stem) {
        auto ends = [&](const char* e) { return stem.size() > 4 && stem.compare(stem.size() - 4, 4, e) == 0; };
        return stem.rfind("Wiggle Woof ", 0) == 0 && (ends(".png") || ends(".jpg"));
    });
}

// Reflects the point through the centre of the window: (100, 50) in an 800 by 600 frame gives
// (700, 550). Dragging away from the centre therefore spreads the two fingers, and dragging toward
// it pinches.
Vec2 mirroredFinger(Vec2 px, Size frame) { return {frame.width - px.x, frame.height - px.y}; }

// --- the grown-ups' gate ----------------------------------------------------------------------

void GrownUpGate::open(Size design, int place) {
    // Everything from an earlier visit is cleared, so neither an old hold nor an old cancel can
    // decide this one.
    open_ = true;
    holding_ = cancelled_ = false;
    held_ = 0;
    float w = design.width * 0.7f, h = design.height * 0.6f;
    // Centred in the design area: 1000 by 500 gives a panel of 700 by 300 with its corner at (150,
    // 100).
    panel_ = Rect(design.width / 2 - w / 2, design.height / 2 - h / 2, w, h);
    // The words take the top quarter; the button, with its ring, stays below them.
    band_ = Rect(panel_.minX(), panel_.maxY() - h * 0.25f, w, h * 0.25f);
    radius_ = std::min(w, h) * 0.13f;
    // The button moves between visits, so a child cannot learn where to press.
    float fx[] = {0.22f, 0.78f, 0.22f, 0.78f}, fy[] = {0.2f, 0.2f, 0.56f, 0.56f};
    // Brings any place into 0 to 3, negative ones included: -1 gives 3.
    int i = ((place % 4) + 4) % 4;
    // The upper places must stay clear of the words. In a panel 300 high the centre is at 168, the
    // radius 39 and the drawn ring 14 wider, which reaches 221, just under the band's start at
    // 225.
    button_ = {panel_.minX() + w * fx[i], panel_.minY() + h * fy[i]};
}

Rect GrownUpGate::labelBox(Size label) const {
    // A label without a size gets an empty box in the middle of the band, which also avoids a
    // division by zero below.
    if (label.width <= 0 || label.height <= 0) return Rect(band_.midX(), band_.midY(), 0, 0);
    // Shrunk, never stretched, to fit inside the band with a margin all round.
    const float margin = 8;
    // The tighter direction decides. A 1368 by 50 label in a 700 by 75 band has 684 by 59 to fit
    // in, so it is halved to 684 by 25.
    float k = std::min({1.0f, (band_.size.width - 2 * margin) / label.width, (band_.size.height - 2 * margin) / label.height});
    float w = label.width * k, h = label.height * k;
    return Rect(band_.midX() - w / 2, band_.maxY() - margin - h, w, h);
}

// The test uses the green button alone; the ring drawn around it does not count.
bool GrownUpGate::inButton(Vec2 p) const { return p.distance(button_) <= radius_; }

// A press outside the panel is just noted here; the next update closes the gate and reports it. A
// press inside the panel but off the button leaves the gate open and waiting.
void GrownUpGate::press(Vec2 at) {
    if (!open_) return;
    if (!panel_.containsPoint(at)) {
        cancelled_ = true;
        return;
    }
    holding_ = inButton(at);
    held_ = 0;
}

void GrownUpGate::move(Vec2 at) {
    // Sliding off the button breaks the hold.
    if (holding_ && !inButton(at)) {
        // Sliding back on does not resume the hold: it takes a new press, and the time starts
        // again from zero.
        holding_ = false;
        held_ = 0;
    }
}

// The time goes back to zero, so several short presses never add up to a full hold.
void GrownUpGate::release() {
    holding_ = false;
    held_ = 0;
}

// Advances the hold by dt seconds. The gate is closed before a final result is returned, so the
// caller gets that result once and Pending from then on. A cancel is looked at before the held
// time.
GrownUpGate::Result GrownUpGate::update(double dt) {
    if (!open_) return Result::Pending;
    if (cancelled_) {
        close();
        return Result::Cancelled;
    }
    if (holding_) held_ += dt;
    if (held_ >= kHoldSeconds) {
        close();
        return Result::Passed;
    }
    return Result::Pending;
}

namespace {

// Draws a fan of triangles around the centre, for the whole disc or for the part between two
// angles in degrees. A quarter turn takes 48 * 90 / 360 = 12 segments, which makes 14 points and
// 12 triangles.
void fillCircle(ww::Renderer& r, Vec2 c, float radius, ww::Color4B col, float from = 0, float to = 360) {
    constexpr int kSegments = 48;
    std::vector<ww::Vertex> v;
    std::vector<uint16_t> idx;
    v.push_back({c, col, {0, 0}});
    // At least one segment, so a sliver still shows and the division by n below never meets zero.
    int n = std::max(1, int(kSegments * (to - from) / 360));
    for (int i = 0; i <= n; ++i) {
        // Clockwise from the top, as a clock hand sweeps.
        float a = ww::degToRad(90 - (from + (to - from) * float(i) / float(n)));
        v.push_back({{c.x + radius * std::cos(a), c.y + radius * std::sin(a)}, col, {0, 0}});
        // Point 0 is the centre, so rim point i sits at index i + 1. The first rim point has no
        // neighbour yet and adds no triangle.
        if (i > 0) idx.insert(idx.end(), {0, uint16_t(i), uint16_t(i + 1)});
    }
    r.drawTriangles(nullptr, ww::BlendFunc::alpha(), v.data(), int(v.size()), idx.data(), int(idx.size()));
}

}  // namespace

// Paints back to front in design units: the shade over the game, the panel, the words, then the
// ring and the button. Changing the order would hide parts of it.
void drawGrownUpGate(ww::Renderer& r, const GrownUpGate& g, Size design) {
    auto id = ww::AffineTransform::identity();
    r.drawSolidRect(id, Rect(0, 0, design.width, design.height), {0, 0, 0, 170});
    Rect p = g.panel();
    r.drawSolidRect(id, p, {250, 246, 236, 255});
    r.drawSolidRect(id, Rect(p.minX(), p.maxY() - 12, p.size.width, 12), {90, 160, 90, 255});
    // What to do, in the game's language, along the top of the panel (the window title says it too).
    int lang = (LanguageID >= 0 && LanguageID <= 10) ? LanguageID : 10;
    // A missing label picture is skipped; the gate works without it.
    if (ww::Texture* label = ww::TextureCache::get().addImage("host_hold_to_share_" + std::to_string(lang) + ".png")) {
        Rect b = g.labelBox({float(label->width()), float(label->height())});
        ww::Color4B white{255, 255, 255, 255};
        // Corners run bottom left, bottom right, top left, top right. Texture v is 1 at the
        // bottom, because the picture's first row belongs at the top while y grows upward here.
        ww::Vertex q[4] = {{{b.minX(), b.minY()}, white, {0, 1}}, {{b.maxX(), b.minY()}, white, {1, 1}},
                           {{b.minX(), b.maxY()}, white, {0, 0}}, {{b.maxX(), b.maxY()}, white, {1, 0}}};
        r.drawQuad(label, ww::BlendFunc::alpha(), q);
    }
    Vec2 c = g.buttonCentre();
    float radius = g.buttonRadius();
    // A dark ring that fills with yellow, clockwise, while the button is held.
    fillCircle(r, c, radius + 14, {60, 60, 60, 255});
    // Half the hold sweeps 180 degrees. The disc is covered by the button drawn next, which leaves
    // a ring 14 units wide.
    if (g.progress() > 0) fillCircle(r, c, radius + 14, {255, 200, 40, 255}, 0, float(360 * std::min(1.0, g.progress())));
    fillCircle(r, c, radius, {70, 170, 80, 255});
}

// --- the window ---------------------------------------------------------------------------------

namespace {

constexpr const char* kTitle = "Wiggle Woof";
// The 2 seconds are written out here and in openGate's log line, so both must follow any change to
// kHoldSeconds.
constexpr const char* kGateTitle =
    "Wiggle Woof - for grown-ups: hold the green button for 2 seconds to save the picture (Esc cancels)";
// Touch ids as the game sees them. Screen fingers count up from 100, so they never meet the
// mouse's finger or its mirrored one.
constexpr int kMouseFinger = 1;
constexpr int kMirrorFinger = 2;
constexpr int kFirstScreenFinger = 100;

}  // namespace

// Owns the window, the renderer and the input state for one run. The director, settings, audio and
// host methods it sets up belong to the whole process, so two of these must not live at once.
class Desktop {
public:
    // Seeded from the time, so the gate's button does not go through the same places in every run.
    explicit Desktop(const DesktopOptions& o) : o_(o), rng_(unsigned(std::time(nullptr))) {}
    ~Desktop();
    bool start();
    bool turn();
    double idleSeconds() const;
    void back();
    bool releaseFinger();

private:
    bool open();
    void callHost(std::function<void()> fn);
    void registerHostMethods();
    void handle(const SDL_Event& e);
    void handleFinger(const SDL_TouchFingerEvent& finger, uint32_t type);
    void handleKey(const SDL_KeyboardEvent& k);
    void handleWindow(const SDL_WindowEvent& w);
    void goBackground();
    void goForeground();
    Size frame() const;
    Vec2 design(Vec2 px) const { return ww::Director::get().frameToDesign(px); }
    void touch(ww::TouchPhase phase, int id, Vec2 px);
    void mouseDown(Vec2 px);
    void mouseMove(Vec2 px);
    void mouseUp(Vec2 px);
    void setMirror(bool on);
    void openGate();
    void finishGate(GrownUpGate::Result r);
    void draw();
    void notify(const std::string& message);
    void resurface();
    void reportFirstFrame();

    DesktopOptions o_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<ww::GLRenderer> renderer_;
    bool quit_ = false, background_ = false, multitouch_ = true;
    bool mouseHeld_ = false, mirror_ = false;
    // The last known mouse position in window units, for actions whose event carries none, such as
    // a Ctrl key or the gate opening.
    Vec2 mousePx_;
    // From SDL's finger id to the game's touch id, for fingers now down that the game or the gate
    // was told about.
    std::map<SDL_FingerID, int> screenFingers_;
    int nextScreenFinger_ = kFirstScreenFinger;
    // Finger events kept back while o_.holdFingers is set, until releaseFinger hands them on.
    std::deque<SDL_Event> heldFingers_;
    GrownUpGate gate_;
    bool shareRequested_ = false;
    bool scaledDown_ = false;
    std::minstd_rand rng_;
    // Only compared with the running scene's address, never followed, so it does no harm if that
    // scene is gone.
    const ww::Scene* reportedScene_ = nullptr;
    // The loop's clock: the time of the last turn, game time not yet stepped, game time stepped.
    std::chrono::steady_clock::time_point last_;
    // All in seconds. idle_ is what the caller may sleep before the next turn; it can be negative
    // when a turn took too long.
    double pending_ = 0, gameTime_ = 0, idle_ = 0;
    int turns_ = 0;
    uint64_t steps_ = 0;
};

// Also runs after a failed start, so the window may be missing. The handlers go first because some
// of them hold this object's pointer. The director is reset while the renderer still exists, and
// the renderer goes before the window it draws to.
Desktop::~Desktop() {
    ww::host::clearMethods();
    ww::device::setMessageBoxHandler(nullptr);
    wwhost::setGraphicsResetHandler(nullptr);
    ww::Director::get().reset();
    wwhost::resetEntryPoints();
    ww::audio::setBackend(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The size in window units, the same units mouse events use. On a high-density display the
// drawable can have more pixels than this.
Size Desktop::frame() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// On failure it returns false with what was made so far still in place, and the destructor clears
// it up.
bool Desktop::open() {
    std::string error;
    if (!setUpPaths(o_.assetsDir, o_.dataDir, &error)) {
        std::fprintf(stderr, "wigglewoof: %s\n", error.c_str());
        return false;
    }
    // Must follow setUpPaths, which sets the writable folder.
    ww::settings::open(ww::files::writablePath() + "settings.json");
    ww::files::removeStaleTemporaries(ww::files::writablePath() + "Image_Save.png");
    if (int n = removeShareLeftovers(picturesDirectory()))
        ww::log("[share] removed %d temporary pictures left by interrupted shares", n);

    ww::device::Language lang = ww::device::Language::English;
    // A language named in the options wins if it is recognised. Otherwise the first non-empty one
    // of LC_ALL, LC_MESSAGES and LANG decides, with "en" as the last resort.
    if (o_.deviceLanguage.empty() || !ww::device::languageFromName(o_.deviceLanguage, &lang))
        lang = ww::device::languageFromLocale(envOr("LC_ALL", envOr("LC_MESSAGES", envOr("LANG", "en"))));
    ww::device::setLanguage(lang);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "wigglewoof: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // Stops SDL from making finger events out of mouse events; otherwise one click would reach the
    // game twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as the SDLK_AC_BACK key, which handleKey passes to back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(o_.window.width),
                               int(o_.window.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (!window_) {
        std::fprintf(stderr, "wigglewoof: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    renderer_ = ww::GLRenderer::createForWindow(window_);
    if (!renderer_) ww::logWarning("[desktop] no GL renderer for the window: the game runs without drawing");
    else renderer_->setClearColor({0, 0, 0, 1});
    // Making the GL renderer may hide and show the window once; that is no trip to the background.
    SDL_PumpEvents();
    // Flushing drops only what is already queued, hence the pump before it. A size change lost
    // here is made up for in start, which compares the window's real size with the one asked for.
    SDL_FlushEvent(SDL_WINDOWEVENT);

    ww::audio::setBackend(ww::SdlMixerAudio::open());
    ww::device::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
        ww::log("[message] %s: %s", title.c_str(), message.c_str());
        if (o_.showMessage) o_.showMessage(message, title);
        else SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_);
    });
    registerHostMethods();
    return true;
}

// Supplies the methods the game calls on its Java host, found by class, name and JNI signature, so
// these strings must match the game's calls exactly. Most just log the call.
void Desktop::registerHostMethods() {
    using ww::host::registerMethod;
    using Args = std::vector<std::string>;
    // The handler keeps the bare pointer, so the text must outlive it; string literals do.
    auto record = [](const char* what) {
        return [what](const Args&) { ww::log("[host] %s", what); };
    };
    registerMethod(hostclass::kActivity, "showMore", "()V", record("more-games button: shown (nothing to show here)"));
    registerMethod(hostclass::kActivity, "hideMore", "()V", record("more-games button: hidden"));
    registerMethod(hostclass::kActivity, "mainScreenTrue", "()V", record("home-screen promotion: on (shows nothing)"));
    registerMethod(hostclass::kActivity, "mainScreenFalse", "()V", record("home-screen promotion: off"));
    registerMethod(hostclass::kActivity, "getInstance", "()Ljava/lang/Object;", record("getInstance"));
    registerMethod(hostclass::kEngineActivity, "showInterstitialAd", "()V",
                   record("full-screen ad requested: this game shows children no ads"));
    registerMethod(hostclass::kActivity, "call_multilang", "(Ljava/lang/String;)V", [](const Args& a) {
        ww::log("[host] language is now %s", a.empty() ? "?" : a[0].c_str());
    });
    registerMethod(hostclass::kGLSurfaceView, "multitouchon", "()V", [this](const Args&) {
        multitouch_ = true;
        ww::log("[host] multi-touch on");
    });
    registerMethod(hostclass::kGLSurfaceView, "multitouchoff", "()V", [this](const Args&) {
        multitouch_ = false;
        // Lifts the mirrored finger too, since with multi-touch off the game should not keep a
        // second touch down. setMirror lets a finger go whatever multitouch_ says.
        setMirror(false);
        ww::log("[host] multi-touch off");
    });
    // Opened at the start of the next turn, after the game's frame that asked for it.
    registerMethod(hostclass::kAndroidJNI, "SaveImageAndroidJNI", "()V", [this](const Args&) {
        if (o_.logShares) ww::log("[host] SaveImageAndroidJNI: sharing is off, nothing is offered");
        else shareRequested_ = true;
    });
}

// Takes window units and converts them to design units here, so callers must not convert first.
void Desktop::touch(ww::TouchPhase phase, int id, Vec2 px) {
    ww::Director::get().touchDispatcher().queueTouch(phase, id, design(px));
}

void Desktop::mouseDown(Vec2 px) {
    mousePx_ = px;
    // Noted before the gate is asked, because mouseUp ignores a release without it and the gate
    // would then never hear that the button was let go.
    mouseHeld_ = true;
    if (gate_.isOpen()) {
        gate_.press(design(px));
        return;
    }
    touch(ww::TouchPhase::Began, kMouseFinger, px);
    // The mirrored finger begins after the main one, so the game sees a second finger join the
    // first.
    if (multitouch_ && (SDL_GetModState() & KMOD_CTRL)) setMirror(true);
}

void Desktop::mouseMove(Vec2 px) {
    mousePx_ = px;
    if (!mouseHeld_) return;
    if (gate_.isOpen()) {
        gate_.move(design(px));
        return;
    }
    touch(ww::TouchPhase::Moved, kMouseFinger, px);
    if (mirror_) touch(ww::TouchPhase::Moved, kMirrorFinger, mirroredFinger(px, frame()));
}

void Desktop::mouseUp(Vec2 px) {
    // goBackground and openGate clear this flag while the button may still be down; the real
    // release that follows is then ignored.
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    mousePx_ = px;
    if (gate_.isOpen()) {
        gate_.release();
        return;
    }
    // The mirrored finger ends before the main one, at the mirror of the position just stored.
    setMirror(false);
    touch(ww::TouchPhase::Ended, kMouseFinger, px);
}

// Starting needs a held mouse, multi-touch on and a closed gate; ending has no such conditions.
// Calls that change nothing return early, so each Began is matched by one Ended.
void Desktop::setMirror(bool on) {
    if (on == mirror_) return;
    if (on && (!mouseHeld_ || !multitouch_ || gate_.isOpen())) return;
    mirror_ = on;
    touch(on ? ww::TouchPhase::Began : ww::TouchPhase::Ended, kMirrorFinger, mirroredFinger(mousePx_, frame()));
}

// One trip away can bring focus-lost, minimized and hidden events, and the flag lets just the
// first through. The touch state is cleared without sending ends, as cancelAll tells the game
// instead. An open gate closes and its share is dropped.
void Desktop::goBackground() {
    if (background_) return;
    background_ = true;
    mouseHeld_ = mirror_ = false;
    screenFingers_.clear();
    gate_.close();
    SDL_SetWindowTitle(window_, kTitle);
    ww::Director::get().touchDispatcher().cancelAll();
    ww_host_did_enter_background();
}

void Desktop::goForeground() {
    // A window that is still minimized stays in the background, even if it gains the focus.
    if (!background_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) return;
    background_ = false;
    ww_host_will_enter_foreground();
}

// Gives the game the current window size through the same call that start makes, both after a
// resize and after a lost graphics device.
void Desktop::resurface() {
    Size f = frame();
    ww_host_renderer_init(int(f.width), int(f.height));
}

void Desktop::handleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: goBackground(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: goForeground(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: resurface(); break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
    }
}

void Desktop::handleKey(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    SDL_Keycode key = k.keysym.sym;
    // Handled before the key-up test below, because letting go of Ctrl has to lift the mirrored
    // finger.
    if (key == SDLK_LCTRL || key == SDLK_RCTRL) {
        setMirror(k.type == SDL_KEYDOWN);
        return;
    }
    if (k.type != SDL_KEYDOWN) return;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: back(); break;
        // The host's callbacks by hand, sent as a device's host would.
        case SDLK_F5: {
            scaledDown_ = !scaledDown_;
            std::string n = scaledDown_ ? "90" : "99";
            callHost([n] { ww_host_scale_my_view(n.c_str()); });
            break;
        }
        case SDLK_F6: callHost([] { ww_host_adcolony_ad_available(); }); break;
        case SDLK_F7: callHost([] { ww_host_adcolony_video_shown(); }); break;
        default: break;
    }
}

// While the gate is open, back cancels it and the game does not hear of the key.
void Desktop::back() {
    if (gate_.isOpen()) finishGate(GrownUpGate::Result::Cancelled);
    else ww::Director::get().touchDispatcher().queueBackKey();
}

// Joining at once keeps the main thread waiting until the callback returns, so it never overlaps a
// game step, and whatever fn refers to stays alive.
void Desktop::callHost(std::function<void()> fn) {
#ifdef __EMSCRIPTEN__
    fn();  // no threads in the browser: its host calls arrive on the main thread
#else
    // A device's host sends these from a thread of its own.
    std::thread(std::move(fn)).join();
#endif
}

void Desktop::handle(const SDL_Event& e) {
    // A recorded visit is the only input: the page's own events would change what it does.
    const bool finger = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
    // Comes before the replay filter, so held fingers are kept during a replay as well.
    if (finger && o_.holdFingers) {
        heldFingers_.push_back(e);
        return;
    }
    if (o_.replaying && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) return;
    // Losing the focus would otherwise pause the replayed game; a size change still has to reach
    // it.
    if (o_.replaying && e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT: handleWindow(e.window); break;
        case SDL_RENDER_DEVICE_RESET:
            // The GPU state is gone: a new renderer, and the game hears of a re-created surface.
            renderer_.reset();
            // The old renderer is destroyed first on purpose: a plain assignment would create the
            // new one while the old one still held the window.
            renderer_ = ww::GLRenderer::createForWindow(window_);
            resurface();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e.key); break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL marks mouse events it made from touches with this id. Those touches already
            // arrive as finger events, so they are skipped here and in the cases below.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                mouseDown({float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) mouseMove({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                mouseUp({float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleFinger(e.tfinger, e.type); break;
        default: break;
    }
}

// Hands on the oldest held event, one per call, and returns false when none is left. It goes
// straight to handleFinger, since handle would put it back in the queue.
bool Desktop::releaseFinger() {
    if (heldFingers_.empty()) return false;
    SDL_Event e = heldFingers_.front();
    heldFingers_.pop_front();
    handleFinger(e.tfinger, e.type);
    return true;
}

void Desktop::handleFinger(const SDL_TouchFingerEvent& finger, uint32_t type) {
    Size f = frame();
    // SDL gives finger positions as fractions of the window: 0.25 across a width of 800 is 200.
    Vec2 px{finger.x * f.width, finger.y * f.height};
    auto it = screenFingers_.find(finger.fingerId);
    if (type == SDL_FINGERDOWN) {
        // With multi-touch off only the first finger on the screen counts.
        if (it != screenFingers_.end() || (!multitouch_ && !screenFingers_.empty())) return;
        // Every touch gets a new number, even from the same finger, so ids are not reused within a
        // run.
        int id = nextScreenFinger_++;
        screenFingers_[finger.fingerId] = id;
        if (gate_.isOpen()) gate_.press(design(px));
        else touch(ww::TouchPhase::Began, id, px);
    } else if (it != screenFingers_.end()) {
        // Reached for known fingers alone. One that was forgotten when the gate opened or the game
        // went to the background can still move or lift, and that is ignored.
        bool up = type == SDL_FINGERUP;
        if (gate_.isOpen()) up ? gate_.release() : gate_.move(design(px));
        else touch(up ? ww::TouchPhase::Ended : ww::TouchPhase::Moved, it->second, px);
        if (up) screenFingers_.erase(it);
    }
}

void Desktop::openGate() {
    // Whatever the fingers were doing belongs to the game, not to the gate.
    if (mouseHeld_) mouseUp(mousePx_);
    // The gate must still be closed up to here, or the mouse release above would go to it and
    // leave the game's touch down. Clearing the map then makes a finger still on the screen lift
    // and press again to use the gate.
    for (auto& [sdlId, id] : screenFingers_) touch(ww::TouchPhase::Cancelled, id, mousePx_);
    screenFingers_.clear();
    gate_.open(ww::Director::get().getWinSize(), int(rng_() % 4));
    SDL_SetWindowTitle(window_, kGateTitle);
    ww::log("[share] waiting for a grown-up: hold the green button for 2 seconds (at %.0f %.0f)",
            double(gate_.buttonCentre().x), double(gate_.buttonCentre().y));
}

// Ends a visit to the gate, whether update gave a result or back cancelled it while it was still
// open. The picture is saved only for a pass.
void Desktop::finishGate(GrownUpGate::Result r) {
    gate_.close();
    SDL_SetWindowTitle(window_, kTitle);
    if (r == GrownUpGate::Result::Cancelled) {
        ww::log("[share] cancelled");
        return;
    }
    std::string error;
    // A share function in the options replaces the copy into the pictures folder. Either way an
    // empty result means failure, with the reason in error.
    std::string dest = o_.share ? o_.share(ww::files::writablePath() + "Image_Save.png", &error)
                                : sharePicture(ww::files::writablePath(), picturesDirectory(), std::time(nullptr), &error);
    if (dest.empty()) {
        ww::logWarning("[share] not shared: %s", error.c_str());
        notify("The picture was not saved: " + error + ".");
    } else {
        ww::log("[share] picture saved to %s", dest.c_str());
        notify("The picture was saved to\n" + dest);
    }
}

void Desktop::notify(const std::string& message) {
    if (o_.showMessage) {
        o_.showMessage(message, kTitle);
        return;
    }
    // This box blocks until it is dismissed; the cap on pending_ in turn keeps the game from
    // racing to catch up afterwards.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kTitle, message.c_str(), window_) != 0)
        ww::logWarning("[desktop] cannot show a message box: %s", SDL_GetError());
}

// The gate is drawn after the scene so that it lies on top. Without a renderer nothing is drawn,
// and the game still steps.
void Desktop::draw() {
    if (!renderer_) return;
    renderer_->beginFrame();
    auto& d = ww::Director::get();
    d.drawScene(*renderer_);
    if (gate_.isOpen()) drawGrownUpGate(*renderer_, gate_, d.getWinSize());
    renderer_->endFrame();
    if (o_.stats) reportFirstFrame();
}

// A transition's frames belong to no scene yet; the scene it leads to reports once it runs alone.
void Desktop::reportFirstFrame() {
    const ww::Scene* s = ww::Director::get().getRunningScene();
    // Reports each newly running scene once, and waits while a transition is under way.
    if (!s || s == reportedScene_ || ww::Director::get().isInTransition()) return;
    reportedScene_ = s;
    using namespace std::chrono;
    // The steady clock measures the time since launch, unaffected by clock changes; the system
    // clock gives a time that other programs' logs can be matched with.
    const double sinceLaunch = duration<double, std::milli>(steady_clock::now() - o_.launched).count();
    const double unixMs = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    std::printf("{\"first_frame\":\"%s\",\"since_launch_ms\":%.1f,\"unix_ms\":%.1f,\"textures\":%zu,"
                "\"texture_bytes\":%zu}\n",
                sceneName(s), sinceLaunch, unixMs, ww::TextureCache::get().count(),
                ww::TextureCache::get().decodedBytes());
    // Flushed at once, so a program reading through a pipe gets the line while the game is still
    // running.
    std::fflush(stdout);
}

bool Desktop::start() {
    if (!open()) return false;
    auto& director = ww::Director::get();
    director.setRenderer(nullptr);  // drawn here, after the frame, with the gate on top
    ww_host_library_load(nullptr);
    ww_host_renderer_init(int(o_.window.width), int(o_.window.height));
    // The window manager (or the page) may have given another size than asked for.
    Size f = frame();
    // A size of zero across is not passed on to the game.
    if (f.width > 0 && (f.width != o_.window.width || f.height != o_.window.height)) resurface();
    // Set last, so the time spent loading is not counted as game time in the first turn.
    last_ = std::chrono::steady_clock::now();
    return true;
}

// Returns false when the run should end. Otherwise idleSeconds tells how long the caller may wait
// before the next turn.
bool Desktop::turn() {
    using Clock = std::chrono::steady_clock;
    auto& director = ww::Director::get();
    if (o_.onTurn) o_.onTurn(turns_);
    ++turns_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) return false;
    if (shareRequested_) {
        shareRequested_ = false;
        // A request that comes up while the game is in the background is dropped, not kept for
        // later.
        if (!background_) openGate();
    }
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - last_).count();
    // Updated before the background check, so time spent away is never played back on return.
    last_ = now;
    if (background_) {
        // Nothing is stepped or drawn in the background, and runDesktop waits for events in pieces
        // of this length.
        idle_ = 0.1;
        return true;
    }
    const double step = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60;
    // Fixed steps keep the game's timing the same at any display rate; a long stall is not replayed.
    pending_ = std::min(pending_ + elapsed, step * 5);
    if (o_.quitAfter >= 0) pending_ = step;  // smoke runs: one frame a turn, never waiting
    // Comes after the smoke-run line, so a set number of steps wins over it.
    if (o_.stepsPerTurn > 0) pending_ = step * o_.stepsPerTurn;
    const uint64_t stepsBefore = steps_;
    // With a step of 16.7 ms and 40 ms pending, two steps run and about 6.7 ms stay for the next
    // turn.
    while (pending_ >= step) {
        // When beforeStep refuses, the time left is thrown away, so it does not pile up while the
        // game is held.
        if (o_.beforeStep && !o_.beforeStep(steps_)) {
            pending_ = 0;
            break;
        }
        ++steps_;
        director.mainLoop(float(step));
        // The hold is counted in game steps like the rest, so a stalled frame cannot complete it
        // in one jump.
        GrownUpGate::Result r = gate_.update(step);
        if (r != GrownUpGate::Result::Pending) finishGate(r);
        pending_ -= step;
        gameTime_ += step;
    }
    auto stepped = Clock::now();
    // When no step ran, the picture may be unchanged, and drawIdleTurn can decline the redraw.
    // Without that function the frame is drawn anyway.
    if (steps_ == stepsBefore && o_.drawIdleTurn && !o_.drawIdleTurn()) {
        idle_ = 0;
        return true;
    }
    draw();
    if (o_.onFrame) {
        using ms = std::chrono::duration<double, std::milli>;
        // Two times in milliseconds: event-free stepping first, then drawing.
        o_.onFrame(ms(stepped - now).count(), ms(Clock::now() - stepped).count());
    }
    if (o_.quitAfter >= 0 && gameTime_ >= o_.quitAfter) return false;
    // What is left until the next step is due: 16.7 ms less 6.7 pending less 4 spent gives 6. Runs
    // with forced steps never wait.
    idle_ = o_.quitAfter >= 0 || o_.stepsPerTurn > 0 ? 0 : step - pending_ - std::chrono::duration<double>(Clock::now() - now).count();
    return true;
}

double Desktop::idleSeconds() const { return idle_; }

WindowHost::WindowHost(const DesktopOptions& o) : d_(std::make_unique<Desktop>(o)) {}
// Defined here, where Desktop is a complete type, because the unique_ptr has to be able to delete
// it.
WindowHost::~WindowHost() = default;
bool WindowHost::start() { return d_->start(); }
bool WindowHost::turn() { return d_->turn(); }
double WindowHost::idleSeconds() const { return d_->idleSeconds(); }
void WindowHost::back() { d_->back(); }
bool WindowHost::releaseFinger() { return d_->releaseFinger(); }

// Returns the process's exit code: 1 if the window or the assets could not be set up, 0 after a
// normal end.
int runDesktop(const DesktopOptions& o) {
    ww::heap::keepForFrames();
    WindowHost host(o);
    if (!host.start()) return 1;
    while (host.turn()) {
        double wait = host.idleSeconds();
        // A long wait, such as the background's, ends early when an event arrives; with a null
        // pointer the event stays queued for the next turn. Short waits just sleep, rounded down
        // to whole milliseconds so as not to oversleep, and anything under about a millisecond
        // goes straight on.
        if (wait >= 0.1) SDL_WaitEventTimeout(nullptr, int(wait * 1000));
        else if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
    return 0;
}

}  // namespace wwhost
