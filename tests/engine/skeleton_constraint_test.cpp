// Constraints, deforms and the update order on hand-made rigs whose poses can be worked out on paper.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

using namespace ww;

namespace {

constexpr float kEps = 1e-3f;

struct ConstraintTest : ::testing::Test {
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths = files::searchPaths();
    void SetUp() override {
        files::setSearchPaths({std::string(WW_TEST_DATA_DIR) + "/skeleton"});
        setLogSink([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        SkeletonDataCache::get().removeAll();
        files::setSearchPaths(savedPaths);
    }
    std::shared_ptr<const SkeletonData> load(const std::string& stem) {
        return SkeletonDataCache::get().load(stem + ".json", stem + ".atlas", 1);
    }
    std::shared_ptr<const SkeletonData> parse(const std::string& text) {
        std::shared_ptr<Atlas> atlas = Atlas::load("rig38.atlas");
        return SkeletonData::parse(text, atlas, 1, "rig.json");
    }
    // Poses the skeleton at `time` of the animation, or the setup pose for an empty name.
    static void pose(Skeleton& sk, const char* anim = "", float time = 0) {
        sk.setToSetupPose();
        if (*anim) sk.data().findAnimation(anim)->apply(sk, time, false, true);
        sk.updateWorldTransform();
    }
};

void expectAt(const Bone& b, float x, float y, float rotation, float eps = kEps) {
    EXPECT_NEAR(b.worldX(), x, eps) << b.name();
    EXPECT_NEAR(b.worldY(), y, eps) << b.name();
    float dr = std::remainder(b.worldRotation() - rotation, 360.0f);
    EXPECT_NEAR(dr, 0, eps * 10) << b.name() << " turned " << b.worldRotation();
}

Vec2 tip(const Bone& b) { return b.localToWorld({b.data->length, 0}); }

// Two bones (100 long, the second at the end of the first) reaching for `goal`, with extra JSON
// for the ik constraint and the bones.
std::string chain(const std::string& ik, const std::string& upperExtra = "", const std::string& skeleton = "") {
    return R"({"skeleton":{"spine":"4.1.0")" + skeleton + R"(},"bones":[{"name":"root"},
        {"name":"upper","parent":"root","length":100)" + upperExtra + R"(},
        {"name":"lower","parent":"upper","x":100,"length":100},
        {"name":"goal","parent":"root","x":100,"y":100}],
        "ik":[{"name":"leg","bones":["upper","lower"],"target":"goal")" + ik + "}]}";
}

}  // namespace

// --- inverse kinematics -------------------------------------------------------------------------

