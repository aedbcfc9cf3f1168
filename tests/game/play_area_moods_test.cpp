// The puppies' moods: the sad and happy looks by their random draw, the studio puppy's idle and action
// steps and the bath puppy's idle schedule, on a puppy that knows only the exact animation names (several
// end in a blank), each 0.1 s long, so a misspelt name logs and a swapped one shows in the order played.
#include <memory>

#include "engine/base/Random.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/game/play_area_fixture.h"

using namespace playtest;

namespace {

// Entries that differ only by a closing blank are separate animations, and some exist in just one
// of the two forms. Tidying a blank away makes lookups of that exact name fail, and the log line
// this causes is what TearDown() looks for.
const char* const kNames[] = {
    "idle", "idle_EB", "idle_normal", "idle_normal_EB ", "idle_happy", "idle_happy_EB",
    "idle_happy_looking_left_side_EB", "idle_happy_looking_right_side_EB", "idle_happy_looking_right_side_EB ",
    "idle_happy_looking_up_side_EB", "idle_happy_looking_up_side_EB ", "idle_happy_looking_down_side_EB",
    "idle_happy_looking_down_side_EB ", "idle_sad", "idle_sad_EB", "idle_sad_looking_left_side_EB",
    "idle_sad_looking_left_side_EB ", "idle_sad_looking_right_side_EB ", "idle_sad_looking_up_side_EB",
    "idle_sad_looking_up_side_EB ", "idle_sad_looking_down_side_EB ", "action_1_EB", "action_2_EB", "action_3_EB",
};

// Builds the smallest skeleton that can play: one bone, no slots, and for every name a turn from 0
// to 10 degrees within 0.1 s. With no slots there is nothing to draw, so an empty atlas will do.
// Returns null if the JSON does not parse, which SetUp() checks.
ww::SkeletonAnimation* makePuppy(ww::Node* parent) {
    std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"slots":[],"animations":{)";
    // Puts a comma before every entry but the first, since JSON allows none after the last.
    bool first = true;
    for (const char* n : kNames) {
        json += std::string(first ? "" : ",") + "\"" + n +
                R"(":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":0.1,"angle":10}]}}})";
        first = false;
    }
    json += "}}";
    auto data = ww::SkeletonData::parse(json, std::make_shared<ww::Atlas>(), 1, "puppy.json");
    if (!data) return nullptr;
    ww::SkeletonAnimation* puppy = ww::SkeletonAnimation::createWithData(data);
    parent->addChild(puppy);
    return puppy;
}

// Gives each test a play area whose timers are stopped and a puppy not yet tied to any activity. A
// test puts the puppy where the activity looks for it, calls one step directly and reads back the
// order with playOut(). TearDown() then fails the test if a skeleton message was logged on the
// way.
struct MoodsTest : PlayAreaTest {
    ww::SkeletonAnimation* puppy = nullptr;

    void SetUp() override {
        open(1);
        // The frame's own timers and the activities' stay out of the way.
        area->unscheduleAllSelectors();
        // The activities schedule on root nodes of their own, so clearing the play area's timers
        // alone would leave theirs running.
        for (int n = 1; n <= 5; ++n) area->activity(n).root()->unscheduleAllSelectors();
        puppy = makePuppy(area);
        ASSERT_NE(puppy, nullptr);
        // Comes last so that messages from opening the area are not counted against the test in
        // TearDown().
        h->clearRecords();
    }
    void TearDown() override {
        // The log is read before the base class tears down, while the driver is still there to
        // ask.
        for (const auto& e : h->events("log"))
            EXPECT_EQ(e.value("text", std::string()).find("[skeleton]"), std::string::npos)
                << e.value("text", std::string());
        PlayAreaTest::TearDown();
    }
    std::string playing() const { return puppy->currentAnimationName(0); }
    // Plays track 0 out frame by frame: the names in the order they start, up to the looping last one.
    std::vector<std::string> playOut() {
        std::vector<std::string> seen;
        ww::TrackEntry* e = puppy->getCurrent(0);
        if (!e) return seen;
        seen.push_back(playing());
        float last = e->trackTime;
        // Stops once a looping entry plays with nothing queued behind it, as that state would go
        // on for good. The limit of 600 frames ends the loop if the track never gets there.
        for (int frame = 0; frame < 600 && !(e->loop && puppy->state().queuedCount(0) == 0); ++frame) {
            h->step();
            e = puppy->getCurrent(0);
            if (!e) break;
            // A new entry restarts the track time, so a drop marks a change. Comparing names would
            // miss the same animation twice in a row, as in the bath puppy's sequence, which opens
            // with two idles.
            if (e->trackTime < last) seen.push_back(playing());
            last = e->trackTime;
        }
        return seen;
    }
    // The draw `op` will make: seeds the source so that its first number mod `n` is `r`.
    static void seedFor(unsigned r, unsigned n) {
        // Tries seeds 1, 2, 3 and so on until one fits. The remainder r must be below n, or the
        // search would not end.
        for (uint64_t s = 1;; ++s) {
            ww::random::seed(s);
            if (ww::random::next() % n == r) {
                // The trial draw has already moved the source on, so the same seed is set again to
                // let the code under test draw that number.
                ww::random::seed(s);
                return;
            }
        }
    }
};

}  // namespace

