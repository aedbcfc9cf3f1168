/*
 * Checks when scheduled callbacks run by moving a Headless clock forward and comparing the times a
 * layer recorded. Each test gets a fresh scene with one Counter in it, whose callbacks note the
 * Director's time or append a letter. Callbacks fire on frames, so a time may be up to one frame,
 * 1/60 s, off its due moment, and the checks allow for that.
 */
#include <gtest/gtest.h>

#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

class Counter : public Layer {
public:
    static Counter* create() { return makeAutoreleased<Counter>(); }
    void tick(float) { calls.push_back(Director::get().time()); }
    void once() { onceAt.push_back(Director::get().time()); }
    void orderA() { order += "A"; }
    void orderB() { order += "B"; }
    std::vector<double> calls, onceAt;
    std::string order;
};

struct SchedulerTest : ::testing::Test {
    Headless h;
    Counter* layer = nullptr;
    void SetUp() override {
        auto* s = Scene::create();
        layer = Counter::create();
        s->addChild(layer);
        h.runScene(s);
    }
};

TEST_F(SchedulerTest, EveryIntervalFirstCallAfterOneIntervalAndRepeatCountMeansExtraCalls) {
    double t0 = h.now();
    layer->schedule(&Counter::tick, 0.5f, 2, 0);
    h.advance(5);
    ASSERT_EQ(layer->calls.size(), 3u);  // repeat 2: three calls in all
    EXPECT_NEAR(layer->calls[0] - t0, 0.5, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(layer->calls[2] - layer->calls[1], 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(SchedulerTest, LongRunOfIntervalTimerDoesNotDrift) {
    layer->schedule(&Counter::tick, 0.3f);
    // A timer that restarted from the frame it fired in could lose a frame each round: at 19
    // frames instead of 18 per call, 300 s would hold only about 947 calls.
    h.advance(300);
    // 300 s / 0.3 s = 1000 calls, give or take the frame the last one lands in.
    EXPECT_NEAR(double(layer->calls.size()), 1000.0, 1.0);
}

TEST_F(SchedulerTest, FirstDelayReplacesFirstInterval) {
    double t0 = h.now();
    layer->schedule(&Counter::tick, 1.0f, kRepeatForever, 0.25f);
    h.advance(2.3);
    ASSERT_GE(layer->calls.size(), 3u);
    EXPECT_NEAR(layer->calls[0] - t0, 0.25, 1.0 / 60 + 1e-9);
    // Only the first wait changes; the second call comes a full interval later, at 0.25 + 1.
    EXPECT_NEAR(layer->calls[1] - t0, 1.25, 1.0 / 60 + 1e-9);
}

TEST_F(SchedulerTest, ScheduleOnceCancelsThePendingCall) {
    double t0 = h.now();
    layer->scheduleOnce(&Counter::once, 1.0f);
    h.advance(0.5);
    layer->scheduleOnce(&Counter::once, 1.0f);
    h.advance(3);
    ASSERT_EQ(layer->onceAt.size(), 1u);
    // The second request restarts the wait at 0.5 s, so the call comes at 1.5 and the one due at
    // 1.0 never happens.
    EXPECT_NEAR(layer->onceAt[0] - t0, 1.5, 1.0 / 60 + 1e-9);
}

TEST_F(SchedulerTest, ZeroDelayOnceRunsOnNextFrameAndUnscheduleStopsRepeats) {
    layer->scheduleOnce(&Counter::once, 0);
    h.step();
    EXPECT_EQ(layer->onceAt.size(), 1u);
    layer->schedule(&Counter::tick, 0.1f);
    h.advance(0.55);
    size_t n = layer->calls.size();
    layer->unschedule(&Counter::tick);
    layer->unschedule(&Counter::orderA);  // not scheduled: nothing happens
    h.advance(1);
    EXPECT_EQ(layer->calls.size(), n);
}

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    layer->schedule(&Counter::tick, 1.0f);
    layer->schedule(&Counter::tick, 0.5f);
    EXPECT_EQ(Director::get().scheduler().timerCount(), 1u);
}

TEST_F(SchedulerTest, TimersDueInTheSameFrameRunInDueOrder) {
    // Both fall between the frames at 0.5 s and 0.517 s. The later one is scheduled first, so
    // running them in the order they were added would give "BA".
    layer->scheduleOnce(&Counter::orderB, 0.51f);
    layer->scheduleOnce(&Counter::orderA, 0.505f);
    h.advance(1);
    EXPECT_EQ(layer->order, "AB");
}

TEST_F(SchedulerTest, TimersOfNodeOutsideRunningSceneWaitAndStopForGoodOnCleanup) {
    Counter* loose = Counter::create();
    loose->retain();
    loose->schedule(&Counter::tick, 0.1f);
    h.advance(1);
    EXPECT_TRUE(loose->calls.empty());
    layer->addChild(loose);
    h.advance(1);
    EXPECT_GE(loose->calls.size(), 9u);
    loose->removeFromParent();
    size_t n = loose->calls.size();
    layer->addChild(loose);
    h.advance(1);
    // Removal cleared the timer, so adding the node back does not revive it.
    EXPECT_EQ(loose->calls.size(), n);
    loose->release();
}

TEST_F(SchedulerTest, SceneReplacementStopsOldSceneTimers) {
    layer->schedule(&Counter::tick, 0.1f);
    // Keeps the layer alive for the checks after its scene is replaced.
    layer->retain();
    h.runScene(Scene::create());
    size_t n = layer->calls.size();
    h.advance(1);
    EXPECT_EQ(layer->calls.size(), n);
    EXPECT_FALSE(layer->isScheduled(&Counter::tick));
    layer->release();
}

}  // namespace