TEST_F(ConstraintTest, TwoBoneIkReachesItsTargetBendingEitherWay) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        // Target (100, 100), both bones 100 long: a right angle at the knee.
        pose(sk);
        expectAt(*sk.findBone("upper"), 0, 0, 0);
        expectAt(*sk.findBone("lower"), 100, 0, 90);
        pose(sk, "bendBack");
        expectAt(*sk.findBone("upper"), 0, 0, 90);
        expectAt(*sk.findBone("lower"), 0, 100, 0);
        // Target (0, 100): the knee opens to 120 degrees and the thigh turns 30.
        pose(sk, "reach", 1);
        expectAt(*sk.findBone("upper"), 0, 0, 30);
        expectAt(*sk.findBone("lower"), 86.6025f, 50, 150);
        Vec2 end = tip(*sk.findBone("lower"));
        EXPECT_NEAR(end.x, 0, kEps);
        EXPECT_NEAR(end.y, 100, kEps);
        // One-bone IK aims from (-50, 0) at the same target, after the chain (its order is later).
        expectAt(*sk.findBone("eye"), -50, 0, 63.4349f);
    }
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ConstraintTest, TwoBoneIkEdgeCases) {
    struct Case {
        const char* name;
        std::string json;
        float goalX, goalY;  // moved here before solving
        float upper, lowerWorld;  // expected world rotations
        Vec2 end;
    };
    const Case cases[] = {
        // Out of reach: the chain points straight at the target.
        {"far", chain(""), 300, 0, 0, 0, {200, 0}},
        {"far up", chain(""), 0, 400, 90, 90, {0, 200}},
        // Stretch scales the thigh so the chain gets there.
        {"stretch", chain(R"(,"stretch":true)"), 300, 0, 0, 0, {300, 0}},
        // Half the mix: each bone turns half of the way from its pose to the solution.
        {"mix", chain(R"(,"mix":0.5)"), 100, 100, 0, 45, {100 + 70.7107f, 70.7107f}},
        // A mirrored skeleton solves the mirrored problem, bending the mirrored way.
        {"mirrored", chain(""), -100, 100, 180, 90, {-100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(c.json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        if (std::string(c.name) == "mirrored") sk.scaleX = -1;
        Bone* goal = sk.findBone("goal");
        goal->x = sk.scaleX * c.goalX;
        goal->y = c.goalY;
        sk.updateWorldTransform();
        EXPECT_NEAR(std::remainder(sk.findBone("upper")->worldRotation() - c.upper, 360.0f), 0, 1e-2);
        EXPECT_NEAR(std::remainder(sk.findBone("lower")->worldRotation() - c.lowerWorld, 360.0f), 0, 1e-2);
        Vec2 end = tip(*sk.findBone("lower"));
        EXPECT_NEAR(end.x, c.end.x, 1e-2);
        EXPECT_NEAR(end.y, c.end.y, 1e-2);
    }
}

TEST_F(ConstraintTest, TwoBoneIkUnderAStretchedOrShearedParentStillReaches) {
    // The thigh's own non-uniform scale (and a shear) make the reach an ellipse rather than a circle.
    for (const char* extra : {R"(,"scaleY":2)", R"(,"scaleX":1.3,"scaleY":0.6)", R"(,"shearY":20)"}) {
        SCOPED_TRACE(extra);
        auto data = parse(chain("", extra));
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        for (Vec2 g : {Vec2{100, 100}, Vec2{60, -120}, Vec2{-90, 40}}) {
            sk.findBone("goal")->x = g.x;
            sk.findBone("goal")->y = g.y;
            sk.updateWorldTransform();
            Vec2 end = tip(*sk.findBone("lower"));
            EXPECT_NEAR(end.x, g.x, 0.05) << g.x << "," << g.y;
            EXPECT_NEAR(end.y, g.y, 0.05) << g.x << "," << g.y;
        }
    }
}

TEST_F(ConstraintTest, OneBoneIkStretchesCompressesAndSoftensTwoBone) {
    auto data = parse(R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","length":50},
        {"name":"hand","parent":"root","x":30,"y":40}],
        "ik":[{"name":"s","bones":["arm"],"target":"hand","stretch":true,"uniform":true},
              {"name":"c","order":1,"bones":["arm"],"target":"hand","compress":true}]})");
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    Bone* arm = sk.findBone("arm");
    Bone* hand = sk.findBone("hand");
    // Exactly at reach: turned, not scaled.
    sk.updateWorldTransform();
    EXPECT_NEAR(arm->worldRotation(), 53.1301f, 1e-3);
    EXPECT_NEAR(arm->worldScaleX(), 1, kEps);
    // Twice as far: stretched twice, uniformly.
    hand->x = 60;
    hand->y = 80;
    sk.updateWorldTransform();
    EXPECT_NEAR(arm->worldScaleX(), 2, kEps);
    EXPECT_NEAR(arm->worldScaleY(), 2, kEps);
    // Closer: compressed along its length only (the second constraint).
    hand->x = 15;
    hand->y = 20;
    sk.updateWorldTransform();
    EXPECT_NEAR(arm->worldScaleX(), 0.5f, kEps);
    EXPECT_NEAR(arm->worldScaleY(), 1, kEps);
    EXPECT_NEAR(tip(*arm).x, 15, kEps);

    // Softness: a target just at full reach (200) leaves the knee bent, at most `softness` short.
    auto soft = parse(chain(R"(,"softness":20)"));
    ASSERT_NE(soft, nullptr);
    Skeleton s2(soft);
    s2.findBone("goal")->x = 200;
    s2.findBone("goal")->y = 0;
    s2.updateWorldTransform();
    // Eased distance: 200 - 20 * (1 - q)^2 with q = (200 - 180) / 40.
    EXPECT_NEAR(tip(*s2.findBone("lower")).x, 195, 1e-2);
    s2.findBone("goal")->x = 240;
    s2.updateWorldTransform();
    EXPECT_NEAR(tip(*s2.findBone("lower")).x, 200, 1e-2);
}

TEST_F(ConstraintTest, ChainIkAtMixZeroLeavesThePoseAsAnimated) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        // Solved first, so the knee is bent; then "relax" turns the mix to 0 and the shin by 20:
        // both bones are where the pose puts them, not where the last solve left them.
        pose(sk);
        expectAt(*sk.findBone("lower"), 100, 0, 90);
        pose(sk, "relax");
        expectAt(*sk.findBone("upper"), 0, 0, 0);
        expectAt(*sk.findBone("lower"), 100, 0, 20);
        Vec2 end = tip(*sk.findBone("lower"));
        EXPECT_NEAR(end.x, 100 + 93.9693f, kEps);
        EXPECT_NEAR(end.y, 34.2020f, kEps);
    }
}

