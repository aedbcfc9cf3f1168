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

// --- crossfades as the editor plays them ---------------------------------------------------------

namespace {

// One bone; "hold" keys its rotation at 60 from the start, "late" only from 2 s on, "reach" keys its
// rotation at 40, "slide" only its x. Written in both file forms.
std::string fadeRig(bool v4) {
    std::string r = R"({"skeleton":{"spine":"VERSION"},"bones":[{"name":"root"},{"name":"b","parent":"root"}],
      "animations":{
        "hold":{"bones":{"b":{"rotate":[{"KEY":60}]}}},
        "late":{"bones":{"b":{"rotate":[{"time":2,"KEY":30}]}}},
        "reach":{"bones":{"b":{"rotate":[{"KEY":40}]}}},
        "swing":{"bones":{"b":{"rotate":[{"KEY":80}]}}},
        "slide":{"bones":{"b":{"translate":[{"x":10}]}}}}})";
    auto put = [&](const std::string& from, const std::string& to) {
        for (size_t at; (at = r.find(from)) != std::string::npos;) r.replace(at, from.size(), to);
    };
    put("VERSION", v4 ? "4.2.11" : "3.8.99");
    put("KEY", v4 ? "value" : "angle");
    return r;
}

}  // namespace

TEST_F(MixTest, BeforeItsFirstKeyAnIncomingAnimationFadesTowardTheSetupPose) {
    for (bool v4 : {false, true}) {
        SCOPED_TRACE(v4 ? "4.x" : "3.8");
        std::string rig = fadeRig(v4);
        useText(rig.c_str());
        state->setMix("hold", "late", 1);
        state->setAnimation(0, "hold", true);
        run(0.25f);
        EXPECT_NEAR(bone("b").rotation, 60, kEps);
        state->setAnimation(0, "late", false);
        // "late" keys nothing until 2 s, so over the second of the fade the bone turns from 60 back to
        // the setup pose, and stays there once "hold" has gone, with no jump.
        run(0.5f);
        EXPECT_NEAR(bone("b").rotation, 30, kEps);
        run(0.375f);
        EXPECT_NEAR(bone("b").rotation, 7.5f, kEps);
        run(0.125f);
        EXPECT_NEAR(bone("b").rotation, 0, kEps);
        run(0.25f);
        EXPECT_NEAR(bone("b").rotation, 0, kEps);
        EXPECT_EQ(state->getCurrent(0)->mixingFrom, nullptr);
        run(1);
        EXPECT_NEAR(bone("b").rotation, 30, kEps);
    }
}

TEST_F(MixTest, AnAnimationSetMidFadeHoldsWhatItInterruptsAndFadesFromTheShareItReached) {
    for (bool v4 : {false, true}) {
        SCOPED_TRACE(v4 ? "4.x" : "3.8");
        std::string rig = fadeRig(v4);
        useText(rig.c_str());
        heard.clear();
        listen();
        state->setDefaultMix(1);
        state->setAnimation(0, "swing", true);
        run(0.25f);
        state->setAnimation(0, "reach", true);
        run(0.5f);
        EXPECT_NEAR(bone("b").rotation, 60, kEps);  // halfway from 80 to 40
        // "slide" interrupts "reach" halfway in. "swing" keys what "reach" keys and "slide" does not:
        // it is held, fading out as "slide" fades in; "reach" fades out from the half it had reached.
        state->setAnimation(0, "slide", true);
        run(0.25f);
        // swing: 80 x (1 - 0.25) = 60 from the setup pose; reach over it at 0.5 x (1 - 0.25):
        // 60 + (40 - 60) x 0.375 = 52.5. slide's own x is a quarter in.
        EXPECT_NEAR(bone("b").rotation, 52.5f, kEps);
        EXPECT_NEAR(bone("b").x, 2.5f, kEps);
        run(0.25f);
        // reach's own fade is over, but swing is still held under slide: 40, and 40 over it.
        EXPECT_NEAR(bone("b").rotation, 40, kEps);
        ASSERT_NE(state->getCurrent(0)->mixingFrom, nullptr);
        EXPECT_NE(state->getCurrent(0)->mixingFrom->mixingFrom, nullptr);
        run(0.5f);
        EXPECT_NEAR(bone("b").rotation, 0, kEps);
        EXPECT_NEAR(bone("b").x, 10, kEps);
        run(0.25f);
        EXPECT_EQ(state->getCurrent(0)->mixingFrom, nullptr);
        EXPECT_NEAR(bone("b").rotation, 0, kEps);
        // Each interrupted entry ends once, after the fade that covers it.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "end swing"), 1);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "end reach"), 1);
    }
}

