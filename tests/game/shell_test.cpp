/*
 * Plays the host's part against the app's shell: the tests call the ww_host_ entry points as a
 * device would and read the effects back from the events and log lines a headless run records. The
 * base fixture puts globals, language and entry points back to their start values before a test
 * body runs. launch() then loads the library, initialises the renderer and steps one frame, so a
 * device language or stored setting meant for the start has to be in place before it. Requests may
 * also come from a second thread, and those tests check what happens before and after the main
 * thread's next frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "Globals.h"
#include "MultiLanguage.h"
#include "ViewScale.h"
#include "demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/Settings.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/EntryPoints.h"

using namespace ww;
namespace fs = std::filesystem;
using Language = ww::device::Language;

namespace {

// A fresh process: globals at their start values, nothing launched, English device.
struct ShellTest : ::testing::Test {
    std::unique_ptr<Headless> h;
    // Taken when the fixture is constructed, before SetUp can replace the paths. They outlive a
    // single test, so TearDown puts them back for the next one.
    std::vector<std::string> savedPaths = files::searchPaths();

    void SetUp() override { fresh({1024, 768}); }
    void TearDown() override {
        h.reset();
        wwhost::resetEntryPoints();
        files::setSearchPaths(savedPaths);
        device::setLanguage(Language::English);
    }
    // The old run is destroyed first because make_unique would otherwise build the new one while
    // the old one still lives. Tests call this again inside a loop to get a separate start per
    // case; it sets the language back to English, so a case picks its own language after it.
    void fresh(Size frame) {
        h.reset();
        h = std::make_unique<Headless>(frame);
        wwhost::resetEntryPoints();
        resetGlobals();
        resetMultiLanguageLog();
        device::setLanguage(Language::English);
    }
    // The first renderer initialisation after fresh() is the one that launches; a later one merely
    // restores graphics. Call this once per fresh(), or the second call tests something else. The
    // step at the end runs the first frame.
    void launch(int w = 1024, int hgt = 768) {
        EXPECT_EQ(ww_host_library_load(nullptr), 0x10004);
        ww_host_renderer_init(w, hgt);
        h->step();
    }
    // Compares the field's JSON text, so a string has to be passed with its quotes, as in
    // "\"music\"". The result is the position of the first match, which lets callers compare the
    // order of two events, or npos when nothing matches.
    size_t indexOf(const std::string& kind, const std::string& field, const std::string& value) const {
        auto& ev = h->events();
        for (size_t i = 0; i < ev.size(); ++i)
            if (ev[i].value("kind", "") == kind && ev[i].contains(field) && ev[i][field].dump() == value) return i;
        return std::string::npos;
    }
    std::string settingsPath() const { return h->dataDir() + "/settings.json"; }
    // The unnamed stream closes at the end of its statement, so the file is complete before
    // settings::open reads it. The path belongs to the current headless run, so call this after
    // fresh().
    void writeSettings(const std::string& json) {
        std::ofstream(settingsPath()) << json;
        settings::open(settingsPath());
    }
};

TEST_F(ShellTest, LaunchStartsTheMusicTellsTheHostTheLanguageThenRunsTheFirstScene) {
    launch();
    size_t music = indexOf("music", "file", "\"music.mp3\"");
    ASSERT_NE(music, std::string::npos);
    EXPECT_TRUE(h->events()[music]["loop"].get<bool>());
    size_t volume = indexOf("volume", "channel", "\"music\"");
    ASSERT_NE(volume, std::string::npos);
    EXPECT_DOUBLE_EQ(h->events()[volume]["value"].get<double>(), 1.0);
    size_t lang = indexOf("host", "method", "\"call_multilang\"");
    ASSERT_NE(lang, std::string::npos);
    EXPECT_EQ(h->events()[lang]["args"], nlohmann::json::array({"10"}));
    size_t scene = indexOf("scene", "name", "\"SplashScreen\"");
    ASSERT_NE(scene, std::string::npos);
    EXPECT_EQ(h->events("scene").at(0)["name"], "SplashScreen");
    // All four positions index the same recorded list, so a smaller one means an earlier event:
    // music starts, its volume is set, the host learns the language, and then the scene runs.
    EXPECT_LT(music, volume);
    EXPECT_LT(volume, lang);
    EXPECT_LT(lang, scene);

    // The banner and promotion calls reach no host method at all.
    for (auto& e : h->events("host")) {
        std::string m = e["method"];
        EXPECT_TRUE(m == "call_multilang" || m == "hideMore" || m == "mainScreenFalse") << m;
    }
    EXPECT_EQ(h->events("music").size(), 1u);
    auto& d = Director::get();
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    EXPECT_NE(d.getRunningScene(), nullptr);
    EXPECT_TRUE(wwhost::isLaunched());
}

TEST_F(ShellTest, DeviceClassAndDesignResolutionFollowTheFrame) {
    struct Case {
        Size frame;
        bool wide;
        Size design;
    };
    // No aspect ratio decides the wide class: 2208x1242 and 1280x720 have the same ratio, yet the
    // first is wide and the second is not, and 1137x640 misses by one pixel. The design size
    // follows the orientation, with the square frame treated as portrait.
    const Case cases[] = {
        {{568, 320}, true, {1024, 768}},    {{320, 568}, true, {768, 1024}},
        {{1136, 640}, true, {1024, 768}},   {{640, 1136}, true, {768, 1024}},
        {{1334, 750}, true, {1024, 768}},   {{750, 1334}, true, {768, 1024}},
        {{2208, 1242}, true, {1024, 768}},  {{1242, 2208}, true, {768, 1024}},
        {{1024, 1024}, false, {768, 1024}}, {{1280, 720}, false, {1024, 768}},
        {{1024, 768}, false, {1024, 768}},  {{1137, 640}, false, {1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        fresh(c.frame);
        launch(int(c.frame.width), int(c.frame.height));
        EXPECT_EQ(isIphone5, c.wide);
        EXPECT_EQ(I5_Width, c.wide ? 44 : 0);
        auto& d = Director::get();
        EXPECT_EQ(d.getFrameSize(), c.frame);
        EXPECT_EQ(d.getWinSize(), c.design);
        // Exact fit: the frame's far corner is the design's far corner.
        Vec2 corner = d.frameToDesign({c.frame.width, 0});
        // Frame y counts down from the top while design y counts up, so pixel (width, 0) is the
        // design's top right corner. For 1136x640 it maps to (1024, 768).
        EXPECT_FLOAT_EQ(corner.x, c.design.width);
        EXPECT_FLOAT_EQ(corner.y, c.design.height);
    }
}

TEST_F(ShellTest, DeviceLanguageMapsToLanguageID) {
    // The index is the device language's number and the value is the language ID. ID 11 marks a
    // language without a translation; indexes 3, 10 and 11 give it, and so does a number outside 0
    // to 13.
    const int expected[] = {10, 0, 1, 11, 2, 3, 7, 4, 5, 6, 11, 11, 8, 9};
    for (int lang = 0; lang < 14; ++lang) EXPECT_EQ(languageIdForDeviceLanguage(lang), expected[lang]) << lang;
    for (int lang : {-1, 14, 99, INT_MAX}) EXPECT_EQ(languageIdForDeviceLanguage(lang), 11) << lang;

    device::setLanguage(Language::Italian);
    launch();
    EXPECT_EQ(LanguageID, 11);
    EXPECT_EQ(h->events()[indexOf("host", "method", "\"call_multilang\"")]["args"], nlohmann::json::array({"11"}));
}

TEST_F(ShellTest, BackgroundSilencesWithoutStoppingAndForegroundRestoresOnlyWithSoundOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        fresh({1024, 768});
        launch();
        // Set after launch(), since fresh() resets the globals. Going to the background must leave
        // this value alone, because the return to the foreground depends on it: 1 brings both
        // volumes back to 1, and 0 keeps them at 0.
        music = sound;
        if (!sound) {  // as the sound button does
            audio::setBackgroundMusicVolume(0);
            audio::setEffectsVolume(0);
        }
        // Drops the music event of the launch itself, so the empty lists checked below show that
        // the track was neither started again nor stopped, just turned down.
        h->clearRecords();
        ww_host_did_enter_background();
        EXPECT_FALSE(Director::get().isAnimating());
        EXPECT_FLOAT_EQ(audio::getBackgroundMusicVolume(), 0);
        EXPECT_FLOAT_EQ(audio::getEffectsVolume(), 0);
        double t = h->now();
        h->step(30);
        EXPECT_DOUBLE_EQ(h->now(), t);  // the loop is stopped
        ww_host_will_enter_foreground();
        EXPECT_TRUE(Director::get().isAnimating());
        EXPECT_FLOAT_EQ(audio::getBackgroundMusicVolume(), float(sound));
        EXPECT_FLOAT_EQ(audio::getEffectsVolume(), float(sound));
        EXPECT_TRUE(h->events("music").empty());
        EXPECT_TRUE(h->events("stop-music").empty());
        EXPECT_EQ(music, sound);
    }
}

TEST_F(ShellTest, LaterRendererInitialisationRestoresGraphicsWithoutRelaunching) {
    launch();
    Scene* first = Director::get().getRunningScene();
    std::vector<std::pair<int, int>> resets;
    wwhost::setGraphicsResetHandler([&](int w, int hgt) { resets.push_back({w, hgt}); });
    int observed = 0;
    // A later initialisation has two kinds of listener: the reset handler, which receives the new
    // pixel size, and observers of this notification. The observer is removed before the checks
    // because its lambda refers to a local counter.
    int handle = notifications::addObserver("event_come_to_foreground", [&](const std::string&) { ++observed; });
    h->clearRecords();

    ww_host_renderer_init(1024, 768);
    ww_host_renderer_init(800, 600);  // a resized window
    h->step(5);
    notifications::removeObserver(handle);

    EXPECT_EQ(observed, 2);
    EXPECT_EQ(resets, (std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}}));
    EXPECT_TRUE(h->events("music").empty());
    EXPECT_TRUE(h->events("host").empty());
    EXPECT_EQ(Director::get().getRunningScene(), first);
    // The design stays; only the mapping from pixels changes.
    EXPECT_EQ(Director::get().getWinSize(), Size(1024, 768));
    EXPECT_EQ(Director::get().getFrameSize(), Size(800, 600));
    // Pixels map through the new frame size: 400 of 800 pixels is half the width, and half of the
    // 1024 design units is 512.
    EXPECT_FLOAT_EQ(Director::get().frameToDesign({400, 300}).x, 512);
}

// The bridge as a device's host drives it: the virtual machine reaches the host-call support, and a
// re-created surface sets the renderer's GPU state again with no handler of the host's installed.
TEST_F(ShellTest, TheHostsMachineReachesHostCallsAndALaterSurfaceResetsTheRenderer) {
    int machine = 0;
    EXPECT_EQ(ww_host_library_load(&machine), 0x10004);
    EXPECT_EQ(ww::host::virtualMachine(), &machine);
    EXPECT_EQ(wwhost::hostVirtualMachine(), &machine);
    ww_host_renderer_init(1024, 768);
    h->step();

    auto gl = GLRenderer::createOffscreen({64, 48});
    if (!gl) GTEST_SKIP() << "no GL renderer can be created here";
    // Fills the whole design area with red and samples the centre of the 64x48 image. With four
    // bytes a pixel, the offset is (24 * 64 + 32) * 4 = 6272; red must be 255 and green 0. Without
    // a bound program the fill would not reach that pixel.
    auto redFrame = [&] {
        gl->beginFrame();
        gl->drawSolidRect(AffineTransform::identity(), Rect(0, 0, 1024, 768), {255, 0, 0, 255});
        gl->endFrame();
        std::vector<uint8_t> px = gl->readPixels();
        return px.size() >= 4 * 64 * 48 && px[(24 * 64 + 32) * 4] == 255 && px[(24 * 64 + 32) * 4 + 1] == 0;
    };
    ASSERT_TRUE(redFrame());
    // Another user of the context (a host's own drawing) leaves it without our program.
    using UseProgram = void (*)(unsigned);
    auto useProgram = reinterpret_cast<UseProgram>(SDL_GL_GetProcAddress("glUseProgram"));
    ASSERT_NE(useProgram, nullptr);
    useProgram(0);

    ww_host_renderer_init(1024, 768);
    // The count is 1 and not 2 because the first initialisation ran before this renderer existed.
    EXPECT_EQ(gl->graphicsResets(), 1);
    EXPECT_TRUE(redFrame());
    ww_host_renderer_init(800, 600);
    EXPECT_EQ(gl->graphicsResets(), 2);
    gl.reset();
    ww_host_renderer_init(1024, 768);  // no renderer listens any more: nothing to reach
    // Also forgets the machine pointer, which refers to a local variable of this test and must not
    // outlive it.
    wwhost::resetEntryPoints();
    EXPECT_EQ(ww::host::virtualMachine(), nullptr);
}

TEST_F(ShellTest, ScaleMyViewReadsTheNumberLikeAtoiAndHoldsTheScaleToASaneRange) {
    struct Case {
        const char* text;
        int n;
        float percent;  // what the view shrinks to
    };
    // The view shrinks to n + 1 percent, held between 50 and 100: "90" gives 91, "100" would give
    // 101 and is held at 100, "0" would give 1 and is held at 50. Parsing skips leading white
    // space, takes one sign and stops at the first other character, so "+-3" reads as 0. Numbers
    // too large for an int end at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"90", 90, 91},         {"99", 99, 100},           {"49", 49, 50},     {"", 0, 50},
        {"abc", 0, 50},         {"0", 0, 50},              {"-5", -5, 50},     {"-12abc", -12, 50},
        {" +42x", 42, 50},      {"\t\n 72", 72, 73},       {"+-3", 0, 50},     {"007", 7, 50},
        {"100", 100, 100},      {"99999999999", INT_MAX, 100},                 {"2147483647", INT_MAX, 100},
        {"99999999999999999999", INT_MAX, 100},            {"-2147483648", INT_MIN, 50},
        {"-99999999999999999999", INT_MIN, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parseViewScale(c.text), c.n);
        // Cleared for each case, so the check after the call shows that this very request raised
        // the flag.
        IsScaleWithAnimation = false;
        h->clearRecords();
        AndroidJNI::ScaleMyView(c.text);
        EXPECT_FLOAT_EQ(ScalePixels.load(), c.percent);
        EXPECT_TRUE(IsScaleWithAnimation.load());
        EXPECT_TRUE(h->logged(std::to_string(c.n) + " View Scale"));
        // Held values say so; a request inside the range is no warning.
        const bool held = c.percent != float(double(c.n) + 1.0);
        EXPECT_EQ(h->problems().size(), held ? 1u : 0u) << ::testing::PrintToString(h->logLines());
        if (held) EXPECT_TRUE(h->logged("held at " + std::to_string(int(c.percent)) + " % of the height"));
    }
    EXPECT_EQ(parseViewScale(nullptr), 0);
    EXPECT_TRUE(wwhost::hostCallback("ScaleMyView", "90"));
    EXPECT_FLOAT_EQ(ScalePixels.load(), 91.0f);
    EXPECT_FALSE(wwhost::hostCallback("NoSuchCallback", ""));
}

// A layer that follows the view scale as the scenes do.
struct ScaledLayer : Layer {
    static ScaledLayer* create() { return makeAutoreleased<ScaledLayer>(); }
    void follow() {
        // An interval of 0 runs the check each frame, which is how a request stored by the host
        // reaches the running scene.
        schedule("ScaleMyView", [this](float) { ::ScaleMyView(this); }, 0);
    }
};

TEST_F(ShellTest, RunningSceneAnimatesToTheRequestKeepingItsTopEdgeAndLaterScenesApplyItAtOnce) {
    auto* scene = Scene::create();
    auto* layer = ScaledLayer::create();
    scene->addChild(layer);
    layer->follow();
    h->runScene(scene);

    ww_host_scale_my_view("90");
    h->step();
    // One frame is enough to take up the request. The flag means that a request is waiting, not
    // that the animation is still running; the scale goes on changing after it is cleared.
    EXPECT_FALSE(IsScaleWithAnimation.load());
    h->advance(0.25);
    EXPECT_GT(layer->getScaleY(), 0.91f);
    EXPECT_LT(layer->getScaleY(), 1.0f);
    h->advance(0.3);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.91f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
    Vec2 top = layer->convertToWorldSpace({512, 768});
    EXPECT_NEAR(top.x, 512, 1e-3);
    EXPECT_NEAR(top.y, 768, 1e-3);
    // With the top edge fixed at 768, a scale of 0.91 lifts the bottom edge by 768 * 0.09, about
    // 69 units.
    EXPECT_NEAR(layer->convertToWorldSpace({512, 0}).y, 768 * 0.09, 1e-2);

    ww_host_scale_my_view("99");
    h->advance(0.6);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);

    // A scene built after a request shows the stored scale at once, without animating.
    ww_host_scale_my_view("80");
    auto* later = ScaledLayer::create();
    // No frame is stepped between the request and this call, so the stored value is read directly:
    // 80 + 1 percent becomes 0.81. The call also takes the flag down, leaving nothing for a later
    // frame to animate.
    ScaleMyView_Init(later);
    EXPECT_FLOAT_EQ(later->getScaleY(), 0.81f);
    EXPECT_EQ(later->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_FALSE(IsScaleWithAnimation.load());
    EXPECT_EQ(later->numberOfRunningActions(), 0u);
}

TEST_F(ShellTest, WideScreenSceneKeepsItsCompressionWhenTheViewShrinks) {
    fresh({1136, 640});
    // Set by hand because this test runs its scene without launch(), which would otherwise derive
    // it from the frame.
    isIphone5 = true;
    auto* scene = Scene::create();
    auto* layer = ScaledLayer::create();
    layer->setScaleX(0.8f);
    scene->addChild(layer);
    layer->follow();
    h->runScene(scene);
    ww_host_scale_my_view("90");
    h->advance(0.6);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.91f);
    // The request may change the vertical scale alone. Scaling both axes to 0.91 would undo the
    // horizontal 0.8 that fits the scene to the wide frame.
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.8f);
}

TEST_F(ShellTest, RequestFromAHostThreadRacesTheFrameLoopSafely) {
    auto* scene = Scene::create();
    auto* layer = ScaledLayer::create();
    scene->addChild(layer);
    layer->follow();
    float lastSeen = 0;
    bool sawStartValue = false;
    // A second reader, as a scene's per-frame check is, reading the value after the flag.
    layer->schedule("reader", [&](float) {
        // The order of the two loads matters: a reader that sees the flag must also see the value
        // stored for it. While the flag is down the start value is legitimate, so such frames are
        // passed over.
        if (!IsScaleWithAnimation.load(std::memory_order_acquire)) return;
        float v = ScalePixels.load(std::memory_order_acquire);
        // Requests run from 49 to 98 and so ask for 50 to 99 percent. Reading 100 with the flag up
        // would therefore mean the flag became visible before its value.
        sawStartValue |= v == 100.0f;
        lastSeen = std::max(lastSeen, v);
    }, 0);
    h->runScene(scene);
    h->clearRecords();

    constexpr int kRequests = 2000;
    std::atomic<bool> done{false};
    std::thread host([&] {
        // Every value inside the range, each differing from the one before.
        for (int i = 1; i <= kRequests; ++i) ww_host_scale_my_view(std::to_string(49 + i % 50).c_str());
        // Set after the last request, so the main thread keeps stepping frames for as long as the
        // host thread is sending.
        done = true;
    });
    while (!done) h->step();
    host.join();
    // Forty more frames, about 0.67 s at 60 a second, let the last animation finish and the
    // remaining log lines be written.
    h->step(40);

    EXPECT_FALSE(sawStartValue);
    // 2000 % 50 is 0, so the last request is 49 and the layer ends at 50 percent, a scale of 0.5.
    const int last = 49 + kRequests % 50;
    EXPECT_FLOAT_EQ(ScalePixels.load(), float(last + 1));
    EXPECT_FALSE(IsScaleWithAnimation.load());
    EXPECT_FLOAT_EQ(layer->getScaleY(), float(last + 1) / 100.0f);
    // Every log line was written on the main thread, in the order the host sent them.
    std::vector<std::string> lines;
    for (auto& l : h->logLines())
        if (l.find("View Scale") != std::string::npos) lines.push_back(l);
    // Later requests may overwrite a value before a frame reads it, but each one still has to
    // leave its own log line.
    ASSERT_EQ(lines.size(), size_t(kRequests));
    EXPECT_EQ(lines.front(), "50 View Scale");
    EXPECT_EQ(lines.back(), std::to_string(last) + " View Scale");
}

TEST_F(ShellTest, SettledLanguageComesFromTheDeviceUnlessThePlayerChoseOne) {
    struct Case {
        Language device;
        std::string stored;  // settings file
        int expected;
        bool complaint;
    };
    // A stored ID counts only when IsLocalAppLanguage is true, and a missing ID then reads as 0.
    // IDs outside 0 to 10 are refused with a log line and the device decides: French gives 1,
    // English gives 10. Even 11 is refused as a choice, although the device mapping itself can
    // produce it for Italian.
    const Case cases[] = {
        {Language::Italian, "{}", 11, false},
        {Language::German, R"({"IsLocalAppLanguage": true, "MyMultiLanguageID": 1})", 1, false},
        {Language::German, R"({"IsLocalAppLanguage": false, "MyMultiLanguageID": 1})", 2, false},
        {Language::German, R"({"IsLocalAppLanguage": true})", 0, false},
        {Language::French, R"({"IsLocalAppLanguage": true, "MyMultiLanguageID": 99})", 1, true},
        {Language::French, R"({"IsLocalAppLanguage": true, "MyMultiLanguageID": -1})", 1, true},
        {Language::English, R"({"IsLocalAppLanguage": true, "MyMultiLanguageID": 11})", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fresh({1024, 768});
        // Has to stand between fresh(), which sets English again, and launch(), which settles the
        // language.
        device::setLanguage(c.device);
        writeSettings(c.stored);
        launch();
        EXPECT_EQ(LanguageID, c.expected);
        EXPECT_EQ(h->events()[indexOf("host", "method", "\"call_multilang\"")]["args"][0],
                  std::to_string(c.expected));
        EXPECT_EQ(h->logged("MyMultiLanguageID"), c.complaint);
    }
}

TEST_F(ShellTest, DamagedStoredChoiceIsReportedOnceAndNeverIndexesTheTable) {
    fs::path assets = fs::path(h->dataDir()) / "assets";
    fs::create_directories(assets);
    std::ofstream(assets / "MultiLanguage.plist")
        << "<plist><dict><key>play</key><array>"
           "<string>zh</string><string>fr</string><string>de</string><string>es</string><string>ru</string>"
           "<string>ko</string><string>ja</string><string>nl</string><string>ar</string><string>hi</string>"
           "<string>en</string></array></dict></plist>";
    files::setSearchPaths({assets.string()});
    writeSettings(R"({"IsLocalAppLanguage": true, "MyMultiLanguageID": 99})");
    launch();
    // The array has 11 entries, so 99 would lie far outside it. The English device supplies 10
    // instead, which is the last entry, "en". The launch and these three lookups together may log
    // one complaint.
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(VyxMultiLanguageString("play"), "en");
    int complaints = 0;
    for (auto& l : h->logLines()) complaints += l.find("MyMultiLanguageID 99") != std::string::npos;
    EXPECT_EQ(complaints, 1);
}

struct StringTableTest : ShellTest {
    fs::path assets;
    // The base SetUp goes first because it creates the headless run whose data folder holds the
    // assets. From here on the table is looked up in that folder alone.
    void SetUp() override {
        ShellTest::SetUp();
        assets = fs::path(h->dataDir()) / "assets";
        fs::create_directories(assets);
        files::setSearchPaths({assets.string()});
    }
    // Rewrites the whole file, so a second call replaces the earlier keys and doesn't add to them.
    void table(const std::string& body) {
        std::ofstream(assets / "MultiLanguage.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << body
            << "</dict></plist>";
    }
    // Numbers the entries from 0, so a text tells which index it was read from: array("hello", 11)
    // runs from hello0 to hello10.
    static std::string array(const std::string& word, int n) {
        std::string s = "<array>";
        for (int i = 0; i < n; ++i) s += "<string>" + word + std::to_string(i) + "</string>";
        return s + "</array>";
    }
};

TEST_F(StringTableTest, EveryLanguageGetsItsEntryAndTheUntranslatedOneGetsEnglish) {
    table("<key>hello</key>" + array("hello", 11) + "<key>bye</key>" + array("bye", 11));
    settings::setBool("IsLocalAppLanguage", true);
    for (int id = 0; id <= 10; ++id) {
        settings::setInt("MyMultiLanguageID", id);
        // The lookup settles the language afresh each time: a changed setting takes effect without
        // a new launch, and LanguageID is updated along the way.
        EXPECT_EQ(std::string(VyxMultiLanguageString("bye")), "bye" + std::to_string(id));
        EXPECT_EQ(LanguageID, id);
    }
    settings::setBool("IsLocalAppLanguage", false);
    device::setLanguage(Language::Portuguese);
    h->clearRecords();
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello10");
    // LanguageID stays 11, which has no entry in an array of 11, while the text comes from index
    // 10, English. The log names the index that was used.
    EXPECT_EQ(LanguageID, 11);
    EXPECT_TRUE(h->logged("String hello10"));
    EXPECT_TRUE(h->logged("LanguageID 10"));
}

// A table too large to read says so, not that it is missing; the key stands in for the text.
TEST_F(StringTableTest, AnOversizedTableSaysSoAndShowsTheKey) {
    const fs::path f = assets / "MultiLanguage.plist";
    // resize_file needs an existing file, so one byte is written first. The size then goes one
    // byte over the limit, the smallest size that must be refused.
    std::ofstream(f) << "x";
    fs::resize_file(f, files::kMaxFileBytes + 1);  // sparse: nothing is written
    resetMultiLanguageLog();
    h->clearRecords();
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello");
    EXPECT_TRUE(h->logged("cannot load \"MultiLanguage.plist\": it is larger than"));
    EXPECT_FALSE(h->logged("no such asset"));
}

TEST_F(StringTableTest, TableIsParsedOnceAndAgainOnlyWhenItsFileChanges) {
    table("<key>hello</key>" + array("hello", 11));
    // Parses are counted from this baseline, so the checks depend on the growth and not on what
    // earlier tests parsed.
    int before = multiLanguageTableParses();
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello10");
    h->step();
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello10");
    EXPECT_EQ(multiLanguageTableParses(), before + 1);
    EXPECT_EQ(h->count("log", "text", "String hello10"), 6);  // every lookup still says what it found

    // A text handed out before the swap stays valid until the end of the frame.
    const char* old = VyxMultiLanguageString("hello");
    table("<key>hello</key>" + array("hi", 11) + "<key>bye</key>" + array("bye", 11));
    // The rewritten file is noticed by the very next lookup, with no frame stepped in between.
    // That is why the pointer taken before it has to survive the swap.
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hi10");
    EXPECT_STREQ(old, "hello10");
    EXPECT_STREQ(VyxMultiLanguageString("bye"), "bye10");
    EXPECT_EQ(multiLanguageTableParses(), before + 2);

    // The table found along another search path is parsed anew.
    fs::path other = assets.parent_path() / "more";
    fs::create_directories(other);
    // The copy has the same content, so the extra parse counted below comes from the new location
    // and not from changed text.
    fs::copy_file(assets / "MultiLanguage.plist", other / "MultiLanguage.plist");
    files::setSearchPaths({other.string()});
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hi10");
    EXPECT_EQ(multiLanguageTableParses(), before + 3);

    // A broken file is parsed once too, and still reported once per reset of the log.
    std::ofstream(other / "MultiLanguage.plist") << "not xml at all";
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello");
    resetMultiLanguageLog();
    h->clearRecords();
    EXPECT_STREQ(VyxMultiLanguageString("hello"), "hello");
    EXPECT_TRUE(h->logged("cannot load \"MultiLanguage.plist\""));
    // Four failed lookups add a single parse. The failed result is remembered too, and resetting
    // the log brings the report back without reading the file again.
    EXPECT_EQ(multiLanguageTableParses(), before + 4);
}

TEST_F(StringTableTest, MissingKeyShortArrayAndBrokenTableFallBackAndReportOnce) {
    table("<key>short</key>" + array("short", 3) + "<key>eleven</key>" + array("e", 11) +
          "<key>odd</key><string>not an array</string>");
    // The second round repeats each failure, so a report made per lookup would push the count
    // below to 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(VyxMultiLanguageString("absent"), "absent");
        EXPECT_STREQ(VyxMultiLanguageString("short"), "short");  // English (10) is missing too
        EXPECT_STREQ(VyxMultiLanguageString("odd"), "odd");
        EXPECT_STREQ(VyxMultiLanguageString("eleven"), "e10");
    }
    int absent = 0;
    for (auto& l : h->logLines()) absent += l.find("\"absent\"") != std::string::npos;
    EXPECT_EQ(absent, 1);

    // A table cut off in the middle, text that is no XML, and an empty file all have to fall back
    // to the key. The log is reset for each, since a failure is reported once per reset.
    for (std::string broken : {"<plist><dict><key>x</key><array>", "not xml at all", ""}) {
        SCOPED_TRACE(broken);
        std::ofstream(assets / "MultiLanguage.plist") << broken;
        resetMultiLanguageLog();
        h->clearRecords();
        EXPECT_STREQ(VyxMultiLanguageString("eleven"), "eleven");
        EXPECT_TRUE(h->logged("MultiLanguage.plist"));
    }
    fs::remove(assets / "MultiLanguage.plist");
    EXPECT_STREQ(VyxMultiLanguageString("eleven"), "eleven");
    // A null key gives an empty string and not null, so callers can use the result as text.
    EXPECT_STREQ(VyxMultiLanguageString(nullptr), "");
}

TEST_F(ShellTest, BridgeCallsReachTheirHostMethodsAndMissingOnesDoNothing) {
    struct Call {
        void (*op)();
        const char* cls;
        const char* name;
        const char* sig;
        std::vector<std::string> args;
    };
    LanguageID = 7;
    const Call calls[] = {
        {&demoClass::VYXPromotion_ShowMoreButton, hostclass::kActivity, "showMore", "()V", {}},
        {&demoClass::VYXPromotion_HideMoreButton, hostclass::kActivity, "hideMore", "()V", {}},
        {[] { demoClass::VYXPromotion_ShowHomeScreenPopup(true); }, hostclass::kActivity, "mainScreenTrue", "()V", {}},
        {[] { demoClass::VYXPromotion_ShowHomeScreenPopup(false); }, hostclass::kActivity, "mainScreenFalse", "()V", {}},
        {[] { demoClass::setMultiTouchOn(true); }, hostclass::kGLSurfaceView, "multitouchon", "()V", {}},
        {[] { demoClass::setMultiTouchOn(false); }, hostclass::kGLSurfaceView, "multitouchoff", "()V", {}},
        {&demoClass::ShowFullScreenAd, hostclass::kEngineActivity, "showInterstitialAd", "()V", {}},
        {[] { demoClass::My_LanguageCodeIs(LanguageID); }, hostclass::kActivity, "call_multilang",
         "(Ljava/lang/String;)V", {"7"}},
        {&demoClass::Open_Share_Sheet, hostclass::kAndroidJNI, "SaveImageAndroidJNI", "()V", {}},
        {&demoClass::getInstance, hostclass::kActivity, "getInstance", "()Ljava/lang/Object;", {}},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        host::clearMethods();
        c.op();  // nothing registered: nothing happens
        std::vector<std::vector<std::string>> got;
        // Keeps a reference to this round's list, so the methods are cleared at the start of the
        // next round and once more after the loop.
        host::registerMethod(c.cls, c.name, c.sig, [&](const std::vector<std::string>& a) { got.push_back(a); });
        // Same class and name but another signature: if the lookup ignored the signature, this one
        // could be called and would fail the test.
        host::registerMethod(c.cls, c.name, "(I)V", [&](const std::vector<std::string>&) { ADD_FAILURE(); });
        c.op();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.args);
    }
    host::clearMethods();
}

TEST_F(ShellTest, AdColonyCallbacksShowABoxAndStoreTheFlagOnTheMainThread) {
    std::vector<std::pair<std::string, std::string>> boxes;
    device::setMessageBoxHandler([&](const std::string& m, const std::string& t) { boxes.push_back({m, t}); });
    launch();
    // Reads the file from disk and not the settings in memory, so it shows that the flag was
    // really saved. The checks pass the opposite of the expected value as default, so a missing
    // key fails them.
    auto stored = [&] {
        auto data = files::readFile(settingsPath());
        return data ? nlohmann::json::parse(data->begin(), data->end(), nullptr, false) : nlohmann::json();
    };

    EXPECT_TRUE(wwhost::hostCallback("isAdColonyAdAvailable", ""));
    // The call came from the main thread, so the box is there at once, without a frame being
    // stepped.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::string("AdColony ad Available"), std::string("AdColony ad Available")));
    EXPECT_EQ(stored().value("isAdColonyAdAvailable", false), true);

    // From a host thread: nothing touches the settings until the main thread's next frame.
    std::thread([] { ww_host_adcolony_video_shown(); }).join();
    // join() means the host's call has returned, yet there is still one box and the old flag. The
    // work waits for the main thread, and the step below carries it out.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(settings::getBool("isAdColonyAdAvailable"));
    h->step();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, "AdColony Video Compelte");
    EXPECT_EQ(stored().value("isAdColonyAdAvailable", true), false);
    // The handler refers to the local list of boxes, so it is removed before that list goes away.
    device::setMessageBoxHandler(nullptr);
}

}  // namespace