TEST_F(ConstraintTest, IkStretchAfterSoftnessAndOnlyUnderAnEvenlyScaledParent) {
    struct Case {
        const char* name;
        std::string json;
        Vec2 goal;
        Vec2 end;  // where the chain's end lands
        float upperScale;  // the thigh's world scale along its length
    };
    const Case cases[] = {
        // Softness 20 eases the last 20 of the 200 reach; the softened distance never passes full
        // reach, so stretch has nothing to add.
        {"soft, far", chain(R"(,"softness":20,"stretch":true)"), {240, 0}, {200, 0}, 1},
        // 190 away: 10 into the soft band, eased to 200 - 20 * (1 - 10/40)^2 = 188.75.
        {"soft, near", chain(R"(,"softness":20,"stretch":true)"), {190, 0}, {188.75f, 0}, 1},
        // An evenly scaled thigh (2 x 2: reach 200 + 200) stretches to 500: by 1.25.
        {"even parent", chain(R"(,"stretch":true)", R"(,"scaleX":2,"scaleY":2)"), {500, 0}, {500, 0}, 2.5f},
        // Scaled 1 x 2 it does not stretch: the chain points at the target as far as it reaches,
        // at most |(100 + 100 c, 200 s)| = 230.94, with c = 1/3.
        {"uneven parent", chain(R"(,"stretch":true)", R"(,"scaleY":2)"), {300, 0}, {230.94f, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(c.json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        sk.findBone("goal")->x = c.goal.x;
        sk.findBone("goal")->y = c.goal.y;
        sk.updateWorldTransform();
        Vec2 end = tip(*sk.findBone("lower"));
        EXPECT_NEAR(end.x, c.end.x, 0.05);
        EXPECT_NEAR(end.y, c.end.y, 0.05);
        EXPECT_NEAR(sk.findBone("upper")->worldScaleX(), c.upperScale, 1e-3);
    }
}

// --- transform constraints ----------------------------------------------------------------------

TEST_F(ConstraintTest, TransformConstraintCopiesHalfTheTargetsRotation) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        pose(sk);
        expectAt(*sk.findBone("dst"), 300, 0, 30);  // halfway from 0 to the source's 60
        EXPECT_NEAR(sk.findBone("dst")->worldScaleX(), 1, kEps);
    }
}

TEST_F(ConstraintTest, TransformConstraintForms) {
    // Target: at (10, 20), turned 90, scaled 2 x 3. Bone: at (100, 0), turned 30.
    auto rig = [](const std::string& c) {
        return R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},
            {"name":"t","parent":"root","x":10,"y":20,"rotation":90,"scaleX":2,"scaleY":3},
            {"name":"b","parent":"root","x":100,"rotation":30}],
            "transform":[{"name":"c","bones":["b"],"target":"t")" + c + "}]}";
    };
    struct Case {
        const char* name;
        std::string json;
        float x, y, rotation, scaleX, scaleY;
    };
    const Case cases[] = {
        {"world absolute", rig(""), 10, 20, 90, 2, 3},
        {"world, half each", rig(R"(,"mixRotate":0.5,"mixX":0.5,"mixScaleX":0.5,"mixShearY":0)"), 55, 10, 60, 1.5f, 2},
        {"world offsets", rig(R"(,"rotation":10,"x":5,"scaleX":1,"mixShearY":0)"), 10, 30, 100, 3, 3},
        {"world relative", rig(R"(,"relative":true,"mixShearY":0)"), 110, 20, 120, 2, 3},
        {"local absolute", rig(R"(,"local":true,"mixRotate":0.5,"mixX":0,"mixScaleX":0,"mixShearY":0)"), 100, 0, 60, 1, 1},
        {"local relative", rig(R"(,"local":true,"relative":true,"mixX":0,"mixScaleX":0.5,"mixShearY":0)"), 100, 0, 120,
         1.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(c.json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        Bone* b = sk.findBone("b");
        expectAt(*b, c.x, c.y, c.rotation);
        EXPECT_NEAR(b->worldScaleX(), c.scaleX, kEps);
        EXPECT_NEAR(b->worldScaleY(), c.scaleY, kEps);
    }
}

TEST_F(ConstraintTest, ShearMixCopiesTheAngleBetweenTheAxes) {
    auto data = parse(R"({"bones":[{"name":"root"},{"name":"t","parent":"root","shearY":40},
        {"name":"b","parent":"root","rotation":20}],
        "transform":[{"name":"c","bones":["b"],"target":"t","rotateMix":0,"translateMix":0,"scaleMix":0,
        "shearMix":0.5}]})");
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    const Bone& b = *sk.findBone("b");
    float yAngle = std::atan2(b.d, b.b) * 180 / kPi;
    EXPECT_NEAR(b.worldRotation(), 20, kEps);
    EXPECT_NEAR(yAngle - b.worldRotation(), 90 + 20, 1e-2);  // half of the target's 40
}

// --- paths --------------------------------------------------------------------------------------

TEST_F(ConstraintTest, BonesSpacedAlongAStraightAndACircularPath) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        pose(sk);
        // The line runs along y = -200 from x = 0: bones 50 long, 10 apart, the first at 20.
        expectAt(*sk.findBone("p1"), 20, -200, 0);
        expectAt(*sk.findBone("p2"), 80, -200, 0);
        expectAt(*sk.findBone("p3"), 140, -200, 0);
        // The ring of radius 100 around (0, 300), four quarter curves: a bone every 78.54 (an eighth
        // of the true circumference), along the tangent. A quarter measures 156.09 in the four chords
        // the editor measures whole curves in, so the second bone sits 0.503 of the way along the
        // first quarter (on its ten-chord measure) and the third 1.0 into the second quarter.
        expectAt(*sk.findBone("r1"), 100, 300, 90, 1e-2f);
        expectAt(*sk.findBone("r2"), 70.3585f, 371.0611f, 135.2829f, 1e-2f);
        expectAt(*sk.findBone("r3"), -1.0103f, 399.995f, 180.5671f, 1e-2f);
    }
}