// Every possible draw is forced in turn, so each table row is checked against the look it must
// give, followed by the idle loop. The sad looks clear the track first, while the happy look is
// added behind what is playing.
TEST_F(MoodsTest, SadAndHappyLooksByTheirDrawEachFollowedByTheRestingLoop) {
    const char* const left = "idle_sad_looking_left_side_EB";
    const char* const up = "idle_sad_looking_up_side_EB";
    // The index is the draw. For the playing and eating puppies draws 4 to 8 all look up, five out
    // of nine. The photo puppy's table differs from draw 5 on: 5 and 6 look left, 7 looks up and 8
    // is the plain idle_sad.
    const char* const playingSad[9] = {"idle_sad", left, "idle_sad_EB", left, up, up, up, up, up};
    const char* const photoSad[9] = {"idle_sad", left, "idle_sad_EB", left, up, left, left, up, "idle_sad"};
    const char* const happy[5] = {"idle_happy", "idle_happy_EB", "idle_happy_looking_left_side_EB",
                                  "idle_happy_looking_up_side_EB", "idle_happy_looking_down_side_EB"};
    struct Case {
        const char* what;
        // Returns a reference to the activity's own pointer, so the test can put its puppy in and
        // take it out again through the same function.
        ww::SkeletonAnimation*& (*member)(PlayArea*);
        // A plain function, not a member pointer: GCC's vptr check misreads calls through those.
        void (*op)(PlayArea*);
        const char* const* table;
        unsigned n;
    };
    for (Case c : {Case{"playing", [](PlayArea* a) -> ww::SkeletonAnimation*& { return ToysActivityTestSeam(a).state().playingPuppy; }, [](PlayArea* a) { a->activity(4).sadExpression(); }, playingSad, 9},
                   Case{"eating", [](PlayArea* a) -> ww::SkeletonAnimation*& { return FoodActivityTestSeam(playtest::activityOf<FoodActivity>(a, 5)).state().eatingPuppy; }, [](PlayArea* a) { a->activity(5).sadExpression(); }, playingSad, 9},
                   Case{"photo", [](PlayArea* a) -> ww::SkeletonAnimation*& { return PhotoActivityTestSeam(a).state().photoPuppy; }, [](PlayArea* a) { a->activity(3).sadExpression(); }, photoSad, 9},
                   Case{"happy", [](PlayArea* a) -> ww::SkeletonAnimation*& { return ToysActivityTestSeam(a).state().playingPuppy; }, [](PlayArea* a) { ToysActivityTestSeam(a).happyLook(); }, happy, 5}}) {
        c.member(area) = puppy;
        for (unsigned r = 0; r < c.n; ++r) {
            // A looping entry to start from: a sad look must remove it, and a happy look must
            // leave it playing.
            puppy->setAnimation(0, "idle_EB", true);
            seedFor(r, c.n);
            c.op(area);
            // The table's address tells the happy case apart. Its entries would wait behind the
            // loop, so the track is cleared and the call repeated to see them from the start.
            if (c.table == happy) {
                EXPECT_EQ(playing(), "idle_EB") << "the happy look does not clear the track";
                puppy->clearTrack(0);
                // The first call used up the forced draw, so it is set up again for the second.
                seedFor(r, c.n);
                c.op(area);
            }
            EXPECT_EQ(playOut(), (std::vector<std::string>{c.table[r], "idle"})) << c.what << " r=" << r;
        }
        // Takes the puppy out of this activity before the next case hands it to another.
        c.member(area) = nullptr;
    }
    EXPECT_TRUE(PhotoActivityTestSeam(area).state().photoPuppySad);
}