// --- events as the editor fires them ------------------------------------------------------------

TEST_F(MixTest, AnAnimationLoopingWhileItFadesOutStillCompletesButFiresNoKeys) {
    useText(kEventRig);
    listen();
    state->setMix("walk", "sit", 1);
    state->setAnimation(0, "walk", true);
    run(0.75f);
    heard.clear();
    state->setAnimation(0, "sit", true);
    run(0.5f);  // walk passes its loop end at 1 s while fading out
    std::vector<std::string> walk;
    for (const auto& h : heard)
        if (h.find(" walk") != std::string::npos) walk.push_back(h);
    EXPECT_EQ(walk, (std::vector<std::string>{"interrupt walk", "complete walk"}));
}

TEST_F(MixTest, AnUpdateLongerThanTheRestOfALoopFiresByTheWrappedTimes) {
    struct Case {
        const char* name;
        float dt;  // one update from 0.75 s into the one-second "walk"
        std::vector<std::string> heard;
    };
    // Keys at 0, 0.5 and 1. Only the wrapped times count: what lies after 0.75 in the loop that ends,
    // its Complete, then what lies up to the new time in the loop that starts.
    const std::vector<Case> cases = {
        {"into the next loop", 0.5f, {"event walk step@1.00", "complete walk", "event walk step@0.00"}},
        {"past a whole loop", 1.5f, {"event walk step@1.00", "complete walk", "event walk step@0.00"}},
        {"exactly one loop", 1.0f, {"complete walk"}},
        {"to just short of the end", 0.125f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useText(kEventRig);
        state->setAnimation(0, "walk", true);
        run(0.75f);
        listen();
        state->update(c.dt);
        state->apply(*sk);
        EXPECT_EQ(heard, c.heard);
        heard.clear();
    }
}

TEST_F(MixTest, AZeroLengthLoopCompletesEveryUpdateAndOnceWhenPlayedOnce) {
    useText(kEventRig);
    listen();
    state->setAnimation(0, "still", true);
    run(0.375f);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete still"), 3);
    // Posed again without an update, nothing more is told.
    state->apply(*sk);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete still"), 3);
    heard.clear();
    state->setAnimation(0, "still", false);
    run(0.375f);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete still"), 1);
}

TEST_F(MixTest, EventKeysTakeVolumeOneAndBalanceZeroUnlessTheySetTheirOwn) {
    useText(R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"}],
        "events":{"woof":{"int":3,"audio":"woof.mp3","volume":0.5,"balance":-0.25}},
        "animations":{"bark":{"events":[{"name":"woof"},{"time":0.5,"name":"woof","volume":0.3,"balance":0.75}]}}})");
    std::vector<Event> fired;
    state->setListener([&](TrackEntry&, const AnimationEvent& ev) {
        if (ev.event) fired.push_back(*ev.event);
    });
    state->setAnimation(0, "bark", false);
    run(0.5f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].intValue, 3);  // other values do come from the definition
    EXPECT_FLOAT_EQ(fired[0].volume, 1);
    EXPECT_FLOAT_EQ(fired[0].balance, 0);
    EXPECT_FLOAT_EQ(fired[1].volume, 0.3f);
    EXPECT_FLOAT_EQ(fired[1].balance, 0.75f);
    EXPECT_EQ(fired[0].data->audioPath, "woof.mp3");
}