TEST_F(ConstraintTest, PathModes) {
    // A straight path up the y axis from (0, 0) to (0, 300), open or closed, with three bones 50 long.
    auto rig = [](const std::string& c, const std::string& path = "") {
        return R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},
            {"name":"a","parent":"root","length":50},{"name":"b","parent":"root","length":50},
            {"name":"c","parent":"root","length":50}],
            "slots":[{"name":"rail","bone":"root","attachment":"line"}],
            "skins":[{"name":"default","attachments":{"rail":{"line":{"type":"path","vertexCount":6,
            "lengths":[300,0],"vertices":[0,-100,0,0,0,100,0,200,0,300,0,400])" + path + R"(}}}}],
            "path":[{"name":"p","bones":["a","b","c"],"target":"rail")" + c + "}]}";
    };
    struct Case {
        const char* name;
        std::string json;
        float ya, yb, yc, rotation;
    };
    const Case cases[] = {
        {"percent position, length spacing", rig(R"(,"position":0.1,"spacing":5)"), 30, 85, 140, 90},
        {"fixed spacing", rig(R"(,"positionMode":"fixed","position":10,"spacingMode":"fixed","spacing":100)"), 10, 110,
         210, 90},
        {"percent spacing", rig(R"(,"spacingMode":"percent","spacing":0.25)"), 0, 75, 150, 90},
        {"proportional", rig(R"(,"spacingMode":"proportional","spacing":0.25)"), 0, 75, 150, 90},
        // Past the end of an open path the bones go on in the same direction.
        {"past the end", rig(R"(,"positionMode":"fixed","position":250,"spacingMode":"fixed","spacing":50)"), 250, 300,
         350, 90},
        {"offset rotation", rig(R"(,"rotation":-90)"), 0, 50, 100, 0},
        {"half the mix", rig(R"(,"position":0.5,"mixX":0.5,"mixRotate":0.5)"), 75, 100, 125, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(c.json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        EXPECT_NEAR(sk.findBone("a")->worldY(), c.ya, 1e-2);
        EXPECT_NEAR(sk.findBone("b")->worldY(), c.yb, 1e-2);
        EXPECT_NEAR(sk.findBone("c")->worldY(), c.yc, 1e-2);
        EXPECT_NEAR(sk.findBone("c")->worldRotation(), c.rotation, 1e-2);
    }

    // A closed path wraps positions around; chain scale stretches each bone to reach the next.
    // Closed, this one runs up to (0, 300) and straight back down: 600 long.
    auto closed = parse(R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},
        {"name":"a","parent":"root","length":50},{"name":"b","parent":"root","length":50},
        {"name":"c","parent":"root","length":50}],
        "slots":[{"name":"rail","bone":"root","attachment":"loop"}],
        "skins":[{"name":"default","attachments":{"rail":{"loop":{"type":"path","vertexCount":6,"closed":true,
        "vertices":[0,100,0,0,0,100,0,200,0,300,0,200]}}}}],
        "path":[{"name":"p","bones":["a","b","c"],"target":"rail","positionMode":"fixed","position":-50,
        "spacingMode":"fixed","spacing":60,"rotateMode":"chainScale"}]})");
    ASSERT_NE(closed, nullptr);
    Skeleton sk(closed);
    const Bone& a = *sk.findBone("a");
    const Bone& b = *sk.findBone("b");
    EXPECT_NEAR(a.worldY(), 50, 1e-2);  // -50 wraps to 550: on the way back down
    EXPECT_NEAR(b.worldY(), 10, 1e-2);  // 610 wraps to 10: on the way up again
    EXPECT_NEAR(sk.findBone("c")->worldY(), 70, 1e-2);
    EXPECT_NEAR(a.worldRotation(), -90, 1e-2);  // toward the next bone, 40 below
    EXPECT_NEAR(a.worldScaleX(), 0.8f, 1e-3);  // stretched to reach it: 40 for a bone 50 long
    EXPECT_NEAR(b.worldRotation(), 90, 1e-2);
    EXPECT_NEAR(b.worldScaleX(), 1.2f, 1e-3);
}

TEST_F(ConstraintTest, ChainModeHangsEachBoneFromThePreviousOnesTip) {
    // Straight up the y axis, bones 50 long placed 100 apart: each turns toward the next place on
    // the path and the next one starts where its tip ends, not at its own place.
    auto rig = [](const std::string& c) {
        return R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},
            {"name":"a","parent":"root","length":50},{"name":"b","parent":"root","length":50},
            {"name":"c","parent":"root","length":50}],
            "slots":[{"name":"rail","bone":"root","attachment":"line"}],
            "skins":[{"name":"default","attachments":{"rail":{"line":{"type":"path","vertexCount":6,
            "vertices":[0,-100,0,0,0,100,0,200,0,300,0,400]}}}}],
            "path":[{"name":"p","bones":["a","b","c"],"target":"rail","positionMode":"fixed",
            "spacingMode":"fixed","spacing":100)" + c + "}]}";
    };
    struct Case {
        const char* name;
        std::string json;
        float yb, yc, rotation;
    };
    const Case cases[] = {
        {"chain", rig(R"(,"rotateMode":"chain")"), 50, 100, 90},
        // Half the turn: the start moves half of the way from the place to the tip, 100 + (50 - 100) / 2,
        // then 200 + (50 - 125) / 2.
        {"chain, half the mix", rig(R"(,"rotateMode":"chain","mixRotate":0.5)"), 75, 162.5f, 45},
        // An offset rotation, chain scale and tangents keep the places on the path.
        {"chain with an offset", rig(R"(,"rotateMode":"chain","rotation":10)"), 100, 200, 100},
        {"chain scale", rig(R"(,"rotateMode":"chainScale")"), 100, 200, 90},
        {"tangent", rig(""), 100, 200, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(c.json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        EXPECT_NEAR(sk.findBone("a")->worldY(), 0, 1e-2);
        EXPECT_NEAR(sk.findBone("b")->worldY(), c.yb, 1e-2);
        EXPECT_NEAR(sk.findBone("c")->worldY(), c.yc, 1e-2);
        EXPECT_NEAR(sk.findBone("c")->worldX(), 0, 1e-2);
        EXPECT_NEAR(sk.findBone("b")->worldRotation(), c.rotation, 1e-2);
    }
}

TEST_F(ConstraintTest, PathWithoutConstantSpeedUsesTheStoredLengths) {
    // One curve from (0, 0) to (300, 0) with both handles near the start: the curve's speed varies.
    std::string json = R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},{"name":"a","parent":"root"}],
        "slots":[{"name":"rail","bone":"root","attachment":"line"}],
        "skins":[{"name":"default","attachments":{"rail":{"line":{"type":"path","vertexCount":6,
        "constantSpeed":false,"lengths":[300,0],"vertices":[0,0,0,0,10,0,20,0,300,0,300,0]}}}}],
        "path":[{"name":"p","bones":["a"],"target":"rail","position":0.5}]})";
    auto data = parse(json);
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    // Halfway in curve time, not in length: x(0.5) = 3/8*10 + 3/8*20 + 1/8*300.
    EXPECT_NEAR(sk.findBone("a")->worldX(), 48.75f, 1e-2);
    std::string constant = json;
    constant.replace(constant.find("\"constantSpeed\":false,"), 22, "");
    auto data2 = parse(constant);
    ASSERT_NE(data2, nullptr);
    Skeleton sk2(data2);
    // By length instead; measured in ten straight pieces, as the editor measures, so only near 150
    // on a curve this uneven.
    EXPECT_NEAR(sk2.findBone("a")->worldX(), 150, 1.5);
}

