// The bath's dirt map and the scans over it: the layout data against the puppy art, the markers'
// links to the nose and ear bubbles, the rinse that takes fifty wet moves, and the wide-class jet.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/game/play_area_bath_fixture.h"

using namespace bathtest;

namespace {

// True when the skeleton-space point lies in the box of an attachment drawn at the current pose.
bool onPuppy(ww::SkeletonAnimation* dog, ww::Vec2 p) {
    ww::Skeleton& sk = dog->skeleton();
    for (const ww::Slot& slot : sk.slots) {
        const ww::Attachment* a = slot.attachment;
        // Empty slots and attachments other than regions add no box, so a point covered by those
        // alone counts as off the puppy.
        if (!a || a->type != ww::Attachment::Type::Region) continue;
        const ww::Bone& bone = sk.bones[slot.bone];
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int c = 0; c < 4; ++c) {
            // The offsets hold four corners as x, y pairs, so corner 2 is read from entries 4 and
            // 5. The bone's transform takes them to skeleton space, the space p must already be
            // in.
            ww::Vec2 w = bone.localToWorld({a->offset[2 * c], a->offset[2 * c + 1]});
            // The box is upright even when the bone is turned, so it can be larger than the art: a
            // square of side 1 turned by 45 degrees gets a box about 1.41 wide.
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) return true;
    }
    return false;
}

// Leaves only these markers where they are; the rest go far away, so a probe can touch one alone.
void keepOnly(BathState& b, std::initializer_list<int> keep) {
    // The others line up 50 units apart from x = 5000 at y = 5000, so marker 10 goes to 5500.
    // Their bubbles are left as they were.
    for (int i = 0; i < BathState::kMarkers; ++i)
        if (std::find(keep.begin(), keep.end(), i) == keep.end()) b.dirtMarkers[i]->setPosition(5000 + i * 50, 5000);
}

}  // namespace

TEST_F(BathTest, DirtMapKeepsTheDesignedRowsAndPutsEveryOtherMarkerOnThePuppy) {
    WW_NEEDS_ASSETS();
    struct Row {
        int puppy, marker;
        ww::Vec2 at;
    };
    // These positions are compared exactly, and their markers are then exempt from the
    // on-the-puppy and water checks below.
    const Row kRows[] = {{1, 0, {613.82f, 481.76f}}, {1, 1, {626.79f, 501.7f}}, {1, 2, {631.81f, 521.65f}},
                         {1, 60, {422, 578}},        {1, 100, {423, 676}},       {1, 106, {522, 463}},
                         {1, 249, {526, 484}},       {2, 0, {487, 662}},         {2, 1, {498, 654}},
                         {2, 2, {496, 682}},         {2, 60, {283, 616}},        {2, 100, {380, 661}},
                         {2, 106, {528, 524}},       {2, 249, {469, 480}}};
    struct Offset {
        int puppy, bubble;
        const char* bone;
        ww::Vec2 off;
    };
    const Offset kOffsets[] = {{1, 0, "ear_L", {14.09f, -7.11f}},   {1, 2, "ear_L", {51.06f, -20.08f}},
                               {1, 26, "head", {49.16f, 48.13f}},   {1, 106, "body", {12.49f, 188.03f}},
                               {1, 248, "body", {143.33f, 59.22f}}, {2, 0, "ear_L", {43.97f, -46.2f}},
                               {2, 30, "face", {14.44f, 120.99f}},  {2, 106, "body", {15.92f, 232.71f}},
                               {2, 248, "body", {-16.99f, 206.77f}}};
    for (int puppy : {1, 2}) {
        SCOPED_TRACE(puppy);
        ASSERT_NO_FATAL_FAILURE(openBath(puppy));
        // A map that can't be read or has points dropped logs a "[bath]" line, so silence here
        // means the layout was taken as it stands.
        for (const std::string& line : h->logLines()) EXPECT_EQ(line.find("[bath]"), std::string::npos) << line;
        std::set<int> designed;
        for (const Row& r : kRows)
            if (r.puppy == puppy) {
                designed.insert(r.marker);
                EXPECT_EQ(marker(r.marker), r.at) << r.marker;
            }
        int attached = 0;
        // The remaining bubbles have no bone, which is why later steps test GetBone() before using
        // it.
        for (SkeletonSprite* s : b().bubbles) attached += s->GetBone() != nullptr;
        EXPECT_EQ(attached, puppy == 1 ? 89 : 87);
        for (const Offset& o : kOffsets) {
            if (o.puppy != puppy) continue;
            SkeletonSprite* s = b().bubbles[o.bubble];
            ASSERT_NE(s->GetBone(), nullptr);
            EXPECT_EQ(s->GetBone()->name(), o.bone);
            EXPECT_EQ(ww::Vec2(s->GetOffsetX(), s->GetOffsetY()), o.off) << o.bubble;
        }

        // At the setup pose: every other marker on the puppy, above the water, and each attached
        // bubble over its own marker.
        characterDog->setToSetupPose();
        // Markers are placed in the space of the puppy's parent, while onPuppy works in skeleton
        // space; this transform leads from the first to the second. The setup pose comes first
        // because the bone positions read below depend on the pose.
        const ww::AffineTransform toDog = characterDog->parentToNodeTransform();
        for (int i = 0; i < BathState::kMarkers; ++i) {
            if (designed.count(i)) continue;
            EXPECT_TRUE(onPuppy(characterDog, toDog.apply(marker(i)))) << "marker " << i << " off the puppy";
            EXPECT_GE(marker(i).y, 400) << "marker " << i << " under the water";
            SkeletonSprite* s = b().bubbles[i];
            // Passes over bubbles without a bone, and 26 and 248 on puppy 1 or 30 and 248 on puppy
            // 2. Those four are attached away from their markers' places, and their offsets are
            // pinned in kOffsets.
            if (!s->GetBone() || (puppy == 1 ? i == 26 || i == 248 : i == 30 || i == 248)) continue;
            // The offset is added to the bone's world position along the skeleton's axes, without
            // the bone's rotation. The sum is then taken to the parent's space to be compared with
            // the marker.
            ww::Vec2 at(s->GetBone()->worldX() + s->GetOffsetX(), s->GetBone()->worldY() + s->GetOffsetY());
            ww::Vec2 d = characterDog->nodeToParentTransform().apply(at) - marker(i);
            EXPECT_LT(std::hypot(d.x, d.y), 1.0f) << "bubble " << i;
        }
    }
}

