// Set-up of the toy room tests: a real play area (no recorded phase steps) opened on the toy room
// with its curtain closed and the strip slid in, and helpers to pick toys and reach the ball.
#pragma once
#include <box2d/box2d.h>

#include "Classes/Layout.h"
#include "Classes/MyContactListener.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "engine/audio/Audio.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ScrollView.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/game/play_area_fixture.h"

namespace toytest {

struct ToyRoomTest : playtest::PlayAreaTest {
    PlayArea* room = nullptr;

    void TearDown() override {
        room = nullptr;
        PlayAreaTest::TearDown();
    }

    // A fresh launch on `frame`, the play area entered on the toy room with `puppy`, curtain closed.
    void openRoom(int puppy = 1, ww::Size frame = {1024, 768}, uint64_t seed = 1) {
        area = nullptr;
        room = nullptr;
        h.reset();
        h = playtest::freshLaunch(frame, seed);
        room = playtest::enterPlayArea(*h, 4, puppy, [] { return PlayArea::create(); });
        ASSERT_TRUE(closeCurtainOf(room));
        h->advance(1.5);  // the strip slides in
        h->clearRecords();
    }

    ToysState& toys() { return ToysActivityTestSeam(room).state(); }

    // Taps the curtain's close button of `a`; false when no curtain is up.
    bool closeCurtainOf(PlayArea* a) {
        if (!a->loadingClose) return false;
        tapOn(a->loadingClose);
        h->step();
        return a->loadingClose == nullptr;
    }
    bool settingsShown() const { return Setting && Setting->getMenu()->isVisible(); }

    // Scrolls the strip so toy n's button is well inside the window, then taps it.
    void pick(int n) {
        ww::Node* strip = toys().toyScrollView->getContainer();
        strip->stopAllActions();
        strip->setPosition(n >= 6 ? toys().toyScrollView->minContainerOffset().x : 0, 0);
        tapOn(toys().toyButtons[n]);
    }

    // Where a node of the room shows, in design units.
    ww::Vec2 at(const ww::Node* n) const { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    bool parked(const ww::Node* n) const { return n->getPosition() == OFFSCREEN_POINT; }

    ww::Vec2 ballPx() const {
        const b2Vec2 p = ToysActivityTestSeam(room).state().ballBody->GetPosition();
        return {p.x * ToysState::kPtmRatio, p.y * ToysState::kPtmRatio};
    }

    // Stops of the sound with this id, and their times.
    std::vector<double> stopsOf(unsigned id) const {
        std::vector<double> t;
        for (const auto& e : h->events("stop-sound"))
            if (e.value("id", 0u) == id) t.push_back(e.value("t", 0.0));
        return t;
    }
};

}  // namespace toytest