// --- update order, timelines and deforms ---------------------------------------------------------

TEST_F(ConstraintTest, ConstraintsRunInTheFilesOrderAndChildrenFollowTheBonesTheyMove) {
    // "follow" copies the rotation of "arm", which IK turns toward "goal". The hand rides on the arm.
    auto rig = [](int ikOrder, int copyOrder) {
        return R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","length":10},
            {"name":"hand","parent":"arm","x":10},{"name":"goal","parent":"root","y":50},
            {"name":"follow","parent":"root","x":-20}],
            "ik":[{"name":"aim","order":)" + std::to_string(ikOrder) + R"(,"bones":["arm"],"target":"goal"}],
            "transform":[{"name":"copy","order":)" + std::to_string(copyOrder) + R"(,"bones":["follow"],
            "target":"arm","translateMix":0,"scaleMix":0,"shearMix":0}]})";
    };
    auto after = parse(rig(0, 1));
    ASSERT_NE(after, nullptr);
    Skeleton sk(after);
    expectAt(*sk.findBone("arm"), 0, 0, 90);
    expectAt(*sk.findBone("hand"), 0, 10, 90);  // posed again after the arm turned
    expectAt(*sk.findBone("follow"), -20, 0, 90);  // sees the turned arm
    auto before = parse(rig(1, 0));
    ASSERT_NE(before, nullptr);
    Skeleton sk2(before);
    expectAt(*sk2.findBone("follow"), -20, 0, 0);  // copied before IK turned it
    expectAt(*sk2.findBone("arm"), 0, 0, 90);
}

TEST_F(ConstraintTest, ABoneAConstraintMovedKeepsItWhenPosedAgainIn4xOnly) {
    // "turn" (order 0) copies the 90 of "aim" onto the child's world rotation; "lean" (order 1) then
    // turns the parent to 30, so the child is posed again after it. 4.x poses it from the applied
    // values "turn" left (90 on a parent at 0), 3.8 from its own pose (0).
    for (const char* version : {"3.8.99", "4.1.0"}) {
        SCOPED_TRACE(version);
        auto data = parse(std::string(R"({"skeleton":{"spine":")") + version + R"("},"bones":[{"name":"root"},
            {"name":"parent","parent":"root","length":100},{"name":"child","parent":"parent","x":100},
            {"name":"aim","parent":"root","rotation":90},{"name":"tilt","parent":"root","rotation":30}],
            "transform":[
              {"name":"turn","order":0,"bones":["child"],"target":"aim","translateMix":0,"scaleMix":0,"shearMix":0,
               "mixX":0,"mixScaleX":0,"mixShearY":0},
              {"name":"lean","order":1,"bones":["parent"],"target":"tilt","translateMix":0,"scaleMix":0,"shearMix":0,
               "mixX":0,"mixScaleX":0,"mixShearY":0}]})");
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        for (int frame = 0; frame < 2; ++frame) {  // and the same again on the next frame
            pose(sk);
            expectAt(*sk.findBone("parent"), 0, 0, 30);
            expectAt(*sk.findBone("child"), 86.6025f, 50, version[0] == '4' ? 120 : 30);
        }
    }
}