// The idle steps are numbered 4 to 19 and the action steps 1 to 3. Each call plays the entry for
// the current step and moves on by one, going back to the first number after the last.
TEST_F(MoodsTest, StudioPuppyStepsThroughItsIdleAndActionTablesAndWrapsAround) {
    PhotoActivityTestSeam(area).state().photoPuppy = puppy;
    struct Step {
        const char* once;  // null: only the loop
        const char* loop;
    };
    const Step idle[16] = {
        {nullptr, "idle"},
        {nullptr, "idle_EB"},
        {"idle_happy", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_normal_EB ", "idle"},
        {"idle_happy_looking_left_side_EB", "idle_EB"},
        {"idle_happy_looking_right_side_EB ", "idle"},
        {"idle_happy_looking_up_side_EB ", "idle"},
        {"idle_happy_looking_down_side_EB ", "idle"},
        {"idle_sad_looking_left_side_EB ", "idle_EB"},
        {"idle_sad_looking_right_side_EB ", "idle"},
        {"idle_sad_looking_up_side_EB ", "idle_EB"},
        {"idle_sad_looking_down_side_EB ", "idle"},
    };
    PhotoActivityTestSeam(area).state().photoIdleStep = 4;
    // The second round starts from the wrapped counter without setting it again, so it shows that
    // the wrap leads back to the first entry.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 16; ++i) {
            // Each step is read on an empty track, so playOut() lists only what that step put
            // there.
            puppy->clearTrack(0);
            PhotoActivityTestSeam(area).idleStep();
            std::vector<std::string> want{idle[i].loop};
            if (idle[i].once) want.insert(want.begin(), idle[i].once);
            EXPECT_EQ(playOut(), want) << "step " << i + 4;
            // Entry i belongs to step i + 4, so the counter then reads i + 5: 5 after the first
            // entry and 19 after the fifteenth. The sixteenth, step 19, returns it to 4.
            EXPECT_EQ(PhotoActivityTestSeam(area).state().photoIdleStep, i == 15 ? 4 : i + 5);
        }
    }
    const Step action[3] = {{"action_1_EB", "idle"}, {"action_2_EB", "idle_EB"}, {"action_3_EB", "idle"}};
    PhotoActivityTestSeam(area).state().photoActionStep = 1;
    // Six calls go through the three actions twice, which includes one wrap.
    for (int i = 0; i < 6; ++i) {
        puppy->clearTrack(0);
        PhotoActivityTestSeam(area).actionStep();
        EXPECT_EQ(playOut(), (std::vector<std::string>{action[i % 3].once, action[i % 3].loop})) << i;
    }

    // Outside their ranges both do nothing.
    puppy->clearTrack(0);
    // 20 is one past the last idle step and 0 is one below the first action step. The idle counter
    // must also stay at 20 and not be pulled back into range.
    PhotoActivityTestSeam(area).state().photoIdleStep = 20;
    PhotoActivityTestSeam(area).state().photoActionStep = 0;
    PhotoActivityTestSeam(area).idleStep();
    PhotoActivityTestSeam(area).actionStep();
    EXPECT_EQ(playing(), "");
    EXPECT_EQ(PhotoActivityTestSeam(area).state().photoIdleStep, 20);
}

// No frame passes between ticks except inside playOut(), so the track shows what the ticks
// themselves did. The third tick replaces the current animation, where the eating puppy's adds
// behind it.
TEST_F(MoodsTest, BathPuppyIdleScheduleOverA40TickCycle) {
    // The bath steps get their puppy through this variable and not through their state, as the
    // other activities do.
    characterDog = puppy;
    const char* const kLong[21] = {
        "idle", "idle", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
        "idle", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
        "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal",
        "idle_happy_looking_left_side_EB", "idle", "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB",
        "idle", "idle_happy_looking_left_side_EB"};
    // A looping animation that tick 3 must push aside. If idle_EB were only queued, idle_sad would
    // still be playing at that check.
    puppy->setAnimation(0, "idle_sad", true);
    for (int tick = 1; tick <= 40; ++tick) {
        BathActivityTestSeam(area).idleTick();
        if (tick == 3 || tick == 10) {
            EXPECT_EQ(playing(), "idle_EB") << "tick " << tick;
        }
        if (tick == 6) {
            EXPECT_EQ(puppy->state().queuedCount(0), 1u) << "idle queued behind the loop";
        }
        if (tick == 15) {
            // The 21 looks and the idle loop added below must be all that plays. The entries of
            // ticks 3, 6 and 10 would appear in front if tick 15 did not clear them.
            std::vector<std::string> want(std::begin(kLong), std::end(kLong));
            want.push_back("idle");
            EXPECT_EQ(playOut(), want);
        }
    }
    // The fortieth tick takes the counter back to 0, ready for the next cycle.
    EXPECT_EQ(BathActivityTestSeam(area).state().bathIdleCounter, 0);

    // The gate holds the schedule where it is.
    area->setPuppyBusy(true);
    // With the puppy busy the tick must not count, or the counter would read 1.
    BathActivityTestSeam(area).idleTick();
    EXPECT_EQ(BathActivityTestSeam(area).state().bathIdleCounter, 0);
}
