// Pictures for art review of screens a script cannot reach quickly: the reward scene, the wish
// bubble at the top of its pulse in every phase, the loading curtain of every phase, the unfolded
// settings panel, the grown-ups' step in every language, the dress-up undressed, with a wish, dressed
// and with its hat turned and grown, and the toy room's CD chooser under the bubble (the README's):
//   WW_SHOT_DIR=/tmp/shots build/wwtests --gtest_filter='Gallery*'
// Without WW_SHOT_DIR (or without GL) they are skipped.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Classes/CompleteScreen.h"
#include "Classes/SettingPanel.h"
#include "engine/render/Sprite.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTexture.h"
#include "host/DesktopHost.h"
#include "tests/game/MenuFixture.h"
#include "tests/game/play_area_dressup_fixture.h"
#include "tests/game/play_area_fixture.h"
#include "tests/support/needs_assets.h"

namespace {

struct Device {
    const char* name;
    ww::Size frame;
};
const Device kDevices[] = {{"tablet", {1024, 768}}, {"wide", {1136, 640}}};

// An unset and an empty variable both give null, which the tests take as the sign to skip.
const char* shotDir() {
    const char* dir = std::getenv("WW_SHOT_DIR");
    return dir && *dir ? dir : nullptr;
}

// Draws the current scene and writes it as a picture. The tests check shotDir() before calling
// this, since a null folder cannot be made into a string. extra is a plain function pointer, so a
// lambda passed for it cannot capture; whatever it needs goes through arg.
void shoot(ww::GLRenderer& gl, const std::string& file, void (*extra)(ww::Renderer&, const void*) = nullptr,
           const void* arg = nullptr) {
    gl.beginFrame();
    ww::Director::get().drawScene(gl);
    // Called after the scene and before the frame ends, so its drawing lies on top.
    if (extra) extra(gl, arg);
    gl.endFrame();
    const std::string path = std::string(shotDir()) + "/" + file;
    if (!extra) {
        EXPECT_TRUE(ww::captureScreenshot(gl, path));
        return;
    }
    // The screenshot helper redraws only the scene; what is drawn over it is in the frame itself.
    std::vector<uint8_t> px = gl.readPixels();
    // The pixels are as many as the renderer's output has, so the picture's size is taken from
    // there and not from the design size.
    ww::Size out = gl.outputSize();
    std::string why;
    EXPECT_TRUE(ww::writeImage(path, px.data(), int(out.width), int(out.height), ww::ImageFormat::PNG, &why)) << why;
}

struct GalleryShots : menutest::MenuTest {};

TEST_F(GalleryShots, TheRewardSceneWithBothPuppiesOnBothClasses) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    for (const Device& d : kDevices) {
        for (int puppy : {1, 2}) {
            start(d.frame);
            auto gl = ww::GLRenderer::createOffscreen(d.frame);
            if (!gl) GTEST_SKIP() << "no offscreen GL";
            characterSelected = puppy;
            h->runScene(CompleteScreen::scene());
            h->advance(3.6);  // the first kiss mark shows at 3 s
            shoot(*gl, std::string("completion-") + d.name + "-" + std::to_string(puppy) + ".png");
            // Dressed: a hat and glasses of their own on each puppy, seen at rest and mid-kiss.
            CompleteScreen::Outfit worn;
            worn.hat = puppy == 1 ? 1 : 6;
            worn.glasses = puppy == 1 ? 3 : 8;
            h->runScene(CompleteScreen::scene(worn));
            h->advance(1.0);
            shoot(*gl, std::string("completion-dressed-") + d.name + "-" + std::to_string(puppy) + ".png");
            h->advance(2.6);
            shoot(*gl, std::string("completion-dressed-kiss-") + d.name + "-" + std::to_string(puppy) + ".png");
        }
    }
}

// Carries the gate and the design size through shoot()'s untyped argument. It only points to the
// gate, which must live until shoot() returns; the drawing is done by then.
struct GateArg {
    const wwhost::GrownUpGate* gate;
    ww::Size design;
};

