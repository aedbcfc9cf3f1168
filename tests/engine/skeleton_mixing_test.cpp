// Animation state crossfades, track alpha and events, on small rigs whose poses follow on paper.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace ww;

namespace {

constexpr float kEps = 1e-3f;

const char* kEventRig = R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},{"name":"b","parent":"root"}],
    "events":{"step":{"int":1,"string":"paw"},"bark":{"float":0.5}},
    "animations":{
      "walk":{"bones":{"b":{"rotate":[{"value":0},{"time":1,"value":90}]}},
        "events":[{"name":"step"},{"time":0.5,"name":"bark","int":7},{"time":1,"name":"step"}]},
      "sit":{"bones":{"b":{"translate":[{"x":5}]}}},
      "still":{"bones":{"b":{"rotate":[{"value":0}]}}},
      "spin":{"bones":{"b":{"rotate":[{"value":170},{"time":1,"value":190}]}}}}})";

struct MixTest : ::testing::Test {
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths = files::searchPaths();
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> sk;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> heard;

    void SetUp() override {
        files::setSearchPaths({std::string(WW_TEST_DATA_DIR) + "/skeleton"});
        setLogSink([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        state.reset();
        setLogSink(nullptr);
        SkeletonDataCache::get().removeAll();
        files::setSearchPaths(savedPaths);
    }
    void use(std::shared_ptr<const SkeletonData> d) {
        ASSERT_NE(d, nullptr);
        data = std::move(d);
        sk = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
    }
    void useFile(const std::string& stem) { use(SkeletonDataCache::get().load(stem + ".json", stem + ".atlas", 1)); }
    void useText(const char* json) { use(SkeletonData::parse(json, nullptr, 1, "events.json")); }
    void listen() {
        state->setListener([this](TrackEntry& e, const AnimationEvent& ev) {
            static const char* const kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
            std::string s = std::string(kNames[int(ev.type)]) + " " + e.animation->name;
            if (ev.event) s += " " + ev.event->data->name + "@" + std::to_string(ev.event->time).substr(0, 4);
            heard.push_back(s);
        });
    }
    // Steps of 1/8 s are exact in binary, so boundaries land where the test says.
    void run(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 8)); ++i) {
            state->update(0.125f);
            state->apply(*sk);
            sk->updateWorldTransform();
        }
    }
    Bone& bone(const char* name) { return *sk->findBone(name); }
};

}  // namespace

TEST_F(MixTest, CrossfadeHalfwayBlendsBothAnimationsAndFadesTheOldOnesOwnKeys) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        useFile(stem);
        listen();
        EXPECT_TRUE(state->setMix("wagLeft", "wagRight", 1));
        state->setAnimation(0, "wagLeft", true);
        run(0.25f);
        EXPECT_NEAR(bone("tail").rotation, 40, kEps);
        EXPECT_NEAR(bone("tail").y, 20, kEps);
        state->setAnimation(0, "wagRight", true);
        run(0.5f);
        // Halfway: between +40 and -40, and the translation only wagLeft keys is halfway back to 0.
        EXPECT_NEAR(bone("tail").rotation, 0, kEps);
        EXPECT_NEAR(bone("tail").y, 10, kEps);
        ASSERT_NE(state->getCurrent(0)->mixingFrom, nullptr);
        run(0.5f);
        EXPECT_NEAR(bone("tail").rotation, -40, kEps);
        EXPECT_NEAR(bone("tail").y, 0, kEps);
        run(0.125f);  // the crossfade is over: the old entry ends and goes
        EXPECT_EQ(state->getCurrent(0)->mixingFrom, nullptr);
        // Both animations are a single key long, so as loops they complete every update, wagLeft
        // also while it fades out.
        std::vector<std::string> expected{"start wagLeft", "complete wagLeft", "complete wagLeft",
                                          "interrupt wagLeft", "start wagRight"};
        for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {"complete wagLeft", "complete wagRight"});
        expected.insert(expected.end(), {"end wagLeft", "dispose wagLeft", "complete wagRight"});
        EXPECT_EQ(heard, expected);
        heard.clear();
    }
}