TEST_F(BathTest, NoseAndEarMarkersFoamTheirSmallBubbleAndTheBubbleOfTheSameNumber) {
    WW_NEEDS_ASSETS();
    struct Case {
        int marker, small, partner;  // small bubble and the second bubble that starts to pulse; -1 none
    };
    // Markers 60 to 69 lead to small bubbles 0 to 9, and 100 to 103 to 10 to 13: marker 64 gives
    // 64 - 60 = 4, marker 103 gives 103 - 90 = 13. Markers 59, 70, 99 and 104 sit just outside
    // both ranges and must reach none.
    for (Case c : {Case{60, 0, 0}, Case{64, 4, 4}, Case{69, 9, 9}, Case{100, 10, 10}, Case{103, 13, 13},
                   Case{59, -1, -1}, Case{70, -1, -1}, Case{99, -1, -1}, Case{104, -1, -1}}) {
        SCOPED_TRACE(c.marker);
        // Each case needs a new bath, since foam and moved markers from the case before would
        // spoil the counts.
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        keepOnly(b(), {c.marker});
        // With both holders at 0, a scale of 1 further down can only come from this touch.
        b().noseHolder->setScale(0);
        b().earHolder->setScale(0);
        downOn(b().sponge);
        spongeOver(marker(c.marker));
        EXPECT_GT(b().bubbles[c.marker]->getScaleX(), 0.99f);  // and breathing from there
        for (int k = 0; k < BathState::kSmallBubbles; ++k)
            EXPECT_EQ(b().smallBubbles[k]->getScaleX(), k == c.small ? 1 : 0) << k;
        EXPECT_EQ(b().noseHolder->getScaleX(), c.small >= 0 && c.small < 10 ? 1 : 0);
        EXPECT_EQ(b().earHolder->getScaleX(), c.small >= 10 ? 1 : 0);
        // The partner pulses although its own marker is far from the sponge, so it is started
        // through the number alone.
        for (int i = 0; i < BathState::kMarkers; ++i)
            EXPECT_EQ(b().bubbles[i]->numberOfRunningActions(), i == c.marker || i == c.partner ? 1u : 0u) << i;
        // Sponging the same spot again keeps one pulse, not one per move.
        spongeOver(marker(c.marker) + ww::Vec2(1, 0));
        EXPECT_EQ(b().bubbles[c.marker]->numberOfRunningActions(), 1u);
        lift();
    }
}