TEST_F(ConstraintTest, ConstraintTimelinesKeyMixesAndPositions) {
    for (const char* version : {"3.8.99", "4.1.0"}) {
        SCOPED_TRACE(version);
        bool v4 = version[0] == '4';
        std::string json = std::string(R"({"skeleton":{"spine":")") + version + R"("},
            "bones":[{"name":"root"},{"name":"t","parent":"root","rotation":80},{"name":"b","parent":"root"},
            {"name":"goal","parent":"root","y":10},{"name":"arm","parent":"root","length":10},
            {"name":"p","parent":"root"}],
            "slots":[{"name":"rail","bone":"root","attachment":"line"}],
            "skins":[{"name":"default","attachments":{"rail":{"line":{"type":"path","vertexCount":6,
            "lengths":[100,0],"vertices":[0,0,0,0,30,0,70,0,100,0,100,0]}}}}],
            "ik":[{"name":"aim","bones":["arm"],"target":"goal"}],
            "transform":[{"name":"copy","bones":["b"],"target":"t"}],
            "path":[{"name":"slide","bones":["p"],"target":"rail","positionMode":"fixed"}],
            "animations":{"a":{"ik":{"aim":[{"mix":1},{"time":1,"mix":0}]},
            "transform":{"copy":[)" + (v4 ? R"({"mixRotate":0},{"time":1,"mixRotate":1})" : R"({"rotateMix":0},{"time":1,"rotateMix":1})") + R"(]},
            "path":{"slide":{"position":[)" + (v4 ? R"({"value":0},{"time":1,"value":80})" : R"({"position":0},{"time":1,"position":80})") + R"(]}}}}})";
        auto data = parse(json);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        pose(sk, "a", 0.5f);
        expectAt(*sk.findBone("arm"), 0, 0, 45);  // IK at half mix: half of 90
        expectAt(*sk.findBone("b"), 0, 0, 40);  // half of the target's 80
        EXPECT_NEAR(sk.findBone("p")->worldX(), 40, 1e-2);
        EXPECT_NEAR(sk.findBone("p")->worldY(), 0, 1e-2);
        sk.setToSetupPose();  // setup values come back with the setup pose
        EXPECT_FLOAT_EQ(sk.ikConstraints[0].mix, 1);
        EXPECT_FLOAT_EQ(sk.pathConstraints[0].position, 0);
    }
}

TEST_F(ConstraintTest, DeformedMeshesMoveTheirVertices) {
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        auto data = load(stem);
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        std::vector<float> v;
        pose(sk, "bulge", 0.5f);
        // Unweighted square 10 x 10: the third corner has moved half of its 10 to the right.
        ASSERT_EQ(sk.computeWorldVertices(data->findSlot("sheet"), v), 4);
        EXPECT_EQ(v, (std::vector<float>{0, 0, 10, 0, 15, 10, 0, 10}));
        // Weighted: the first vertex's influence moved 5 along the thigh's y; the others as set up.
        ASSERT_EQ(sk.computeWorldVertices(data->findSlot("soft"), v), 3);
        const float soft[] = {0, 5, 100, 0, 90, 10};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[size_t(i)], soft[i], kEps) << i;
        // Before the first key on the first track, and after the setup pose, no deform remains.
        sk.setToSetupPose();
        EXPECT_TRUE(sk.slots[size_t(data->findSlot("sheet"))].deform.empty());
    }
}

TEST_F(ConstraintTest, DeformBelongsToItsMeshAndLinkedMeshesMayShareIt) {
    auto data = parse(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "slots":[{"name":"s","bone":"root","attachment":"m"}],
        "skins":[{"name":"default","attachments":{"s":{
          "m":{"type":"mesh","path":"box","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[0,0,10,0,10,10]},
          "shared":{"type":"linkedmesh","path":"box","parent":"m"},
          "own":{"type":"linkedmesh","path":"box","parent":"m","deform":false}}}}],
        "animations":{"d":{"deform":{"default":{"s":{"m":[{"vertices":[1,2]}]}}}}}})");
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    std::vector<float> v;
    int s = data->findSlot("s");
    for (const char* key : {"m", "shared", "own"}) {
        SCOPED_TRACE(key);
        sk.setAttachment(s, key);
        data->findAnimation("d")->apply(sk, 0, false, true);
        sk.updateWorldTransform();
        sk.computeWorldVertices(s, v);
        bool moved = std::string(key) != "own";
        EXPECT_EQ(v[0], moved ? 1 : 0);
        EXPECT_EQ(v[1], moved ? 2 : 0);
    }
    // Showing another mesh drops the deform; coming back it is keyed again, not remembered.
    sk.setAttachment(s, "m");
    data->findAnimation("d")->apply(sk, 0, false, true);
    sk.setAttachment(s, "own");
    EXPECT_TRUE(sk.slots[size_t(s)].deform.empty());
}

TEST_F(ConstraintTest, AppliedValuesRecoveredFromAWorldTransformGiveItBack) {
    // What constraints rely on to read a bone another constraint moved.
    auto data = parse(R"({"bones":[{"name":"root","rotation":15,"scaleX":1.5},
        {"name":"p","parent":"root","x":5,"rotation":-30,"scaleX":0.7,"scaleY":1.8,"shearY":10},
        {"name":"n","parent":"p","x":10},{"name":"t","parent":"p","transform":"onlyTranslation"},
        {"name":"r","parent":"p","transform":"noRotationOrReflection"}]})");
    ASSERT_NE(data, nullptr);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    Skeleton sk(data);
    for (const char* name : {"n", "t", "r"}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 20; ++i) {
            Bone& b = *sk.findBone(name);
            b.x = u(rng) * 20;
            b.y = u(rng) * 20;
            b.rotation = u(rng) * 180;
            b.scaleX = 0.5f + std::fabs(u(rng));
            b.scaleY = u(rng) < 0 ? -1.2f : 0.8f;
            b.shearY = u(rng) * 30;
            sk.scaleX = u(rng) < 0 ? -1.0f : 1.0f;
            sk.updateWorldTransform();
            const float w[6] = {b.a, b.b, b.c, b.d, b.worldXValue, b.worldYValue};
            b.updateAppliedTransform(sk);
            b.updateWorldTransform(sk);
            const float again[6] = {b.a, b.b, b.c, b.d, b.worldXValue, b.worldYValue};
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(again[k], w[k], 1e-3) << k;
        }
    }
}

