/*
 * Checks the desktop host from outside: how a saved picture is shared into a folder, how the
 * hold-to-pass gate counts time, and what window input becomes once it reaches the game. The file
 * tests work in throwaway directories, and the gate is driven by hand with a fixed time step. The
 * window tests run the real host on SDL's offscreen driver, queue synthetic SDL events and compare
 * what a Recorder layer in the running scene has noted. Globals, the log sink and the settings are
 * shared by the whole process, so each window test resets the globals before it starts, then takes
 * its sink out and closes the settings when done.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Globals.h"
#include "demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/DesktopHost.h"
#include "host/EntryPoints.h"

using namespace ww;
using namespace wwhost;
namespace fs = std::filesystem;

namespace {

// A directory that lives as long as the object. The destructor removes it with everything inside,
// and passes an error_code so that a failed removal does not throw out of a destructor.
struct TempDir {
    fs::path path;
    TempDir() {
        // Must be a writable array: mkdtemp replaces the X's in place and returns this same
        // buffer, which is then copied into path.
        char tmpl[] = "/tmp/wigglewoof-desktop-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Replaces whatever the file held. The stream closes on return, so the bytes are written out
// before the next call reads them.
void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(DesktopShareTest, CopiesThePictureUnderNewDatedNamesAndKeepsJpegHonest) {
    TempDir data, pictures;
    std::string error;
    // A fixed time, so that shares made with it compete for the same dated name.
    std::time_t when = 1700000000;
    // With no Image_Save.png in the data directory the result is an empty string and the reason
    // goes to error.
    EXPECT_EQ(sharePicture(data.path.string(), pictures.path.string(), when, &error), "");
    EXPECT_NE(error.find("no picture"), std::string::npos);

    // Only the start of a PNG signature plus filler: the share has to copy the bytes as they are,
    // since they would not decode as a picture.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    writeBytes(data.path / "Image_Save.png", png);
    std::string first = sharePicture(data.path.string(), pictures.path.string(), when, &error);
    std::string second = sharePicture(data.path.string(), pictures.path.string(), when, &error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);  // the same second: a new name, the first copy stays
    EXPECT_EQ(fs::path(first).parent_path(), pictures.path);
    EXPECT_EQ(fs::path(first).extension(), ".png");
    EXPECT_NE(fs::path(first).filename().string().find("Wiggle Woof"), std::string::npos);
    EXPECT_EQ(*files::readFile(first), png);

    // The same file name now holds the first bytes of a JPEG. The copy's extension has to follow
    // the content, not the name. The target folder does not exist yet either, so the share has to
    // create it.
    writeBytes(data.path / "Image_Save.png", {0xFF, 0xD8, 0xFF, 0xE0, 9});
    std::string jpeg = sharePicture(data.path.string(), (pictures.path / "new" / "dir").string(), when, &error);
    ASSERT_FALSE(jpeg.empty()) << error;
    EXPECT_EQ(fs::path(jpeg).extension(), ".jpg");
    EXPECT_TRUE(fs::exists(first));
}

// Many shares in one second, and someone else's files on the names: no picture is ever replaced.
TEST(DesktopShareTest, SharesInOneSecondNeverReplaceAPictureAndLeftoversGoAtLaunch) {
    TempDir data, pictures;
    std::string error;
    const std::time_t when = 1700000000;
    writeBytes(data.path / "Image_Save.png", {0x89, 'P', 'N', 'G', 7});
    std::string first = sharePicture(data.path.string(), pictures.path.string(), when, &error);
    ASSERT_FALSE(first.empty()) << error;
    // Cuts the four characters of ".png", leaving the base that the numbered names are built on.
    const std::string stem = first.substr(0, first.size() - 4);
    // Names up to (1004) are somebody's pictures already.
    for (int n = 2; n <= 1004; ++n) writeBytes(stem + " (" + std::to_string(n) + ").png", {uint8_t(n & 0xFF)});
    // The plain name and the numbers 2 to 1004 are taken, so the first free one is 1005. A search
    // that gave up at a round limit such as 1000 would fail here.
    std::string next = sharePicture(data.path.string(), pictures.path.string(), when, &error);
    EXPECT_EQ(next, stem + " (1005).png") << error;
    // One of the files in the way still has its own byte, 999 & 0xFF = 231, so it was passed over
    // and not written to.
    EXPECT_EQ(*files::readFile(stem + " (999).png"), std::vector<uint8_t>{uint8_t(999 & 0xFF)});
    EXPECT_EQ(*files::readFile(first), (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 7}));

    // What a share killed half way leaves ("... .png.tmp"), ours only, goes at the next launch.
    writeBytes(first + ".tmp", {1, 2});
    // Two near misses: one has the picture endings but another name, the other starts with the
    // game's name but is no picture. Both have to survive the clean-up, which therefore counts 1.
    writeBytes(pictures.path / "holiday.png.tmp", {3});
    writeBytes(pictures.path / "Wiggle Woof notes.txt.tmp", {4});
    EXPECT_EQ(removeShareLeftovers(pictures.path.string()), 1);
    EXPECT_FALSE(fs::exists(first + ".tmp"));
    EXPECT_TRUE(fs::exists(pictures.path / "holiday.png.tmp"));
    EXPECT_TRUE(fs::exists(pictures.path / "Wiggle Woof notes.txt.tmp"));
    // Counts what is left in the folder: the two foreign files and nothing the shares themselves
    // forgot.
    int temporaries = 0;
    for (auto& e : fs::directory_iterator(pictures.path)) temporaries += e.path().extension() == ".tmp";
    EXPECT_EQ(temporaries, 2);
}

TEST(DesktopShareTest, PicturesFolderFromXdgThenUserDirsThenHome) {
    TempDir home, pics;
    // The old values are copied into strings because setenv and unsetenv may invalidate what
    // getenv returned. Afterwards the raw pointers serve only to tell a variable that was set from
    // one that was not.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
    std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", home.path.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_PICTURES_DIR");

    // The temporary home has neither a user-dirs file nor a variable to go by, so the home
    // directory itself is the last resort.
    EXPECT_EQ(picturesDirectory(), home.path.string());
    fs::create_directories(home.path / ".config");
    fs::create_directories(home.path / "Bilder");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup. The lookup has to skip the comment line and expand $HOME.
    std::ofstream(home.path / ".config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(picturesDirectory(), (home.path / "Bilder").string());
    ::setenv("XDG_PICTURES_DIR", pics.path.c_str(), 1);
    // The user-dirs file is still there, so this shows that the environment variable wins over it.
    EXPECT_EQ(picturesDirectory(), pics.path.string());

    ::setenv("HOME", oldHome.c_str(), 1);
    if (oldXdg) ::setenv("XDG_PICTURES_DIR", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_PICTURES_DIR");
    // No else is needed: the variable was unset above and stays so if it had no value before.
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(GrownUpGateTest, OnlyAnUnbrokenTwoSecondHoldOnTheButtonPasses) {
    // One gate object serves all the rounds below, so open() also has to clear what an earlier
    // round left.
    GrownUpGate g;
    const double dt = 1.0 / 60;
    // Feeds the gate 60 updates a second and stops at the first result other than Pending, so that
    // a later update cannot hide it. Adding 0.5 rounds to whole steps: 0.2 s gives 12 updates, 1.9
    // s gives 114.
    auto run = [&](double seconds) {
        GrownUpGate::Result r = GrownUpGate::Result::Pending;
        for (int i = 0; i < int(seconds / dt + 0.5) && r == GrownUpGate::Result::Pending; ++i) r = g.update(dt);
        return r;
    };
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE(place);
        g.open({1024, 768}, place);
        // The button's position is asked of the gate for each place, so the test does not depend
        // on the layout.
        Vec2 b = g.buttonCentre();
        ASSERT_TRUE(g.panel().containsPoint(b));

        // A child's quick taps, however many, never add up.
        for (int i = 0; i < 200; ++i) {
            // The 200 taps add up to 40 s of pressing, so a hold that was carried over a release
            // would pass long before the end.
            g.press(b);
            EXPECT_EQ(run(0.2), GrownUpGate::Result::Pending);
            g.release();
        }
        // Sliding off the button breaks the hold.
        g.press(b);
        // 1.5 s on the button and 1.0 s after sliding off make 2.5 s, enough to pass if the slide
        // did not break the hold.
        run(1.5);
        g.move(b + Vec2(g.buttonRadius() + 5, 0));
        EXPECT_EQ(run(1.0), GrownUpGate::Result::Pending);
        g.release();
        // Holding elsewhere on the panel does nothing.
        g.press({g.panel().midX(), g.panel().minY() + 2});
        // Longer than the two seconds needed, so only the wrong spot can keep the result Pending.
        EXPECT_EQ(run(3), GrownUpGate::Result::Pending);
        g.release();

        // The two runs fall on either side of the limit: 114 updates are 1.9 s, and the next 12
        // would lead to 2.1 s. Passing also closes the gate.
        g.press(b);
        EXPECT_EQ(run(1.9), GrownUpGate::Result::Pending);
        EXPECT_EQ(run(0.2), GrownUpGate::Result::Passed);
        EXPECT_FALSE(g.isOpen());
    }
    g.open({768, 1024}, 1);
    g.press({2, 2});  // outside the panel
    // The press itself returns nothing; the cancel shows in the next update, which also closes the
    // gate.
    EXPECT_EQ(g.update(dt), GrownUpGate::Result::Cancelled);
    EXPECT_FALSE(g.isOpen());
}

// Records what reaches the game from the window.
struct Recorder : Layer {
    static Recorder* create() { return makeAutoreleased<Recorder>(); }
    // One touch as the game saw it, copied by value so that it can be read after the host has
    // ended. The phase is 'b', 'm', 'e' or 'c', as the handlers below pass it.
    struct Seen {
        char phase;
        int id;
        Vec2 at;
    };
    std::vector<Seen> seen;
    int backKeys = 0;
    void note(char phase, const std::vector<Touch*>& ts) {
        for (Touch* t : ts) seen.push_back({phase, t->getID(), t->getLocation()});
    }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { note('b', ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { note('m', ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { note('e', ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { note('c', ts); }
    void onBackKey() override { ++backKeys; }
    size_t count(char phase, int id) const {
        size_t n = 0;
        for (auto& s : seen) n += s.phase == phase && s.id == id;
        return n;
    }
    // Finds the newest matching entry, or null if there is none. The pointer goes into seen, so it
    // holds only until the next touch is noted.
    const Seen* last(char phase, int id) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->phase == phase && it->id == id) return &*it;
        return nullptr;
    }
};

// Queues a left-button event in window points, with the origin at the top left. SDL copies the
// event, and the host meets it only when it next reads its queue, which is why the tests look at
// the effects in later turns.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Sends the press only; no key release follows.
void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

// Runs the host's own loop and plays a script from its per-turn callback. The actions are spaced a
// turn or more apart so that each is handled before the next one or its check. The SDL drivers are
// set without overwriting, so a choice already made in the environment stands.
TEST(DesktopHostTest, MouseFingersFocusKeysAndHostMethodsInAnOffscreenWindow) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir data, assets;
    resetGlobals();
    std::vector<std::string> logs;
    setLogSink([&](const std::string& l) { logs.push_back(l); });

    Recorder* rec = nullptr;
    bool backgroundSilent = false, stoppedInBackground = false, resumed = false;
    float scaleAfterKey = 0;
    DesktopOptions o;
    o.dataDir = data.path.string();
    o.assetsDir = assets.path.string();
    o.quitAfter = 3;
    o.onTurn = [&](int turn) {
        auto& d = Director::get();
        switch (turn) {
            case 1:
                // A fatal assertion here leaves only this callback, not the test. That is why rec
                // is checked again once the host has returned.
                ASSERT_NE(d.getRunningScene(), nullptr);
                rec = Recorder::create();
                rec->retain();  // outlives the window's scene, for the checks below
                rec->setTouchEnabled(true);
                rec->setKeypadEnabled(true);
                d.getRunningScene()->addChild(rec);
                break;
            case 3:  // plain click
                pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
                pushMouse(SDL_MOUSEMOTION, 110, 100);
                pushMouse(SDL_MOUSEBUTTONUP, 110, 100);
                break;
            case 6:  // Ctrl-click: a mirrored second finger
                // Sets the modifier state without a key event. It stays in force until it is
                // cleared in turn 14, so the click in turn 12 is made with Ctrl held too.
                SDL_SetModState(KMOD_LCTRL);
                pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
                break;
            case 8:
                pushMouse(SDL_MOUSEMOTION, 200, 150);
                break;
            case 10:
                pushMouse(SDL_MOUSEBUTTONUP, 200, 150);
                break;
            case 12:  // multi-touch switched off by the game: Ctrl adds nothing
                demoClass::setMultiTouchOn(false);
                pushMouse(SDL_MOUSEBUTTONDOWN, 300, 300);
                pushMouse(SDL_MOUSEBUTTONUP, 300, 300);
                break;
            case 14:
                SDL_SetModState(KMOD_NONE);
                demoClass::setMultiTouchOn(true);
                pushKey(SDLK_ESCAPE);
                pushKey(SDLK_F5);
                break;
            case 16:
                scaleAfterKey = ScalePixels.load();
                pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case 18:
                // Sampled before the focus event below is queued, so it shows the state two turns
                // after the focus was lost.
                backgroundSilent = audio::getBackgroundMusicVolume() == 0 && audio::getEffectsVolume() == 0;
                stoppedInBackground = !d.isAnimating();
                pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 20:
                resumed = d.isAnimating() && audio::getBackgroundMusicVolume() == 1;
                // While the grown-ups' step is up, clicks do not reach the game.
                demoClass::Open_Share_Sheet();
                break;
            case 22:
                // If this click got through it would be the fourth press of finger 1; the count
                // expected below is three, from turns 3, 6 and 12.
                pushMouse(SDL_MOUSEBUTTONDOWN, 500, 380);
                pushMouse(SDL_MOUSEBUTTONUP, 500, 380);
                break;
            default: break;
        }
    };
    // Returns once quitAfter has run out; the whole script has been played inside this call.
    int rc = runDesktop(o);
    // The sink writes into the local logs, so it has to be taken out before they go.
    setLogSink(nullptr);
    ASSERT_EQ(rc, 0);
    ASSERT_NE(rec, nullptr);
    // Also false for null, so a touch that was never seen fails the check instead of crashing it.
    auto near = [](const Recorder::Seen* s, Vec2 want) {
        return s && std::abs(s->at.x - want.x) < 0.01f && std::abs(s->at.y - want.y) < 0.01f;
    };
    // Window points (origin top left) to design units (origin bottom left): 1024 x 768 both.
    EXPECT_EQ(rec->count('b', 1), 3u);
    // The last drag ended at window point (200, 150), and 768 - 150 = 618.
    EXPECT_TRUE(near(rec->last('m', 1), {200, 618}));
    EXPECT_EQ(rec->count('e', 1), 3u);
    ASSERT_EQ(rec->count('b', 2), 1u);  // only the Ctrl-click while multi-touch was on
    // The second finger is the first one mirrored through the centre. Window (100, 100) is (100,
    // 668) in design units, so its mirror is (1024 - 100, 768 - 668) = (924, 100).
    EXPECT_TRUE(near(rec->last('b', 2), {924, 100}));
    EXPECT_TRUE(near(rec->last('m', 2), {824, 150}));
    EXPECT_TRUE(near(rec->last('e', 2), {824, 150}));
    EXPECT_EQ(rec->backKeys, 1);
    EXPECT_FLOAT_EQ(scaleAfterKey, 91.0f);
    EXPECT_TRUE(stoppedInBackground);
    EXPECT_TRUE(backgroundSilent);
    EXPECT_TRUE(resumed);
    auto logged = [&](const std::string& text) {
        for (auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("90 View Scale"));
    EXPECT_TRUE(logged("[share] waiting for a grown-up"));
    EXPECT_TRUE(logged("[host] language is now 10"));
    // The settings file lives in the data directory given.
    EXPECT_EQ(settings::path(), (data.path / "settings.json").string());
    // Gives back the retain made in turn 1.
    rec->release();
    settings::close();
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in points
// as for the mouse.
void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// A recorded visit's touches sent as real touch events (the browser's lock step): the window holds
// them, the player hands each to the game at its step, the game waits for one that has not come,
// and the page's other input stays out.
TEST(DesktopHostTest, HeldFingersReachTheGameOnlyAtTheirStepsAndInOrder) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir data, assets;
    resetGlobals();
    setLogSink([](const std::string&) {});
    Recorder* rec = nullptr;
    // The callback below needs the host, which can only be built from the finished options. The
    // pointer is filled in before start(), so it is set by the time a step asks for it.
    WindowHost* host = nullptr;
    std::map<uint64_t, size_t> seenBefore;  // touches the game had seen before each step
    uint64_t lastStep = 0;
    DesktopOptions o;
    o.dataDir = data.path.string();
    o.assetsDir = assets.path.string();
    o.replaying = true;
    o.holdFingers = true;
    o.stepsPerTurn = 1;
    // Called before a game step. The count is noted first and the finger handed over after it, so
    // a touch released at step 10 first shows in the count for step 11. A false result holds the
    // game at that step.
    o.beforeStep = [&](uint64_t step) {
        lastStep = step;
        seenBefore[step] = rec ? rec->seen.size() : 0;
        // The recorded visit's touches are due before steps 10, 11 and 20, and one more before 25.
        if (step == 10 || step == 11 || step == 20 || step == 25) return host->releaseFinger();
        return true;
    };
    {
        // The inner block ends the host before the sink is removed and the checks are made; the
        // recorder lives on through its own retain.
        WindowHost h(o);
        host = &h;
        ASSERT_TRUE(h.start());
        for (int turn = 0; turn < 40; ++turn) {
            if (turn == 1) {
                rec = Recorder::create();
                rec->retain();
                rec->setTouchEnabled(true);
                Director::get().getRunningScene()->addChild(rec);
            }
            // All three touches are queued long before step 10, so only the holding can keep them
            // from the game until then.
            if (turn == 3) {
                pushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
                pushMouse(SDL_MOUSEBUTTONDOWN, 600, 600);  // the page's own input: left out
                pushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
                pushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
            }
            h.turn();
        }
    }
    setLogSink(nullptr);
    settings::close();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(seenBefore[10], 0u);
    EXPECT_EQ(seenBefore[11], 1u);
    EXPECT_EQ(seenBefore[20], 2u);
    EXPECT_EQ(seenBefore[21], 3u);
    // Only three touches were sent, so the release at step 25 finds none and the game stays there,
    // although turns are left in the loop.
    EXPECT_EQ(lastStep, 25u) << "the game went on past a touch that never came";
    // Exactly three: the mouse press queued between the fingers would have made a fourth.
    ASSERT_EQ(rec->seen.size(), 3u);
    const char phases[] = {'b', 'm', 'e'};
    // Fractions times 1024 x 768, with y turned over: (0.25, 0.5) gives (256, 384), and (0.5,
    // 0.25) gives 512 and 768 - 192 = 576.
    const Vec2 at[] = {{256, 384}, {512, 576}, {512, 576}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rec->seen[i].phase, phases[i]);
        EXPECT_NEAR(rec->seen[i].at.x, at[i].x, 0.01f);
        EXPECT_NEAR(rec->seen[i].at.y, at[i].y, 0.01f);
    }
    rec->release();
}

// --stats in the window: one line at the first drawn frame of each scene, in order, timed from launch.
TEST(DesktopHostTest, StatsTellWhenEachSceneWasFirstDrawn) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir data, assets;
    resetGlobals();
    setLogSink([](const std::string&) {});
    DesktopOptions o;
    o.dataDir = data.path.string();
    o.assetsDir = assets.path.string();
    o.quitAfter = 1.5;  // the splash, then a second of the main screen
    o.stats = true;
    ::testing::internal::CaptureStdout();
    int rc = runDesktop(o);
    std::string out = ::testing::internal::GetCapturedStdout();
    setLogSink(nullptr);
    settings::close();
    ASSERT_EQ(rc, 0);
    std::vector<std::string> scenes;
    double last = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Throws on a line that is not JSON, so other text on standard output fails the test as
        // well.
        auto j = nlohmann::json::parse(line);
        scenes.push_back(j["first_frame"]);
        // Strictly rising from 0: the first time has to be positive and each later scene has to
        // come after the one before.
        EXPECT_GT(j["since_launch_ms"].get<double>(), last);
        last = j["since_launch_ms"];
    }
    // Compares the whole list, so a scene reported twice would fail too.
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "MainScreen"}));
}

}  // namespace
