/*
 * Checks how touches and the back key travel from a headless engine to the layers of the running
 * scene. The layers under test append short tokens to one shared string, so a single comparison
 * proves both who was called and in what order. A bare down or up is followed by a step before the
 * log is read. The last test leaves layers aside and checks the conversion between frame and
 * design coordinates.
 */
#include <gtest/gtest.h>

#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

using namespace ww;

namespace {

// Logs its name plus a letter: small b and e for a single touch, capital B with the batch size and
// E for batches, K for the back key. A layer named all that gets one finger logs allB1.
struct Recorder : Layer {
    static Recorder* make(std::string name, std::string* log, bool claim, TouchMode mode, int priority,
                          bool swallow = true) {
        auto* r = makeAutoreleased<Recorder>();
        r->name = std::move(name);
        r->out = log;
        r->claim = claim;
        r->setTouchMode(mode);
        r->setTouchPriority(priority);
        r->setSwallowsTouches(swallow);
        r->setTouchEnabled(true);
        return r;
    }
    bool onTouchBegan(Touch*) override { *out += name + "b "; return claim; }
    void onTouchEnded(Touch*) override { *out += name + "e "; }
    void onTouchesBegan(const std::vector<Touch*>& t) override { *out += name + "B" + std::to_string(t.size()) + " "; }
    void onTouchesEnded(const std::vector<Touch*>&) override { *out += name + "E "; }
    void onBackKey() override { *out += name + "K "; }
    std::string name;
    std::string* out = nullptr;
    bool claim = false;
};

using M = Layer::TouchMode;

struct TouchTest : ::testing::Test {
    Headless h;
    Scene* scene = nullptr;
    std::string log;
    void SetUp() override {
        scene = Scene::create();
        h.runScene(scene);
    }
};

TEST_F(TouchTest, TargetedByPriorityThenAllTouchesAndSwallowingHidesTheTouch) {
    scene->addChild(Recorder::make("all", &log, false, M::AllAtOnce, 0));
    scene->addChild(Recorder::make("late", &log, false, M::OneByOne, 0));
    scene->addChild(Recorder::make("early", &log, false, M::OneByOne, -10));
    // The layer early is added last yet runs first, since -10 sorts before 0. Both single-touch
    // layers decline the touch, so neither hears its end.
    h.tap({10, 10});
    EXPECT_EQ(log, "earlyb lateb allB1 allE ");

    log.clear();
    scene->addChild(Recorder::make("menu", &log, true, M::OneByOne, -128, true));
    h.tap({10, 10});
    EXPECT_EQ(log, "menub menue ");
}

TEST_F(TouchTest, ClaimerWithoutSwallowingLetsOthersSeeTheTouch) {
    scene->addChild(Recorder::make("down", &log, true, M::OneByOne, 0, false));
    scene->addChild(Recorder::make("scroll", &log, true, M::OneByOne, 0, false));
    scene->addChild(Recorder::make("area", &log, false, M::AllAtOnce, 0));
    h.tap({10, 10});
    EXPECT_EQ(log, "downb scrollb areaB1 downe scrolle areaE ");
}

TEST_F(TouchTest, DisablingUnregistersAtOnceAndLeavingTheSceneUnregisters) {
    auto* a = Recorder::make("a", &log, true, M::OneByOne, 0);
    scene->addChild(a);
    h.down(1, {1, 1});
    h.step();
    // The layer has claimed this touch, but once disabled it must not get the end, so no ae
    // follows ab.
    a->setTouchEnabled(false);
    h.up(1, {1, 1});
    h.step();
    EXPECT_EQ(log, "ab ");
    a->setTouchEnabled(true);
    a->removeFromParent();
    h.tap({1, 1});
    EXPECT_EQ(log, "ab ");
}

TEST_F(TouchTest, BackKeyReachesEnabledLayersOfTheRunningSceneOnly) {
    auto* a = Recorder::make("a", &log, false, M::AllAtOnce, 0);
    a->setKeypadEnabled(true);
    scene->addChild(a);
    h.back();
    a->setKeypadEnabled(false);
    h.back();
    EXPECT_EQ(log, "aK ");
}

TEST_F(TouchTest, NoTouchesDuringATransitionAndEndsForUnknownFingersAreIgnored) {
    auto* a = Recorder::make("a", &log, false, M::AllAtOnce, 0);
    auto* next = Scene::create();
    next->addChild(a);
    Director::get().replaceScene(TransitionRoundFade::create(1.0f, next));
    h.step();
    h.tap({5, 5});
    EXPECT_EQ(log, "");
    h.advance(1.1);
    // Finger 7 never went down, so its end must leave the log empty.
    h.up(7, {1, 1});
    h.step();
    h.tap({5, 5});
    EXPECT_EQ(log, "aB1 aE ");
}

TEST_F(TouchTest, FrameToDesignUsesExactFitAndBottomLeftOrigin) {
    auto& d = Director::get();
    d.setFrameSize({2048, 1536});
    d.setDesignResolution({1024, 768});
    // Frame y runs down and design y runs up, so the top right corner (2048, 0) becomes (1024,
    // 768).
    Vec2 p = d.frameToDesign({2048, 0});
    EXPECT_FLOAT_EQ(p.x, 1024);
    EXPECT_FLOAT_EQ(p.y, 768);
    d.setFrameSize({1136, 640});
    // Each axis scales on its own: 568 * 1024 / 1136 = 512 and (640 - 320) * 768 / 640 = 384.
    p = d.frameToDesign({568, 320});
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, 384);
    Vec2 back = d.designToFrame(d.frameToDesign({100, 600}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 600, 1e-3);
}

}  // namespace