TEST_F(ConstraintTest, PhysicsLeavesABoneAtRestAsPosedAndSwingsAMovedOne) {
    auto data = parse(R"({"skeleton":{"spine":"4.2.09"},"bones":[{"name":"root"},
        {"name":"ear","parent":"root","length":20}],
        "physics":[{"name":"floppy","bone":"ear","x":1,"rotate":1}]})");
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    for (int i = 0; i < 30; ++i) {
        sk.update(1.0f / 60);
        sk.updateWorldTransform();
    }
    expectAt(*sk.findBone("ear"), 0, 0, 0);
    // The head jumps sideways: the ear lags behind, then settles back where it is posed.
    sk.findBone("root")->x = 10;
    sk.update(1.0f / 60);
    sk.updateWorldTransform();
    EXPECT_LT(sk.findBone("ear")->worldX(), 9);
    for (int i = 0; i < 600; ++i) {
        sk.update(1.0f / 60);
        sk.updateWorldTransform();
    }
    expectAt(*sk.findBone("ear"), 10, 0, 0, 1e-2f);
}

namespace {
// A 4.2 skeleton with one bone "ear" (50 long) under "root" and one physics constraint "floppy" on it.
std::string physicsRig(const std::string& constraint, const std::string& skeleton = "",
                       const std::string& animations = "") {
    return R"({"skeleton":{"spine":"4.2.09")" + skeleton + R"(},"bones":[{"name":"root"},
        {"name":"ear","parent":"root","length":50}],
        "physics":[{"name":"floppy","bone":"ear","fps":64)" + constraint + "}]" +
           (animations.empty() ? "" : R"(,"animations":)" + animations) + "}";
}
void step(Skeleton& sk, float dt) {
    sk.update(dt);
    sk.updateWorldTransform();
}
}  // namespace

TEST_F(ConstraintTest, PhysicsLagsOnTheFirstMoveFromTheSetupPose) {
    // The skeleton starts at rest in its setup pose; the head then jumps 10 to the right. fps 64 and
    // updates of 1/64 or 1/128 keep the clock exact.
    struct Case {
        const char* name;
        std::string constraint;
        float dt;
        float x;  // where the ear is shown
    };
    const Case cases[] = {
        // Less than a step: only inertia, applied at once. All of it keeps the ear where it was.
        {"full inertia", R"(,"x":1,"inertia":1)", 1.0f / 128, 0},
        {"half inertia", R"(,"x":1,"inertia":0.5)", 1.0f / 128, 5},
        // The drag is limited to 640 per second: 5 in 1/128 s.
        {"limited", R"(,"x":1,"inertia":1,"limit":640)", 1.0f / 128, 5},
        // One step: the spring (strength 100, mass 1) pulls the offset -10 at 10 * 100 / 64 per second
        // for 1/64 s: -10 + 15.625 / 64. Damping 1 loses nothing.
        {"one step", R"(,"x":1,"inertia":1,"damping":1)", 1.0f / 64, 10 - 9.755859f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(physicsRig(c.constraint));
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        sk.findBone("root")->x = 10;
        step(sk, c.dt);
        EXPECT_NEAR(sk.findBone("ear")->worldX(), c.x, 1e-3);
    }

    // Free to turn, the ear's tip stays behind instead: lifted by 10, the ear turns to point at
    // where its tip was, down by atan(10 / 50) = 11.31 degrees.
    auto data = parse(physicsRig(R"(,"rotate":1,"inertia":1)"));
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    sk.findBone("root")->y = 10;
    step(sk, 1.0f / 128);
    EXPECT_NEAR(sk.findBone("ear")->worldRotation(), -11.3099f, 1e-3);
    EXPECT_NEAR(tip(*sk.findBone("ear")).x, 49.0290f, 1e-3);  // 50 cos 11.31
    EXPECT_NEAR(tip(*sk.findBone("ear")).y, 0.1942f, 1e-3);  // 10 - 50 sin 11.31
}

TEST_F(ConstraintTest, PhysicsGravityAndWindScaleWithTheReferenceScale) {
    // No spring, no damping: the ear falls freely. Each 1/64 s step adds gravity * referenceScale / 64
    // to the speed before moving, so after n steps it has fallen g * f * n (n + 1) / 2 / 64^2.
    struct Case {
        const char* name;
        std::string constraint, skeleton;
        float x, y;  // after one second
    };
    const float fall = 64 * 65 / 2.0f / 4096;  // n (n + 1) / 2 / 64^2 for n = 64
    const Case cases[] = {
        {"gravity", R"(,"y":1,"gravity":10)", "", 0, -1000 * fall},
        {"reference scale 50", R"(,"y":1,"gravity":10)", R"(,"referenceScale":50)", 0, -500 * fall},
        {"wind", R"(,"x":1,"wind":-3)", "", -300 * fall, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = parse(physicsRig(c.constraint + R"(,"strength":0,"damping":1)", c.skeleton));
        ASSERT_NE(data, nullptr);
        Skeleton sk(data);
        for (int i = 0; i < 64; ++i) step(sk, 1.0f / 64);
        EXPECT_NEAR(sk.findBone("ear")->worldX(), c.x, 1e-2);
        EXPECT_NEAR(sk.findBone("ear")->worldY(), c.y, 1e-2);
    }

    // A bone free to turn, pointing sideways, swings down under gravity and settles hanging.
    auto data = parse(physicsRig(R"(,"rotate":1,"gravity":50,"strength":0)"));
    ASSERT_NE(data, nullptr);
    Skeleton sk(data);
    step(sk, 1.0f / 64);
    EXPECT_LT(sk.findBone("ear")->worldRotation(), 0);
    for (int i = 0; i < 64 * 20; ++i) step(sk, 1.0f / 64);
    EXPECT_NEAR(sk.findBone("ear")->worldRotation(), -90, 0.5);
    EXPECT_NEAR(tip(*sk.findBone("ear")).y, -50, 0.1);
}

TEST_F(ConstraintTest, PhysicsResetKeysRestartTheSimulationWhenPassed) {
    // The head jumps and the ear lags; a reset key at 0.5 (for this constraint, or for all with an
    // empty name) puts it back where it is posed once the animation passes it.
    for (const char* name : {"floppy", ""}) {
        SCOPED_TRACE(name);
        auto data = parse(physicsRig(R"(,"x":1,"inertia":1,"damping":1)", "",
                                     std::string(R"({"calm":{"physics":{")") + name +
                                         R"(":{"reset":[{"time":0.5}]}}}})"));
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->findAnimation("calm")->duration, 0.5f);
        Skeleton sk(data);
        AnimationState state(data);
        state.setAnimation(0, "calm", false);
        sk.findBone("root")->x = 10;
        auto frame = [&](float dt) {
            state.update(dt);
            state.apply(sk);
            step(sk, dt);
        };
        frame(1.0f / 128);
        EXPECT_NEAR(sk.findBone("ear")->worldX(), 0, 1e-3);  // lagging; the key is still ahead
        frame(0.25f);
        EXPECT_LT(sk.findBone("ear")->worldX(), 9.9f);
        frame(0.25f);  // passes 0.5: starts again from rest where the ear is posed
        EXPECT_NEAR(sk.findBone("ear")->worldX(), 10, 1e-3);
        sk.findBone("root")->x = 20;  // and lags again from there
        frame(1.0f / 128);
        EXPECT_LT(sk.findBone("ear")->worldX(), 19);
    }
}