TEST_F(GalleryShots, TheGrownUpsStepInEveryLanguage) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    auto gl = ww::GLRenderer::createOffscreen({1024, 768});
    if (!gl) GTEST_SKIP() << "no offscreen GL";
    // The gate is drawn over whatever runs.
    characterSelected = 1;
    h->runScene(CompleteScreen::scene());
    h->step();
    for (int lang = 0; lang <= 10; ++lang) {
        LanguageID = lang;
        wwhost::GrownUpGate gate;
        // lang % 4 also walks through the button's four places, 0, 1, 2, 3, 0 and so on up to 2
        // for language 10, so the eleven pictures show each place with several languages.
        gate.open({1024, 768}, lang % 4);
        GateArg arg{&gate, {1024, 768}};
        shoot(*gl, "gate-" + std::to_string(lang) + ".png", [](ww::Renderer& r, const void* a) {
            auto* g = static_cast<const GateArg*>(a);
            wwhost::drawGrownUpGate(r, *g->gate, g->design);
        }, &arg);
    }
}

struct GalleryPlayShots : playtest::PlayAreaTest {};

TEST_F(GalleryPlayShots, TheSettingsPanelUnfoldedOnBothClasses) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    for (const Device& d : kDevices) {
        open(3, 1, d.frame);
        auto gl = ww::GLRenderer::createOffscreen(d.frame);
        if (!gl) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(closeCurtain());
        tapOn(Setting->getGear());
        // Gives the panel time to unfold after the tap, as the picture shows only the state at
        // that moment.
        h->advance(1.2);
        shoot(*gl, std::string("settings-") + d.name + ".png");
        area = nullptr;
    }
}

TEST_F(GalleryPlayShots, TheLoadingCurtainOfEveryPhaseWithBothPuppies) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    for (const Device& d : kDevices) {
        for (int puppy : {1, 2}) {
            for (int phase = 1; phase <= 5; ++phase) {
                open(phase, puppy, d.frame);
                auto gl = ww::GLRenderer::createOffscreen(d.frame);
                if (!gl) GTEST_SKIP() << "no offscreen GL";
                ASSERT_NE(area->loadingClose, nullptr);
                shoot(*gl, std::string("curtain-") + d.name + "-p" + std::to_string(puppy) + "-phase" +
                               std::to_string(phase) + ".png");
                area = nullptr;
            }
        }
    }
}

TEST_F(GalleryPlayShots, TheWishBubbleAtTheTopOfItsPulseInEveryPhase) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    // Two devices, two puppies and five phases make 20 pictures, each from a newly opened play
    // area and with a file name of its own.
    for (const Device& d : kDevices) {
        for (int puppy : {1, 2}) {
            for (int phase = 1; phase <= 5; ++phase) {
                open(phase, puppy, d.frame);
                auto gl = ww::GLRenderer::createOffscreen(d.frame);
                if (!gl) GTEST_SKIP() << "no offscreen GL";
                ASSERT_TRUE(closeCurtain());
                area->setThinkPopup();
                h->advance(3.1);
                // The running pulse is stopped before the scale is set by hand; the picture then
                // shows the peak size without having to hit the right moment. The negative x scale
                // mirrors the bubble and the size stays 0.75 both ways.
                area->thinkPopup->stopAllActions();
                area->thinkPopup->setScale(-0.75f, 0.75f);
                shoot(*gl, std::string("bubble-") + d.name + "-p" + std::to_string(puppy) + "-phase" +
                               std::to_string(phase) + ".png");
                // Lets go of this round's play area before the next open() sets another.
                area = nullptr;
            }
        }
    }
}

// The wish on show is `wish`, its picture in the bubble at the top of the pulse.
void showWish(PlayArea* area, ww::Headless& h, int wish) {
    area->setThinkPopup();
    h.advance(3.1);
    area->thinkPopupNo = wish;
    area->thinkPopup->removeChildByTag(3);
    ww::Sprite* picture = ww::Sprite::create("Think_item" + std::to_string(wish) + ".png");
    picture->setPosition(75, 105);
    picture->setScale(1.2f);
    area->thinkPopup->addChild(picture, 1000, 3);
}