TEST_F(MixTest, MixDurationsComeFromThePairElseTheDefault) {
    useFile("constraints38");
    const Animation* left = data->findAnimation("wagLeft");
    const Animation* right = data->findAnimation("wagRight");
    EXPECT_FLOAT_EQ(state->getMix(left, right), 0);
    state->setDefaultMix(0.5f);
    state->setMix("wagRight", "wagLeft", 0.25f);
    EXPECT_FLOAT_EQ(state->getMix(left, right), 0.5f);
    EXPECT_FLOAT_EQ(state->getMix(right, left), 0.25f);
    EXPECT_FALSE(state->setMix("wagRight", "nope", 1));
    EXPECT_EQ(logs.size(), 1u);
    state->setAnimation(0, "wagLeft", false);
    run(0.125f);
    EXPECT_FLOAT_EQ(state->setAnimation(0, "wagRight", false)->mixDuration, 0.5f);
    run(0.25f);
    EXPECT_NEAR(bone("tail").rotation, 0, kEps);  // halfway through the default half second
}

TEST_F(MixTest, QueuedCrossfadeEndsWhenThePreviousEntryCompletes) {
    useText(kEventRig);
    state->setMix("walk", "sit", 0.5f);
    state->setAnimation(0, "walk", false);
    TrackEntry* sit = state->addAnimation(0, "sit", true, 0);
    EXPECT_FLOAT_EQ(sit->delay, 0.5f);  // one second of walk, less the half-second crossfade
    run(0.5f);
    EXPECT_EQ(state->currentAnimationName(0), "sit");
    run(0.25f);
    EXPECT_NEAR(bone("b").x, 2.5f, kEps);  // halfway in
    EXPECT_NEAR(bone("b").rotation, 67.5f * 0.5f, kEps);  // walk at 0.75 s, at half weight
    run(0.25f);
    EXPECT_NEAR(bone("b").x, 5, kEps);
    EXPECT_NEAR(bone("b").rotation, 0, kEps);  // walk's rotation has faded to the setup pose
}

TEST_F(MixTest, EventsFireOnceEachInOrderWithTheirValuesAndAgainEveryLoop) {
    useText(kEventRig);
    std::vector<const Event*> events;
    state->setListener([&](TrackEntry& e, const AnimationEvent& ev) {
        static const char* const kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
        std::string s = std::string(kNames[int(ev.type)]);
        if (ev.event) {
            s += " " + ev.event->data->name + "@" + std::to_string(ev.event->time).substr(0, 4);
            events.push_back(ev.event);
        }
        heard.push_back(s + " " + e.animation->name);
    });
    state->setAnimation(0, "walk", true);
    run(2.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "start walk", "event step@0.00 walk", "event bark@0.50 walk", "event step@1.00 walk",
                         "complete walk", "event step@0.00 walk", "event bark@0.50 walk", "event step@1.00 walk",
                         "complete walk", "event step@0.00 walk"}));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]->intValue, 1);  // the event's own values where the key sets none
    EXPECT_EQ(events[0]->stringValue, "paw");
    EXPECT_EQ(events[1]->intValue, 7);  // the key's own
    EXPECT_FLOAT_EQ(events[1]->floatValue, 0.5f);

    // Played once, an animation completes once and stays on its last frame.
    heard.clear();
    state->setAnimation(0, "walk", false);
    run(3);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete walk"), 1);
    EXPECT_NEAR(bone("b").rotation, 90, kEps);
    // A jump of many loops in one update fires one loop's events, not all of them.
    heard.clear();
    state->setAnimation(0, "walk", true);
    state->update(100.25f);
    state->apply(*sk);
    EXPECT_LE(std::count(heard.begin(), heard.end(), "event bark@0.50 walk"), 2);
}