TEST_F(BathTest, TheFoamCompletesOnlyWhenEveryBubbleIsOnEvenTheHiddenOnes) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(2));
    ASSERT_EQ(b().bubbles[249]->GetBone(), nullptr);
    const ww::Vec2 last = marker(249);
    // Moved out of reach so that sponging a neighbour can't foam it by accident; its place is kept
    // in `last` for the final touch.
    b().dirtMarkers[249]->setPosition(5000, 5000);
    downOn(b().sponge);
    // Covers markers 0 to 248, which leaves bubble 249, the one without a bone, as the only one
    // missing.
    for (int i = 0; i < 249; ++i) spongeOver(marker(i));
    EXPECT_FALSE(b().shampooDone);
    EXPECT_EQ(sounds("AW LOVELY SHAMPOO .mp3"), 0);
    b().dirtMarkers[249]->setPosition(last);
    spongeOver(last);
    EXPECT_TRUE(b().shampooDone);
    EXPECT_EQ(sounds("AW LOVELY SHAMPOO .mp3"), 1);
}

TEST_F(BathTest, ABubbleGoesOnItsFortyNinthWetMoveAndTheSmallBubblesClearInOrder) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    // Marker 60 drives small bubble 0 and also starts bubble 0, so these two markers are enough to
    // block and then release the completion walk.
    keepOnly(b(), {0, 60});
    downOn(b().sponge);
    spongeOver(marker(60));  // also grows bubble 0 by its pulse
    lift();
    h->advance(0.2);
    ASSERT_EQ(b().smallBubbles[0]->getScaleX(), 1);
    ASSERT_GT(b().bubbles[0]->getScaleX(), 0);

    downOn(b().showerHead);
    sprayOver(marker(60));
    // Each wet move takes 5 off the opacity: 255 - 5 = 250 after the first and 255 - 48 * 5 = 15
    // after the 48th. The 49th would leave 10, but the bubble is put out at that point, with
    // opacity and scale both 0.
    EXPECT_EQ(b().bubbles[60]->getOpacity(), 250);
    EXPECT_EQ(b().bubbles[60]->numberOfRunningActions(), 0u);
    EXPECT_EQ(b().noseHolder->getScaleX(), 0);  // the nose's bubbles all go with their holder
    // The completion walk, after marker 0, already took small bubble 0 away.
    EXPECT_EQ(b().smallBubbles[0]->getOpacity(), 0);
    EXPECT_EQ(logs("SampooNo = 1"), 1);
    // Runs 47 moves, which with the single one above make 48.
    for (int n = 2; n <= 48; ++n) sprayOver(marker(60) + ww::Vec2(float(n % 2), 0));
    EXPECT_EQ(b().bubbles[60]->getOpacity(), 15);
    EXPECT_GT(b().bubbles[60]->getScaleX(), 0);
    sprayOver(marker(60));
    EXPECT_EQ(b().bubbles[60]->getOpacity(), 0);
    EXPECT_EQ(b().bubbles[60]->getScaleX(), 0);
    // The walk now stops at bubble 0, still on.
    EXPECT_EQ(logs("SampooNo = 2"), 0);
    // Bubble 0 still has foam, so the rinse must not count as finished and no drops may be due.
    EXPECT_EQ(b().dropState, 0);

    for (int n = 1; n <= 49; ++n) sprayOver(marker(0) + ww::Vec2(float(n % 2), 0));
    EXPECT_EQ(b().bubbles[0]->getScaleX(), 0);
    // Then, one per marker scanned, every other small bubble in turn, and the puppy is rinsed.
    std::vector<double> order;
    // Each number must be logged exactly once in the whole test, including "SampooNo = 1" from the
    // first spray. The times may be equal, because is_sorted accepts several lines from the same
    // step.
    for (int k = 1; k <= 14; ++k) {
        auto at = logTimes("SampooNo = " + std::to_string(k));
        ASSERT_EQ(at.size(), 1u) << k;
        order.push_back(at[0]);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The state changes as soon as the walk ends; the drops themselves are looked for only after
    // the further 1.05 s.
    EXPECT_EQ(b().dropState, -1);
    lift();
    h->advance(1.05);
    EXPECT_EQ(dropsShown(), BathState::kDrops);
}

