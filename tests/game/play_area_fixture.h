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
#include "tests/game/activity_seams.h"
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

class RecordingPlayArea;

// Stands in for an activity's touch steps and writes down which one each touch reached; every
// other step is the activity's own. Dress-up's lost touches, and moves and lifts of the studio and
// the kitchen (which ignore them), still reach the activity.
class RecordingActivity final : public Activity, public ActivityWrapper {
public:
    RecordingActivity(int n, std::unique_ptr<Activity> inner, RecordingPlayArea& owner)
        : n_(n), inner_(std::move(inner)), owner_(owner) {}
    Activity& inner() override { return *inner_; }

    ww::Layer* root() const override { return inner_->root(); }
    void build() override { inner_->build(); }
    void enter() override { inner_->enter(); }
    void leave() override { inner_->leave(); }
    void reveal() override { inner_->reveal(); }
    void curtainClosed() override { inner_->curtainClosed(); }
    bool touchesBegan(const Touches& ts) override;
    void touchesMoved(const Touches& ts) override {
        if (!records('m')) inner_->touchesMoved(ts);
    }
    void touchesEnded(const Touches& ts) override {
        if (!records('e')) inner_->touchesEnded(ts);
    }
    void touchesCancelled(const Touches& ts) override {
        if (n_ == 1 || !records('e')) inner_->touchesCancelled(ts);
    }
    void update(float dt) override { inner_->update(dt); }
    bool backKey() override { return inner_->backKey(); }
    bool menuAction(ww::MenuItem* item) override { return inner_->menuAction(item); }
    void wake() override { inner_->wake(); }
    bool turnsSad() const override { return inner_->turnsSad(); }
    void sadExpression() override { inner_->sadExpression(); }
    ww::Node* wishButton(int wish) override { return inner_->wishButton(wish); }
    void wishWithdrawn() override { inner_->wishWithdrawn(); }
    void wishTapped(int wish) override { inner_->wishTapped(wish); }
    bool wishTaken(int wish) override { return inner_->wishTaken(wish); }
    float curtainPictureScaleXWide() const override { return inner_->curtainPictureScaleXWide(); }
    float curtainCloseScaleXWide() const override { return inner_->curtainCloseScaleXWide(); }
    CompleteScreen::Outfit worn() const override { return inner_->worn(); }

private:
    // Moves and lifts are recorded for the dress-up, the bath and the toy room.
    bool records(char step);

    int n_;
    std::unique_ptr<Activity> inner_;
    RecordingPlayArea& owner_;
};

// Writes down which activity's touch step each touch reached, in order ("1b", "4b", "2m", ...).
class RecordingPlayArea : public PlayArea {
public:
    std::vector<std::string> steps;
    bool dressUpTakesTouch = false;
    // Activities whose touch began is their own as well as recorded.
    bool beganReaches[6] = {};

protected:
    std::unique_ptr<Activity> makeActivity(int n) override {
        return std::make_unique<RecordingActivity>(n, PlayArea::makeActivity(n), *this);
    }
};

inline bool RecordingActivity::touchesBegan(const Touches& ts) {
    owner_.steps.push_back(std::to_string(n_) + "b");
    if (owner_.beganReaches[n_]) return inner_->touchesBegan(ts);
    return n_ == 1 && owner_.dressUpTakesTouch;
}

inline bool RecordingActivity::records(char step) {
    if (n_ != 1 && n_ != 2 && n_ != 4) return false;
    owner_.steps.push_back(std::to_string(n_) + step);
    return true;
}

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