TEST_F(ConstraintTest, BrokenConstraintsAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"bones":[{"name":"a"},{"name":"b"}],"ik":[{"name":"k","bones":["a","b"],"target":"a"}]})", "ik constraint \"k\""},
        {R"({"bones":[{"name":"a"},{"name":"b","parent":"a"},{"name":"c"}],"ik":[{"name":"k","bones":["a","c"],"target":"b"}]})",
         "not a child"},
        {R"({"bones":[{"name":"a"}],"ik":[{"name":"k","bones":[],"target":"a"}]})", "bones"},
        {R"({"bones":[{"name":"a"}],"transform":[{"name":"t","bones":["a"],"target":"ghost"}]})", "ghost"},
        {R"({"bones":[{"name":"a"}],"path":[{"name":"p","bones":["a"],"target":"nope"}]})", "nope"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"path":[{"name":"p","bones":["a"],"target":"s",
            "rotateMode":"spin"}]})", "spin"},
        {R"({"bones":[{"name":"a"}],"physics":[{"name":"f","bone":"a","mass":0}]})", "mass"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{
            "p":{"type":"path","vertexCount":3,"vertices":[0,0,1,1,2,2],"lengths":[5,3,9]}}}}]})", "backwards"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":[{"name":"default","attachments":{"s":{
            "m":{"type":"mesh","path":"box","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[0,0,1,0,1,1]}}}}],
            "animations":{"d":{"deform":{"default":{"s":{"m":[{"offset":4,"vertices":[1,2,3]}]}}}}}})", "more vertices"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"ik":{"nobody":[{"mix":0}]}}}})", "nobody"},
    };
    for (const auto& c : cases) {
        logs.clear();
        EXPECT_EQ(parse(c.json), nullptr) << c.json;
        ASSERT_EQ(logs.size(), 1u) << c.json;
        EXPECT_NE(logs[0].find(c.mentions), std::string::npos) << logs[0];
    }
}

TEST(SkeletonMath, FastAnglesMatchTheLibraryToFloatPrecision) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> deg(-1000, 1000), coord(-500, 500);
    double worstSin = 0, worstAtan = 0;
    for (int i = 0; i < 100000; ++i) {
        float d = i < 8 ? float(i * 45) : deg(rng);  // exact quadrant edges first
        float s, c;
        skel::sinCosDeg(d, s, c);
        double r = double(d) * 3.14159265358979323846 / 180;
        worstSin = std::max(worstSin, std::max(std::fabs(s - std::sin(r)), std::fabs(c - std::cos(r))));
        float y = coord(rng), x = i % 5 ? coord(rng) : coord(rng) * 1e-5f;
        double a = std::atan2(double(y), double(x)) * 180 / 3.14159265358979323846;
        worstAtan = std::max(worstAtan, std::fabs(std::remainder(skel::atan2Deg(y, x) - a, 360.0)));
    }
    EXPECT_LT(worstSin, 2e-7);
    EXPECT_LT(worstAtan, 5e-5);  // degrees: a few float steps at 180
    EXPECT_EQ(skel::atan2Deg(0, 0), 0);
    EXPECT_NEAR(skel::atan2Deg(-1, 0), -90, 1e-5);
    float s, c;
    skel::sinCosDeg(1e9f, s, c);  // far outside the fast range: still a unit vector
    EXPECT_NEAR(s * s + c * c, 1, 1e-5);
}