TEST_F(BathTest, DustFadesOnlyWhileTheFoamIsComplete) {
    WW_NEEDS_ASSETS();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    // With one marker in reach the sponge can't complete the foam, which is the state the first
    // half needs.
    keepOnly(b(), {106});
    downOn(b().sponge);
    spongeOver(marker(106));
    lift();
    ASSERT_FALSE(b().shampooDone);
    downOn(b().showerHead);
    for (int n = 1; n < BathState::kSlots; ++n)
        if (n != 4) sprayOver(b().washRects[n].origin);
    lift();
    // Gives a fade started by mistake time to show before the opacities are read.
    h->advance(1.1);
    // Slots 2 and 4 are left out: slot 2 has no dust sprite, so reading it would dereference null,
    // and slot 4 is checked by its scale at the end.
    for (int n : {1, 3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(b().dustSpots[n]->getOpacity(), 255) << n;
    EXPECT_EQ(logs("1"), 0);

    // Set by hand in place of sponging the whole puppy, so the flag is the one thing that differs
    // from the first pass.
    b().shampooDone = true;
    downOn(b().showerHead);
    for (int n = 1; n < BathState::kSlots; ++n)
        if (n != 4) sprayOver(b().washRects[n].origin);
    lift();
    // At least one line, not exactly one, since the wet area may touch a rectangle more than once
    // during the sweep. Rectangle 2 logs its number too, although it has no dust sprite.
    for (int n : {1, 2, 3, 5, 6, 7, 8, 9, 10}) EXPECT_GE(logs(std::to_string(n)), 1) << n;
    EXPECT_EQ(logs("4"), 0);
    h->advance(1.1);
    for (int n : {1, 3, 5, 6, 7, 8, 9, 10}) {
        EXPECT_EQ(b().dustSpots[n]->getOpacity(), 0) << n;
        EXPECT_EQ(b().dustSpots[n]->getScaleX(), 0) << n;
    }
    EXPECT_EQ(b().earDirt->getScaleX(), 0);
    EXPECT_EQ(b().dustSpots[4]->getScaleX(), 0);
    EXPECT_EQ(b().dustSpots[2], nullptr);
}

TEST_F(BathTest, TheWaterJetFollowsTheShowerByBandOnTheWideClassAndSitsLeftOnTablets) {
    WW_NEEDS_ASSETS();
    struct Band {
        // dx is the jet's horizontal distance from the touch point, and line is what the band logs
        // on the wide class.
        float x, dx;
        const char* line;
    };
    // Touches reach the frame through its wide squeeze, so a band's edge is approached to half a unit.
    const Band kWide[] = {{50, 30, "1111"},    {150, 15, "2222"},   {250, -10, "3333"}, {399, -35, "4444"},
                          {400.5f, -60, "5555"},  {600, -70, "6666"},  {700, -90, "7777"}, {800, -105, "8888"},
                          {900, -130, "9999"}, {1000, -140, "9999"}, {1024.5f, -150, "ELSE"}, {1100, -150, "ELSE"}};
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        ASSERT_NO_FATAL_FAILURE(openBath(1, wide ? ww::Size{1136, 640} : ww::Size{1024, 768}));
        ASSERT_EQ(isIphone5, wide);
        downOn(b().showerHead);
        for (const Band& band : kWide) {
            // Without this the second "9999" and the second "ELSE" would be counted together with
            // the first, and the count of 1 would fail.
            h->clearRecords();
            moveTo({band.x, 300});
            const ww::Vec2 jet = b().showerParticle->getPosition() - play->touchPoint;
            // On the tablet frame the distance stays at -80 wherever the touch is, and no band
            // line is logged.
            EXPECT_FLOAT_EQ(jet.x, wide ? band.dx : -80) << band.x;
            EXPECT_FLOAT_EQ(jet.y, 170);
            EXPECT_EQ(logs(band.line), wide ? 1 : 0) << band.x;
        }
        lift();
    }
}

// A dirt map that is missing or broken: a warning, and the markers wait in the middle of the puppy's
// body, so the foam can still be completed.
struct BrokenMapTest : BathTest {
    // Searched ahead of the build's assets, so a map written here replaces the shipped one while
    // other files still come from the build. It must be set before openBath, which asks for the
    // search paths.
    std::filesystem::path dir;
    std::vector<std::string> searchPaths() override { return {dir.string(), WW_BUILD_ASSET_DIR}; }
    void TearDown() override {
        BathTest::TearDown();
        // dir is still empty when a test ends before setting it, and then there is nothing to
        // remove.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

TEST_F(BrokenMapTest, ABrokenDirtMapWarnsAndTheBathStillWorks) {
    WW_NEEDS_ASSETS();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("ww-bathmap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Three kinds of damage: text cut off before its brackets close, valid JSON with a string for
    // a coordinate and a number for the offsets, and an array where an object is expected.
    for (const char* text : {"{\"markers\": [[1, 2], \"x\"", "{\"markers\": [[300, \"y\"]], \"offsets\": 7}", "[]"}) {
        SCOPED_TRACE(text);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before openBath reads it.
        std::ofstream(dir / "dog_1_bath_map.json") << text;
        ASSERT_NO_FATAL_FAILURE(openBath(1));
        bool warned = false;
        for (const std::string& line : h->logLines()) warned = warned || line.find("[bath] cannot read") == 0 ||
                                                                  line.find("[bath] dirt map") == 0;
        EXPECT_TRUE(warned);
        spongeEverything();
        EXPECT_TRUE(b().shampooDone);
        // All markers share one position, so the 300 from the half-good pair [300, "y"] was not
        // used for marker 0 alone.
        for (int i = 1; i < BathState::kMarkers; ++i) EXPECT_EQ(marker(i), marker(0)) << i;
    }
}

TEST_F(BrokenMapTest, ADirtMapNestedThirtyThousandDeepIsRefusedBeforeItIsReadAndTheBathStillWorks) {
    WW_NEEDS_ASSETS();
    dir = std::filesystem::temp_directory_path() / ("ww-bathmap-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The brackets balance, 30000 opened and 30000 closed, so the text is well-formed JSON and
    // depth is the only ground for refusing it.
    std::ofstream(dir / "dog_1_bath_map.json")
        << "{\"markers\":" << std::string(30000, '[') << std::string(30000, ']') << "}";
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    int refused = 0;
    for (const std::string& line : h->logLines())
        refused += line.find("dirt map \"dog_1_bath_map.json\"") != std::string::npos &&
                   line.find("nests deeper") != std::string::npos;
    EXPECT_EQ(refused, 1);
    for (int i = 1; i < BathState::kMarkers; ++i) ASSERT_EQ(marker(i), marker(0)) << i;
    spongeEverything();
    EXPECT_TRUE(b().shampooDone);
}

TEST_F(BrokenMapTest, PointsOffTheBathOrFarFromTheirBoneAreDroppedWithALogLine) {
    WW_NEEDS_ASSETS();
    dir = std::filesystem::temp_directory_path() / ("ww-bathmap-far-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The shipped map, with three markers and two offsets spoilt.
    std::ifstream in(std::filesystem::path(WW_BUILD_ASSET_DIR) / "dog_1_bath_map.json");
    nlohmann::json map = nlohmann::json::parse(in);
    // Copied before the edits, so that the untouched marker 6 can be compared with its shipped
    // value afterwards.
    const nlohmann::json shipped = map;
    // Markers 3 and 4 are spoilt by a huge x and a huge y, marker 5 by an ordinary number beyond
    // the width of 1024. Offset 0 is huge, and offset 2 is 900 units long, over the limit of 512.
    // That makes the 3 and 2 in the log line.
    map["markers"][3] = {1e30, 400};
    map["markers"][4] = {500, -1e30};
    map["markers"][5] = {5000, 300};
    map["offsets"]["0"] = {1e30, 0};
    map["offsets"]["2"] = {0, -900};
    std::ofstream(dir / "dog_1_bath_map.json") << map.dump();
    ASSERT_NO_FATAL_FAILURE(openBath(1));
    EXPECT_EQ(logs("[bath] dirt map \"dog_1_bath_map.json\": 3 marker points off the bath and 2 bubble offsets more "
                   "than 512 units from their bone dropped"),
              1);
    for (int i : {3, 4, 5}) {
        const ww::Vec2 at = marker(i);
        // A dropped marker still gets a place within the 1024 by 768 area, where the sponge can
        // reach it.
        EXPECT_TRUE(ww::Rect(0, 0, 1024, 768).containsPoint(at)) << i << ": " << at.x << "," << at.y;
    }
    const nlohmann::json& m6 = shipped["markers"][6];
    EXPECT_EQ(marker(6), ww::Vec2(m6[0].get<float>(), m6[1].get<float>())) << "the sound points stay";
    for (int i : {0, 2}) {
        // A dropped offset becomes 0, 0, which puts the bubble at its bone's own position; with
        // the shipped map bubble 0 has 14.09, -7.11.
        EXPECT_FLOAT_EQ(b().bubbles[i]->GetOffsetX(), 0) << i;
        EXPECT_FLOAT_EQ(b().bubbles[i]->GetOffsetY(), 0) << i;
    }
}