TEST_F(MixTest, AListenerMaySetAnAnimationFromInsideItsCallback) {
    useText(kEventRig);
    TrackEntry* walk = nullptr;
    state->setListener([&](TrackEntry& e, const AnimationEvent& ev) {
        static const char* const kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
        heard.push_back(std::string(kNames[int(ev.type)]) + " " + e.animation->name);
        if (ev.type == AnimationEvent::Type::Event && ev.event->data->name == "bark")
            state->setAnimation(0, "sit", true);  // handled once this callback returns
        if (ev.type == AnimationEvent::Type::Dispose && &e == walk) walk = nullptr;
    });
    walk = state->setAnimation(0, "walk", false);
    // The entry's own listener hears its events first.
    int own = 0;
    walk->listener = [&](TrackEntry&, const AnimationEvent& ev) {
        if (ev.type == AnimationEvent::Type::Event) ++own;
    };
    run(0.5f);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(state->currentAnimationName(0), "sit");
    run(0.25f);
    EXPECT_EQ(walk, nullptr);  // told before it was freed
    EXPECT_EQ(heard, (std::vector<std::string>{"start walk", "event walk", "event walk", "interrupt walk",
                                               "start sit", "complete sit", "end walk", "dispose walk",
                                               "complete sit"}));
    EXPECT_NEAR(bone("b").x, 5, kEps);
    EXPECT_NEAR(bone("b").rotation, 0, kEps);  // walk's rotation reset when sit took over
}

TEST_F(MixTest, HigherTrackAlphaAndEmptyAnimationsBlendWithWhatLiesBeneath) {
    useFile("constraints4");
    state->setAnimation(0, "wagRight", true);
    TrackEntry* over = state->setAnimation(1, "wagLeft", true);
    over->alpha = 0.5f;
    run(0.125f);
    EXPECT_NEAR(bone("tail").rotation, 0, kEps);  // -40 under, +40 over at half weight
    EXPECT_NEAR(bone("tail").y, 10, kEps);
    // Fading the top track out over a second: a quarter of its half weight left at 0.75 s.
    state->setEmptyAnimation(1, 1);
    run(0.75f);
    EXPECT_NEAR(bone("tail").rotation, -40 + 80 * 0.5f * 0.25f, kEps);
    run(0.375f);
    EXPECT_NEAR(bone("tail").rotation, -40, kEps);
    // Track 0 faded to empty returns to the setup pose.
    state->setEmptyAnimation(0, 0.5f);
    run(0.25f);
    EXPECT_NEAR(bone("tail").rotation, -20, kEps);
    run(0.375f);
    EXPECT_NEAR(bone("tail").rotation, 0, kEps);
}

TEST_F(MixTest, ACrossfadedRotationKeepsTheDirectionItStartedIn) {
    useText(kEventRig);
    state->setMix("still", "spin", 1);
    state->setAnimation(0, "still", true);
    run(0.125f);
    state->setAnimation(0, "spin", false);
    run(0.75f);
    // From 0 toward spin's 170..190 the short way round is counter-clockwise at first; spin has since
    // passed 180, but the fade keeps going the way it started: 185 at three quarters weight.
    float r = std::remainder(bone("b").rotation - 185 * 0.75f, 360.0f);
    EXPECT_NEAR(r, 0, 1e-2);
}

TEST_F(MixTest, ClearTrackEndsEveryEntryAndKeepsThePose) {
    useFile("constraints38");
    listen();
    state->setMix("wagLeft", "wagRight", 1);
    state->setAnimation(0, "wagLeft", true);
    run(0.125f);
    state->setAnimation(0, "wagRight", true);
    state->addAnimation(0, "wagLeft", true, 5);
    run(0.25f);
    float held = bone("tail").rotation;
    heard.clear();
    state->clearTrack(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"end wagRight", "dispose wagRight", "end wagLeft", "dispose wagLeft",
                                               "dispose wagLeft"}));
    run(0.5f);
    EXPECT_FLOAT_EQ(bone("tail").rotation, held);
    EXPECT_EQ(state->getCurrent(0), nullptr);
}
