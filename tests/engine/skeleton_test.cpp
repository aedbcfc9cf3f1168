/*
 * Exercises skeleton loading, timelines, track playback, the drawing node and error reports
 * against small rigs whose expected numbers can be worked out by hand, many of them in both the
 * 3.8 and the 4.x form. SkeletonTest points the file search at the test data and collects log
 * lines, so a test can check a result together with what was logged. Timeline tests apply an
 * animation straight to a Skeleton, while StateTest goes through AnimationState and steps time,
 * poses bones and computes world transforms in that order. Drawing is checked through a renderer
 * that keeps what it is handed. Search paths, log sink and data cache are process-wide, so the
 * fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

// Owns copies of the vertices and indices, so a test can inspect them after draw() has returned;
// the texture is a bare pointer and is not kept alive.
struct Batch {
    Texture* tex;
    BlendFunc blend;
    std::vector<Vertex> v;
    std::vector<uint16_t> idx;
};

class RecordingRenderer : public Renderer {
public:
    void drawTriangles(Texture* tex, BlendFunc blend, const Vertex* v, int vc, const uint16_t* i, int ic) override {
        // The counts are in elements, not triangles: ic is the number of indices, three for each
        // triangle.
        batches.push_back({tex, blend, std::vector<Vertex>(v, v + vc), std::vector<uint16_t>(i, i + ic)});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<Batch> batches;
};

struct SkeletonTest : ::testing::Test {
    std::vector<std::string> logs;
    // Read when the fixture is constructed, before SetUp replaces the paths, so TearDown can
    // restore the originals.
    std::vector<std::string> savedPaths = files::searchPaths();
    void SetUp() override {
        files::setSearchPaths({std::string(WW_TEST_DATA_DIR) + "/skeleton"});
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that first.
        setLogSink([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        // Tests never release the nodes they create, so the pool is drained here, before the cache
        // their data came from is emptied.
        AutoreleasePool::drain();
        SkeletonDataCache::get().removeAll();
        files::setSearchPaths(savedPaths);
    }
    // Goes through the shared cache at scale 1, so two calls with one stem return the same object.
    // Tests check for null themselves.
    std::shared_ptr<const SkeletonData> load(const std::string& stem) {
        return SkeletonDataCache::get().load(stem + ".json", stem + ".atlas", 1);
    }
    // Both pieces must occur in the same line, so a file name in one message and a detail in
    // another do not count as a match.
    bool loggedWith(const std::string& a, const std::string& b = "") const {
        for (auto& l : logs)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
    // Parses text against the test atlas, so a broken skeleton needs no file of its own.
    std::shared_ptr<SkeletonData> parse(const std::string& text) {
        // Bypasses SkeletonDataCache, so each call builds new data. The name "bad.json" is what
        // the error tests look for in the log, and they also count lines, so loading this atlas
        // has to log nothing itself.
        std::shared_ptr<Atlas> atlas = Atlas::load("rig38.atlas");
        return SkeletonData::parse(text, atlas, 1, "bad.json");
    }
};

constexpr float kEps = 1e-3f;

// Reads world values, so the skeleton's world transforms must be current. A missing bone ends only
// this helper, not the calling test; the name added to each check tells which bone failed.
void expectBone(Skeleton& sk, const char* name, float x, float y, float rot, float sx, float sy) {
    Bone* b = sk.findBone(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_NEAR(b->worldX(), x, kEps) << name;
    EXPECT_NEAR(b->worldY(), y, kEps) << name;
    EXPECT_NEAR(b->worldRotation(), rot, kEps) << name;
    EXPECT_NEAR(b->worldScaleX(), sx, kEps) << name;
    EXPECT_NEAR(b->worldScaleY(), sy, kEps) << name;
}

}  // namespace

// --- loading and the setup pose ----------------------------------------------------------------

TEST_F(SkeletonTest, SetupWorldTransformsFollowTheParentChainAndInheritModes) {
    for (const char* stem : {"rig38", "rig4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        // No updateWorldTransform() follows: a newly built Skeleton is expected to have its setup
        // world transforms ready.
        Skeleton sk(data);
        // hip: rotated 90 and stretched 2x along its own x; arm sits 5 along that stretched axis.
        expectBone(sk, "hip", 10, 20, 90, 2, 1);
        // The offset of 5 is doubled by the stretch and turned to point up: (10, 20) + (0, 10) =
        // (10, 30).
        expectBone(sk, "arm", 10, 30, 90, 2, 1);
        expectBone(sk, "fixed", 0, 20, 0, 1, 1);  // onlyTranslation drops the parent's turn and stretch
        expectBone(sk, "upright", 0, 4, 10, 1, 1);  // noRotationOrReflection under a turned parent
        expectBone(sk, "flat", 10, 20, 90, 1, 1);  // noScale keeps the turn, not the stretch
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(SkeletonTest, DataIsSharedByJsonAtlasAndScale) {
    auto a = load("rig38");
    auto b = load("rig38");
    EXPECT_EQ(a.get(), b.get());
    auto c = SkeletonDataCache::get().load("rig38.json", "rig38.atlas", 0.5f);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a.get(), c.get());
    // The same bone sits at 10 in the full-size data, and half of that is 5.
    EXPECT_NEAR(c->bones[1].x, 5, kEps);  // the scale reaches bone positions
    // One entry for scale 1, shared by a and b, and one for scale 0.5.
    EXPECT_EQ(SkeletonDataCache::get().count(), 2u);
    // The test's own references go first: with no holder left outside the cache, removeUnused()
    // must drop both entries.
    a.reset();
    b.reset();
    c.reset();
    SkeletonDataCache::get().removeUnused();
    EXPECT_EQ(SkeletonDataCache::get().count(), 0u);
}

TEST_F(SkeletonTest, DurationsCountEveryKeyIncludingEvents) {
    auto data = load("rig38");
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("move")->duration, 1);
    EXPECT_FLOAT_EQ(data->findAnimation("long")->duration, 2);
    EXPECT_FLOAT_EQ(data->findAnimation("withEvents")->duration, 3);
    EXPECT_EQ(data->findAnimation("nope"), nullptr);
}

// --- timelines --------------------------------------------------------------------------------

TEST_F(SkeletonTest, LinearSteppedAndBezierKeysIn38And4xGiveTheSamePose) {
    auto d38 = load("rig38");
    auto d4 = load("rig4");
    ASSERT_TRUE(d38 && d4);
    // Expected pose at time t. The hip moves from (10, 20) to (20, 16) in one second, so a quarter
    // of the way is (12.5, 19). A stepped scale holds 2 until its next key and is already 4
    // exactly at 0.5.
    struct Case {
        float t;
        float hipX, hipY, hipScaleX, armRotation;
    };
    // Translate is linear, scale stepped at 0.5, the arm's rotation a symmetric ease-in-out, read off
    // the curve in ten straight pieces as the editor does (the exact curve gives 16.412 at 0.25).
    const Case cases[] = {
        {0, 10, 20, 2, 0}, {0.25f, 12.5f, 19, 2, 16.60194f}, {0.5f, 15, 18, 4, 45}, {1, 20, 16, 4, 90},
        {3, 20, 16, 4, 90},  // past the end: the last key holds
    };
    for (const auto& c : cases) {
        for (auto* d : {&d38, &d4}) {
            // A new skeleton for each case, so no value can be left over from the time tested
            // before.
            Skeleton sk(*d);
            (*d)->findAnimation("move")->apply(sk, c.t, false, true);
            // worldX and worldY are stale until this runs; scaleX and rotation below are local
            // values that apply() sets directly.
            sk.updateWorldTransform();
            Bone* hip = sk.findBone("hip");
            SCOPED_TRACE(std::string((*d)->version) + " t=" + std::to_string(c.t));
            EXPECT_NEAR(hip->worldX(), c.hipX, kEps);
            EXPECT_NEAR(hip->worldY(), c.hipY, kEps);
            EXPECT_NEAR(hip->scaleX, c.hipScaleX, kEps);
            EXPECT_NEAR(sk.findBone("arm")->rotation, c.armRotation, 1e-2);
        }
    }
}

TEST_F(SkeletonTest, RotationKeysTurnTheShortWayBefore4AndRawIn4) {
    auto d38 = load("rig38");
    auto d4 = load("rig4");
    ASSERT_TRUE(d38 && d4);
    Skeleton s38(d38), s4(d4);
    // The raw difference is -340 degrees, which wraps to +20; half of it added to 170 gives 180.
    // Without the wrap the midpoint would be 0.
    d38->findAnimation("wrap")->apply(s38, 0.5f, false, true);  // 170 -> -170 passes through 180
    d4->findAnimation("wrap")->apply(s4, 0.5f, false, true);  // 170 -> 190 written out in full
    EXPECT_NEAR(s38.findBone("arm")->rotation, 180, kEps);
    EXPECT_NEAR(s4.findBone("arm")->rotation, 180, kEps);
    d38->findAnimation("wrap")->apply(s38, 1, false, true);
    // Stepping on from 170 by 20 would give 190, the same direction but a different number, so
    // this pins down which one is stored.
    EXPECT_NEAR(s38.findBone("arm")->rotation, -170, kEps);  // a key's own value at the key
    d4->findAnimation("raw")->apply(s4, 0.5f, false, true);
    // The result is not brought back into the -180 to 180 range either: -302 - 59 stays -361
    // instead of becoming -1.
    EXPECT_NEAR(s4.findBone("arm")->rotation, -361, kEps);  // -302 -> -420 turns 118 degrees, no wrap
}

TEST_F(SkeletonTest, SingleAxisTimelinesHavePerChannelBezierCurves) {
    auto d4 = load("rig4");
    ASSERT_NE(d4, nullptr);
    Skeleton sk(d4);
    const auto* split = d4->findAnimation("split");
    split->apply(sk, 0.25f, false, true);
    // A straight line from 10 to the 11 reached at 0.5 would give 10.5 here; 10.0659 shows the
    // curve easing in on x, while y is keyed separately.
    EXPECT_NEAR(sk.findBone("hip")->x, 10 + 0.0659f, 1e-2);
    EXPECT_NEAR(sk.findBone("hip")->y, 22, kEps);
    split->apply(sk, 0.5f, false, true);
    EXPECT_NEAR(sk.findBone("hip")->x, 11, 1e-2);
}

TEST_F(SkeletonTest, SlotAttachmentColourAndDrawOrderKeys) {
    for (const char* stem : {"rig38", "rig4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        const Animation* blink = data->findAnimation("blink");
        // Points into sk, so the same pointer shows the slot after each apply() below.
        Slot* body = sk.findSlot("body");
        EXPECT_EQ(body->attachmentName, "box");
        blink->apply(sk, 0.3f, false, true);
        // The slot is hidden at this time: a null attachment, not an empty picture. The draw order
        // has not reached its key yet and keeps the setup order.
        EXPECT_EQ(body->attachment, nullptr);
        EXPECT_EQ(sk.drawOrder, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_NEAR(body->color.a, 0.7f, kEps);
        blink->apply(sk, 0.5f, false, true);
        EXPECT_EQ(body->attachmentName, "alt");
        ASSERT_NE(body->attachment, nullptr);
        EXPECT_EQ(body->attachment->path, "armtex");
        // Entries are slot indices in drawing order. Slot 0 moves from position 0 to position 2,
        // and slots 1 and 2 close up in front of it.
        EXPECT_EQ(sk.drawOrder, (std::vector<int>{1, 2, 0, 3}));  // body moved two places forward
        // Before the first attachment key the first track shows the setup attachment.
        blink->apply(sk, 0.1f, false, true);
        // Time went backwards on the same skeleton, so applying 0.1 must undo the attachment and
        // the order that 0.5 left behind.
        EXPECT_EQ(body->attachmentName, "box");
        EXPECT_EQ(sk.drawOrder, (std::vector<int>{0, 1, 2, 3}));
        sk.setSlotsToSetupPose();
        EXPECT_FLOAT_EQ(body->color.a, 1);
    }
}

// --- animation state --------------------------------------------------------------------------

struct StateTest : SkeletonTest {
    // These members outlive TearDown, which empties the cache; the shared pointer keeps the data
    // alive until then. They are destroyed in reverse order, so the state goes before the skeleton
    // and the data.
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> sk;
    std::unique_ptr<AnimationState> state;
    void SetUp() override {
        // Must come first: load() finds the rig only once the search paths are set.
        SkeletonTest::SetUp();
        data = load("rig38");
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use sk and state
        // without checking them.
        ASSERT_NE(data, nullptr);
        sk = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
    }
    // Steps of 1/8 s are exact in binary, so boundaries land where the test says.
    void run(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 8)); ++i) {
            // The order matters: update() moves track time and switches entries, apply() writes
            // local bone values, and the last call turns those into world transforms. run(0.5f)
            // makes four such steps.
            state->update(0.125f);
            state->apply(*sk);
            sk->updateWorldTransform();
        }
    }
    std::string current() const { return state->currentAnimationName(0); }
};

TEST_F(StateTest, QueuedEntryStartsWhenThePreviousHasPlayedOnce) {
    state->setAnimation(0, "short", false);  // 0.5 s
    // A delay of 0 means waiting until the entry before it has played through, not starting at
    // once.
    state->addAnimation(0, "long", true, 0);
    state->addAnimation(0, "short", false, 0);  // behind a looping entry: after its first loop
    run(0.375f);
    EXPECT_EQ(current(), "short");
    run(0.125f);
    EXPECT_EQ(current(), "long");
    // The switch falls exactly on the fourth step, 4 x 0.125 = 0.5, so no leftover time is carried
    // into the new entry.
    EXPECT_FLOAT_EQ(state->getCurrent(0)->trackTime, 0);
    // Fifteen steps stop one short of the 2 s loop; the next step completes it and starts the
    // queued entry.
    run(1.875f);
    EXPECT_EQ(current(), "long");
    run(0.125f);
    EXPECT_EQ(current(), "short");
    run(5);
    // A finished one-shot stays current, posing its last frame.
    EXPECT_EQ(current(), "short");
    // Rotation keys add to the setup pose: the hip's own 90 degrees plus 30 from the last key.
    EXPECT_NEAR(sk->findBone("hip")->rotation, 90 + 30, kEps);
}

TEST_F(StateTest, LoopingEntryFollowedByAQueuedOneEndsAtItsCurrentLoopsEnd) {
    state->setAnimation(0, "long", true);  // 2 s loops
    run(2.5f);  // in the second loop
    state->addAnimation(0, "short", false, 0);
    // 2.5 + 1.375 = 3.875, one step before the loop ends. The wait runs to the next multiple of 2
    // s, so it neither ends at once because a first loop is done nor lasts a full 2 s from
    // queuing.
    run(1.375f);
    EXPECT_EQ(current(), "long");
    run(0.125f);
    EXPECT_EQ(current(), "short");  // at 4.0 s, the end of the second loop
}

TEST_F(StateTest, QueueOnAnEmptyTrackPlaysAtOnceAndSetDropsTheQueue) {
    state->addAnimation(0, "long", true, 0);
    // No update() has run yet: with nothing to wait for, the entry becomes current inside
    // addAnimation() itself.
    EXPECT_EQ(current(), "long");
    state->addAnimation(0, "short", false, 0);
    state->setAnimation(0, "move", false);
    EXPECT_EQ(state->queuedCount(0), 0u);
    // Well past the end of the one-second animation, so a queued entry that had survived would
    // have taken over by now.
    run(3);
    EXPECT_EQ(current(), "move");
    // An unknown name must leave the playing entry alone, as well as returning null and logging
    // the name.
    EXPECT_EQ(state->setAnimation(0, "missing", true), nullptr);
    EXPECT_TRUE(loggedWith("missing"));
    EXPECT_EQ(current(), "move");
}

TEST_F(StateTest, ClearTrackKeepsThePoseAndSetupPoseResetsIt) {
    state->setAnimation(0, "move", false);
    run(1);
    EXPECT_NEAR(sk->findBone("hip")->worldX(), 20, kEps);
    state->clearTrack(0);
    EXPECT_EQ(current(), "");
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // Applying a state with no entries must not touch the bones, so the hip stays at 20, where the
    // animation left it.
    run(1);
    EXPECT_NEAR(sk->findBone("hip")->worldX(), 20, kEps);
    sk->setToSetupPose();
    // Resetting changes local values only, so worldX would still read 20 without this call.
    sk->updateWorldTransform();
    EXPECT_NEAR(sk->findBone("hip")->worldX(), 10, kEps);
    EXPECT_NEAR(sk->findBone("arm")->rotation, 0, kEps);
}

TEST_F(StateTest, ReplacedAnimationsPropertiesReturnToSetupWhenTheNewOneDoesNotKeyThem) {
    state->setAnimation(0, "move", false);
    run(1);
    state->setAnimation(0, "long", true);  // keys only the arm
    run(0.125f);
    // The replaced animation had brought x to 20 and scaleX to 4. No mix time is set, so both are
    // back at setup after a single step.
    EXPECT_NEAR(sk->findBone("hip")->x, 10, kEps);
    EXPECT_NEAR(sk->findBone("hip")->scaleX, 2, kEps);
}

TEST_F(StateTest, TimeScaleSlowsEveryTrack) {
    state->setTimeScale(0.5f);
    state->setAnimation(0, "short", false);
    state->addAnimation(0, "long", true, 0);
    run(0.5f);
    EXPECT_EQ(current(), "short");
    // Four steps of 0.125 at half speed add 0.25 to the track. The queue runs on the same slowed
    // time, so the 0.5 s entry takes a full second to give way.
    EXPECT_FLOAT_EQ(state->getCurrent(0)->trackTime, 0.25f);
    run(0.5f);
    EXPECT_EQ(current(), "long");
}

TEST_F(StateTest, HigherTracksOverwriteOnlyWhatTheyKey) {
    state->setAnimation(0, "move", false);
    state->setAnimation(1, "long", true);
    run(1);
    EXPECT_NEAR(sk->findBone("hip")->worldX(), 20, kEps);  // from track 0
    EXPECT_NEAR(sk->findBone("arm")->rotation, 30, kEps);  // track 1 wins over move's 90
    // A track index out of range is refused with null rather than creating tracks up to it.
    EXPECT_EQ(state->setAnimation(99, "move", false), nullptr);
}

// --- the node ---------------------------------------------------------------------------------

TEST_F(SkeletonTest, NodeDrawsRegionsAndMeshesWithSlotColourAndRotatedRegionUVs) {
    auto* node = SkeletonAnimation::create("rig38.json", "rig38.atlas", 1);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->typeName(), "SkeletonAnimation");
    RecordingRenderer r;
    node->draw(r, AffineTransform::identity());
    ASSERT_EQ(r.batches.size(), 1u);  // one page, one blend: one batch
    const Batch& b = r.batches[0];
    ASSERT_EQ(b.v.size(), 12u);  // box quad, mesh of four, turned quad
    // Two triangles for each of the three pieces: 3 x 6 = 18 indices.
    EXPECT_EQ(b.idx.size(), 18u);
    EXPECT_EQ(b.blend, BlendFunc::alpha());
    // The box's bottom-left corner through hip (turned 90, stretched 2).
    EXPECT_NEAR(b.v[0].pos.x, 14, kEps);
    // The corner is (-4, -4) in the hip's axes: stretched to (-8, -4), turned 90 degrees to (4,
    // -8), then moved by (10, 20) to (14, 12).
    EXPECT_NEAR(b.v[0].pos.y, 12, kEps);
    // The mesh slot is tinted red at half alpha.
    EXPECT_EQ(b.v[4].color, (Color4B{255, 0, 0, 128}));
    // The turned region: whitespace offsets and the 90-degree page layout.
    const Vertex* t = &b.v[8];
    // Vertices 0 and 2 are opposite corners, so checking them fixes the whole quad: 6 wide and 4
    // high.
    EXPECT_NEAR(t[0].pos.x, 97, kEps);
    EXPECT_NEAR(t[0].pos.y, 48, kEps);
    EXPECT_NEAR(t[2].pos.x, 103, kEps);
    EXPECT_NEAR(t[2].pos.y, 52, kEps);
    // The UVs span 0.25 across and 0.375 down while the quad is 6 by 4: the sides swap because the
    // region lies turned in the page.
    EXPECT_NEAR(t[0].uv.x, 0.25f, kEps);
    EXPECT_NEAR(t[0].uv.y, 0.875f, kEps);
    EXPECT_NEAR(t[2].uv.x, 0, kEps);
    EXPECT_NEAR(t[2].uv.y, 0.5f, kEps);
    // The pieces share one vertex list, so each piece's indices must be shifted by the vertices
    // before it and still stay below 12.
    for (uint16_t i : b.idx) EXPECT_LT(i, b.v.size());

    // A premultiplied page scales colours by alpha and blends with ONE; node opacity tints all.
    auto* pma = SkeletonAnimation::create("rig4.json", "rig4.atlas", 1);
    ASSERT_NE(pma, nullptr);
    pma->setOpacity(128);
    RecordingRenderer r2;
    pma->draw(r2, AffineTransform::identity());
    ASSERT_EQ(r2.batches.size(), 1u);
    EXPECT_EQ(r2.batches[0].blend, BlendFunc::premultiplied());
    // Slot alpha and node opacity are both 128 of 255, and 128 x 128 / 255 is about 64.
    // Premultiplying brings the full red down to 64 as well.
    EXPECT_EQ(r2.batches[0].v[4].color, (Color4B{64, 0, 0, 64}));
    // Same geometry from the compact 4.x atlas form.
    EXPECT_NEAR(r2.batches[0].v[8].uv.x, 0.25f, kEps);
    EXPECT_NEAR(r2.batches[0].v[8].pos.x, 97, kEps);
}

TEST_F(SkeletonTest, NodeUpdateAdvancesByDtTimesTimeScale) {
    auto* node = SkeletonAnimation::create("rig38.json", "rig38.atlas", 1);
    ASSERT_NE(node, nullptr);
    node->setTimeScale(0.5f);
    node->setAnimation(0, "move", false);
    // One second at half speed reaches 0.5 s of the animation, where the hip is midway between 10
    // and 20. The node poses and computes world transforms in this one call.
    node->update(1);
    EXPECT_NEAR(node->findBone("hip")->worldX(), 15, kEps);
    EXPECT_FLOAT_EQ(node->animationDuration("move"), 1);
    EXPECT_FLOAT_EQ(node->animationDuration("nope"), 0);
    node->setFlipX(true);
    // Flipping shows in world positions only once they are computed again; 15 then becomes -15.
    node->updateWorldTransform();
    EXPECT_NEAR(node->findBone("hip")->worldX(), -15, kEps);
    EXPECT_EQ(node->findBone("nope"), nullptr);
}

// --- bad input --------------------------------------------------------------------------------

TEST_F(SkeletonTest, MissingOrBrokenFilesGiveNullAndALogLineNamingThePlace) {
    EXPECT_EQ(SkeletonAnimation::create("absent.json", "rig38.atlas", 1), nullptr);
    EXPECT_TRUE(loggedWith("absent.json"));
    EXPECT_EQ(SkeletonAnimation::create("rig38.json", "absent.atlas", 1), nullptr);
    EXPECT_TRUE(loggedWith("absent.atlas"));

    // A broken skeleton and the words its log line must contain besides the file name.
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each text has its own kind of fault: JSON cut short, unknown bones, a word for a number,
    // 1e999 beyond the range of a double, and an array at the top. One mesh uses triangle index 7
    // with three vertices. The next is weighted and refers to bone 9 where there is one bone. The
    // draw order cases move a lone slot by 5 and list slot t before s.
    const Case cases[] = {
        {R"({"bones":[{"name":"root"}], )", "byte"},
        {R"({"bones":[{"name":"a","parent":"ghost"}]})", "bone \"a\""},
        {R"({"bones":[{"name":"a","x":"far"}]})", "\"x\""},
        {R"({"bones":[{"name":"a","x":1e999}]})", "1e999"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"b"}]})", "slot \"s\""},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":
            {"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,7],"vertices":[0,0,1,0,1,1]}}}}]})",
         "attachment \"m\""},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":
            {"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[1,9,0,0,1]}}}}]})",
         "attachment \"m\""},
        {R"({"bones":[{"name":"a"}],"animations":{"walk":{"bones":{"leg":{"rotate":[{"time":0}]}}}}})",
         "animation \"walk\""},
        {R"({"bones":[{"name":"a"}],"animations":{"walk":{"bones":{"a":{"rotate":[{"time":"soon"}]}}}}})",
         "animation \"walk\""},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"animations":{"walk":{"drawOrder":
            [{"offsets":[{"slot":"s","offset":5}]}]}}})", "draw order"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"},{"name":"t","bone":"a"}],"animations":{"w":
            {"drawOrder":[{"offsets":[{"slot":"t","offset":0},{"slot":"s","offset":0}]}]}}})", "slot order"},
        {R"([1,2,3])", "top level"},
    };
    for (const auto& c : cases) {
        // Cleared so that the count below belongs to this case alone: a broken file must give
        // exactly one line, not a chain of follow-up errors.
        logs.clear();
        EXPECT_EQ(parse(c.json), nullptr) << c.json;
        ASSERT_EQ(logs.size(), 1u) << c.json;
        EXPECT_TRUE(loggedWith("bad.json", c.mentions)) << logs[0];
    }

    logs.clear();
    EXPECT_EQ(Atlas::parse("page.png\nsize: 16,16\nr\n  xy: 1, x\n", "bad.atlas"), nullptr);
    EXPECT_TRUE(loggedWith("bad.atlas", "line 4"));

    // Cut off after a region's name: the region is dropped and the file named.
    logs.clear();
    auto cut = Atlas::parse("page.png\nsize: 16,16\nwhole\n  xy: 0, 0\n  size: 4, 4\ncut", "cut.atlas");
    ASSERT_NE(cut, nullptr);
    // The complete region before the cut must still be usable.
    EXPECT_NE(cut->findRegion("whole"), nullptr);
    EXPECT_EQ(cut->findRegion("cut"), nullptr);
    EXPECT_TRUE(loggedWith("cut.atlas", "\"cut\" has no size"));

    // Nothing in it at all: still an atlas, but one that says so.
    for (const char* text : {"", "\n\n", "page.png\nsize: 16,16\n"}) {
        // Without this, the message from the previous text would satisfy the check.
        logs.clear();
        EXPECT_NE(Atlas::parse(text, "empty.atlas"), nullptr);
        EXPECT_TRUE(loggedWith("empty.atlas", "no regions")) << ::testing::PrintToString(text);
    }
}

TEST_F(SkeletonTest, MissingAtlasPictureIsLoggedAndNotDrawn) {
    auto data = parse(R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","attachment":"ghost"}],
        "skins":[{"name":"default","attachments":{"s":{"ghost":{"width":4,"height":4}}}}]})");
    // A picture missing from the atlas is only logged; unlike broken JSON, it does not reject the
    // skeleton.
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(loggedWith("ghost", "not in the atlas"));
    auto* node = SkeletonAnimation::createWithData(data);
    ASSERT_NE(node, nullptr);
    RecordingRenderer r;
    node->draw(r, AffineTransform::identity());
    // The slot must add no batch at all, not even one without a texture.
    EXPECT_TRUE(r.batches.empty());
}