void topOfPulse(PlayArea* area) {
    area->thinkPopup->stopAllActions();
    area->thinkPopup->setScale(-0.75f, 0.75f);
}

// The dress-up's own touch steps, which the shared play-area fixture only records.
struct GalleryDressShots : dresstest::DressUpTest {};

TEST_F(GalleryDressShots, TheDressUpUndressedWishingDressedAndTheHatTurned) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    using S = DressUpState;
    for (const Device& d : kDevices) {
        for (int puppy : {1, 2}) {
            open(puppy, d.frame);
            auto gl = ww::GLRenderer::createOffscreen(d.frame);
            if (!gl) GTEST_SKIP() << "no offscreen GL";
            const std::string suffix = std::string(d.frame.width > 1100 ? "-wide" : "") + ".png";
            const std::string stem = "dressup-puppy" + std::to_string(puppy) + "-";
            h->advance(1.0);
            shoot(*gl, stem + "undressed" + suffix);

            // A pair of shoes wished for: the bubble opens their panel, which slides to them.
            showWish(area, *h, puppy == 1 ? 27 : 23);
            tapOn(area->thinkPopup);
            h->advance(1.6);
            topOfPulse(area);
            shoot(*gl, stem + "wish" + suffix);

            DressUpActivityTestSeam seam(area);
            const int pick = puppy == 1 ? 4 : 2;
            for (int c : {S::kDress, S::kGlasses, S::kBelt, S::kShoes, S::kHat})
                seam.choose(seam.state().wardrobeItems[c - 1][pick - 1]);
            tapOn(seam.state().wardrobeButtons[S::kHat - 1]);
            h->advance(2.2);
            topOfPulse(area);
            shoot(*gl, stem + "dressed" + suffix);

            // Two fingers on the hat turn it and spread to grow it, towards the top of the window
            // and the bubble: it stays inside the one and out from under the other.
            ww::Sprite* hat = seam.state().wornHat;
            const ww::Vec2 a = centre(hat);
            const ww::Vec2 arm(-110, 0);
            h->down(1, a);
            h->step();
            h->down(2, a + arm);
            h->step();
            for (int i = 1; i <= 15; ++i) {
                const float t = -3.0f * float(i) * 3.14159265f / 180, k = 1 + 0.03f * float(i);
                const ww::Vec2 turned(arm.x * std::cos(t) - arm.y * std::sin(t), arm.x * std::sin(t) + arm.y * std::cos(t));
                h->move(2, a + turned * k);
                h->step();
            }
            shoot(*gl, stem + "hat-turned" + suffix);
            h->up(2, a);
            h->up(1, a);
            h->step();
            area = nullptr;
        }
    }
}

TEST_F(GalleryPlayShots, TheCdChooserUnderTheWishBubble) {
    if (!shotDir()) GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder";
    WW_NEEDS_ASSETS();
    for (const Device& d : kDevices) {
        for (int puppy : {1, 2}) {
            open(4, puppy, d.frame);
            auto gl = ww::GLRenderer::createOffscreen(d.frame);
            if (!gl) GTEST_SKIP() << "no offscreen GL";
            ASSERT_TRUE(closeCurtain());
            for (bool& reaches : area->beganReaches) reaches = true;
            showWish(area, *h, 62);
            ToysActivityTestSeam seam(area);
            area->touchPoint = {500, 100};
            seam.choose(seam.state().toyButtons[8]);
            h->advance(1.0);
            tapOn(seam.state().cdPlayer);
            h->advance(1.2);
            ASSERT_TRUE(seam.state().isCdPopupOpen);
            topOfPulse(area);
            shoot(*gl, std::string("toys-cd-chooser-puppy") + std::to_string(puppy) +
                           (d.frame.width > 1100 ? "-wide" : "") + ".png");
            area = nullptr;
        }
    }
}

}  // namespace
