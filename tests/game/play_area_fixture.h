// Shared set-up of the play area tests: a fresh headless engine and globals, the generated pictures
// when they were built, a play area whose phase touch steps are recorded, and trace helpers.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Transition.h"
#include "tests/support/needs_assets.h"

namespace playtest {

using wwtest::haveAssets;

// For tests that read picture names or rely on the curtain covering the whole screen.
#define PLAY_AREA_NEEDS_PICTURES() WW_NEEDS_ASSETS()

// A fresh headless engine launched on a frame of `frame` pixels: globals reset, the device class
// and design resolution set, the generated assets (when built) on the search path.
inline std::unique_ptr<ww::Headless> freshLaunch(ww::Size frame, uint64_t seed = 1) {
    resetGlobals();
    auto h = std::make_unique<ww::Headless>(frame, seed);
    classifyDevice(frame);
    ww::Director::get().setDesignResolution(designSizeFor(frame));
    ww::TextureCache::get().removeAll();
    ww::files::setSearchPaths(haveAssets() ? std::vector<std::string>{WW_BUILD_ASSET_DIR} : std::vector<std::string>{});
    return h;
}

// A new play area made by `make` on `phase` with `puppy` (the layer builds itself from the two
// globals), run in a scene of its own, one frame in.
template <class Make>
auto enterPlayArea(ww::Headless& h, int phase, int puppy, Make make) {
    whichPhase = phase;
    characterSelected = puppy;
    auto* layer = make();
    ww::Scene* s = ww::Scene::create();
    s->addChild(layer);
    h.runScene(s);
    h.step();
    return layer;
}

// Writes down which phase step each touch reached, in order ("1b", "4b", "2m", ...).
class RecordingPlayArea : public PlayArea {
public:
    std::vector<std::string> steps;
    bool dressUpTakesTouch = false;

    bool P1_touchesBegan(const std::vector<ww::Touch*>&) override { steps.push_back("1b"); return dressUpTakesTouch; }
    void P1_touchesMoved(const std::vector<ww::Touch*>&) override { steps.push_back("1m"); }
    void P1_touchesEnded(const std::vector<ww::Touch*>&) override { steps.push_back("1e"); }
    bool P2_touchesBegan(const std::vector<ww::Touch*>&) override { steps.push_back("2b"); return false; }
    void P2_touchesMoved(const std::vector<ww::Touch*>&) override { steps.push_back("2m"); }
    void P2_touchesEnded(const std::vector<ww::Touch*>&) override { steps.push_back("2e"); }
    bool P3_touchesBegan(const std::vector<ww::Touch*>&) override { steps.push_back("3b"); return false; }
    bool P4_touchesBegan(const std::vector<ww::Touch*>&) override { steps.push_back("4b"); return false; }
    void P4_touchesMoved(const std::vector<ww::Touch*>&) override { steps.push_back("4m"); }
    void P4_touchesEnded(const std::vector<ww::Touch*>&) override { steps.push_back("4e"); }
    bool P5_touchesBegan(const std::vector<ww::Touch*>&) override { steps.push_back("5b"); return false; }
};

struct PlayAreaTest : ::testing::Test {
    std::unique_ptr<ww::Headless> h;
    RecordingPlayArea* area = nullptr;

    void TearDown() override {
        area = nullptr;
        h.reset();
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths({});
        resetGlobals();
    }

    // A fresh launch on a frame of `frame` pixels, then the play area entered on `phase` with `puppy`.
    void open(int phase = 1, int puppy = 2, ww::Size frame = {1024, 768}, uint64_t seed = 1) {
        area = nullptr;
        h.reset();
        h = freshLaunch(frame, seed);
        area = enterPlayArea(*h, phase, puppy, [] { return ww::makeAutoreleased<RecordingPlayArea>(); });
    }

    // The centre of a node's box, in design units.
    static ww::Vec2 centre(const ww::Node* n) {
        ww::Rect b = n->boundingBox();
        ww::Vec2 mid(b.midX(), b.midY());
        return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
    }
    void tapOn(const ww::Node* n) { h->tap(centre(n)); }
    // A tap far from every frame element.
    void tapEmpty() { h->tap({400, 300}); }

    // Taps the curtain's close button; false when no curtain is up.
    bool closeCurtain() {
        if (!area->loadingClose) return false;
        tapOn(area->loadingClose);
        h->step();
        return area->loadingClose == nullptr;
    }

    int count(const std::string& kind, const std::string& field, const std::string& value) const {
        return h->count(kind, field, value);
    }
    int sounds(const std::string& file) const { return count("sound", "file", file); }
    int hostCalls(const std::string& method) const { return count("host", "method", method); }
    int logs(const std::string& text) const { return count("log", "text", text); }
    std::vector<double> times(const std::string& kind, const std::string& field, const std::string& value) const {
        return h->times(kind, field, value);
    }
    std::vector<double> logTimes(const std::string& text) const { return times("log", "text", text); }

    static std::string runningSceneName() {
        ww::Scene* s = ww::Director::get().getRunningScene();
        if (auto* t = dynamic_cast<ww::TransitionScene*>(s)) s = t->inScene();
        if (!s) return "";
        for (ww::Node* c : s->getChildren())
            if (dynamic_cast<ww::Layer*>(c)) return c->typeName();
        return s->typeName();
    }
    static ww::TransitionScene* transition() {
        return dynamic_cast<ww::TransitionScene*>(ww::Director::get().getRunningScene());
    }
};

}  // namespace playtest
