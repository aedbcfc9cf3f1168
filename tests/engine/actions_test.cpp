/*
 * Runs actions on one node inside a headless engine and compares the node's state with exact end
 * values or with values at chosen moments. The fixture puts the node in a running scene, because
 * actions of a detached node do not advance. A test starts actions, moves simulated time on with
 * advance or step, then reads the node or the times its callbacks recorded. Checks made part way
 * allow about a frame of error, while those on finished actions are mostly exact.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

// Every test gets a fresh engine and a node that is already part of the running scene, so an
// action started in the test body begins to advance with the next frames.
struct ActionsTest : ::testing::Test {
    Headless h;
    Node* node = nullptr;
    void SetUp() override {
        auto* s = Scene::create();
        node = Node::create();
        s->addChild(node);
        h.runScene(s);
    }
};

TEST_F(ActionsTest, IntervalActionsReachTheirTargetExactly) {
    // Actions are built by a function and not stored ready-made, so each one is created only when
    // its turn comes, just before it is run.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<void(Node*)> check;
    };
    std::vector<Case> cases = {
        {"move to", [] { return MoveTo::create(0.5f, {100, 50}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"move by", [] { return MoveBy::create(0.5f, {10, -10}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, -10)); }},
        {"scale to xy", [] { return ScaleTo::create(0.25f, 0.5f, 2.0f); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f); EXPECT_FLOAT_EQ(n->getScaleY(), 2.0f); }},
        {"rotate by", [] { return RotateBy::create(0.3f, 450); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 450); }},
        {"jump to lands", [] { return JumpTo::create(1.5f, {0, 0}, 15, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
        {"fade out", [] { return FadeOut::create(1); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"tint", [] { return TintTo::create(1, 10, 20, 30); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30})); }},
    };
    // The cases share one node, so position, scale, rotation and opacity go back to their start
    // values first. Without that, "move by" would start from the (100, 50) left by "move to" and
    // end at (110, 40).
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.make());
        // Two seconds outlast the longest case, the 1.5 s jump. The checks therefore see finished
        // actions, which must also have left the node's list.
        h.advance(2);
        c.check(node);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

// A single jump of height 20 peaks half way through its second. For the rotation, 350 to 10 is 20
// degrees forwards through 360, so half way is 360; the long way round would be at 180 then.
TEST_F(ActionsTest, JumpRisesMidwayAndRotateToTurnsTheShortWay) {
    node->runAction(JumpBy::create(1.0f, {0, 0}, 20, 1));
    h.advance(0.5);
    EXPECT_NEAR(node->getPosition().y, 20, 0.5);
    // Lets the jump finish before the rotation starts.
    h.advance(1);
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    h.advance(0.5);
    EXPECT_NEAR(node->getRotation(), 360, 0.8);
}

TEST_F(ActionsTest, SequencePassesLeftoverTimeSoLongChainsDoNotDrift) {
    // Holds the engine time at which each callback ran, in order. The callbacks refer to this
    // local vector, so the chain has to run while the test body is still active.
    std::vector<double> calls;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 100; ++i) {
        steps.push_back(DelayTime::create(0.07f));
        steps.push_back(CallFunc::create([&] { calls.push_back(Director::get().time()); }));
    }
    double t0 = h.now();
    node->runAction(Sequence::create(steps));
    h.advance(8);
    ASSERT_EQ(calls.size(), 100u);
    // 100 x 0.07 s = 7 s: the last call lands within one frame of it.
    EXPECT_NEAR(calls.back() - t0, 7.0, 1.0 / 60 + 1e-6);
}

// With 0.1 s a round, 10 s should give about 100 rounds. If each round dropped the part of a frame
// it overran, the loss would add up and the count would fall short by more than the one allowed.
TEST_F(ActionsTest, RepeatForeverCarriesLeftoverAndRepeatCountsRounds) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })})));
    h.advance(10);
    EXPECT_NEAR(rounds, 100, 1);
    node->stopAllActions();
    int n = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++n; })}), 3));
    // Three rounds take 0.6 s, so the 2 s leave room for about ten. A count of exactly 3 shows
    // that the repeat stops by itself.
    h.advance(2);
    EXPECT_EQ(n, 3);
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherAndEndsWithLongest) {
    node->runAction(Spawn::create({MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 2)}));
    h.advance(0.5);
    // The move covers 100 / 60, about 1.67 units, in a frame, so a tolerance of 2 allows for one
    // frame. The scale has ended by now and must be exact.
    EXPECT_NEAR(node->getPosition().x, 50, 2);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    h.advance(0.6);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantStepsTakeEffectInTheFrameTheyAreReached) {
    node->setVisible(false);
    node->runAction(Sequence::create({Show::create(), Place::create({5, 6})}));
    // A single frame has to carry the sequence through both instant steps; one step per frame
    // would leave the node unplaced.
    h.step();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
}

TEST_F(ActionsTest, ActionsRunFromATimerLastTheirFullDurationAndInstantsStillApplyAtOnce) {
    // A timer and an action begun together must end together: the clock has already moved on when
    // timers run, so the action's first frame must not count.
    double started = -1, actionEnd = -1, timerEnd = -1;
    // The negative start values mark events that have not happened yet, and the loop below steps
    // until this timer has set the first of them. The node is hidden here so that Show has a
    // visible effect to check.
    node->scheduleOnce("go", [&](float) {
        started = Director::get().time();
        node->setVisible(false);
        node->runAction(Sequence::create({Show::create(), DelayTime::create(0.5f),
                                          CallFunc::create([&] { actionEnd = Director::get().time(); })}));
        node->scheduleOnce("end", [&](float) { timerEnd = Director::get().time(); }, 0.5f);
    }, 0.25f);
    while (started < 0) h.step();
    EXPECT_TRUE(node->isVisible());  // reached in the frame the timer ran
    h.advance(1);
    EXPECT_NEAR(actionEnd - started, 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(actionEnd, timerEnd);

    // A per-frame update is a timer too.
    double updStart = -1, updEnd = -1;
    node->schedule("upd", [&](float) {
        // Unscheduling itself from inside its own callback makes the update run once, so only one
        // action is started and measured.
        node->unschedule("upd");
        updStart = Director::get().time();
        node->runAction(Sequence::create({DelayTime::create(0.5f),
                                          CallFunc::create([&] { updEnd = Director::get().time(); })}));
    }, 0);
    h.advance(1);
    EXPECT_NEAR(updEnd - updStart, 0.5, 1e-4);
}

TEST_F(ActionsTest, StoppingIsImmediateEvenFromInsideAnAction) {
    node->runAction(MoveBy::create(1, {100, 0}));
    // The callback stops all actions of the node, among them the very sequence that is calling it.
    // The move is then half way, near x = 50, and must stay there for the remaining 1.5 s.
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { node->stopAllActions(); })}));
    h.advance(2);
    EXPECT_NEAR(node->getPosition().x, 50, 2);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, EasingsStartAtZeroEndAtOneAndBackOvershoots) {
    using C = EaseAction::Curve;
    for (C c : {C::BackIn, C::BackOut, C::BackInOut, C::SineIn, C::BounceIn, C::BounceOut, C::ElasticIn,
                C::ElasticOut, C::ElasticInOut}) {
        node->setPosition(0, 0);
        node->runAction(EaseAction::create(c, MoveTo::create(1, {100, 0}), 0.6f));
        h.advance(1.1);
        EXPECT_FLOAT_EQ(node->getPosition().x, 100) << int(c);
    }
    node->setPosition(0, 0);
    node->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    // The overshoot is gone again at the end of the move, so the position is sampled in each of
    // the 60 frames and the largest value is kept.
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        h.step();
        peak = std::max(peak, node->getPosition().x);
    }
    EXPECT_GT(peak, 100.5f);
}

TEST_F(ActionsTest, ActionsOfADetachedNodeWaitUntilItJoinsTheScene) {
    Node* loose = Node::create();
    // The node has no parent at first, so the test holds its own reference while frames pass and
    // gives it back at the end.
    loose->retain();
    loose->runAction(MoveTo::create(1, {100, 0}));
    // Twice the action's length goes by while the node is detached. The action must neither move
    // the node nor use up its time, since it still has to run after the node joins.
    h.advance(2);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    node->addChild(loose);
    h.advance(2);
    EXPECT_EQ(loose->getPosition(), Vec2(100, 0));
    loose->release();
}

}  // namespace
