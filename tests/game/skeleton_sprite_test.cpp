/*
 * These tests drive a sprite that follows one bone of a skeleton animation, using a small rig from
 * the test data in a headless run. Each test starts from a scene already running with the skeleton
 * in it, attaches sprites to that skeleton, plays animations on track 0 and runs frames before
 * reading back placement or visibility. Bad names and missing pictures are judged by the return
 * value, the unchanged state and the logged text, because a failed assertion here is logged and
 * the run goes on.
 */
#include <gtest/gtest.h>

#include "SkeletonSprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

struct SkeletonSpriteTest : ::testing::Test {
    Headless h;
    SkeletonAnimation* puppy = nullptr;
    // Captured while the fixture is constructed, before SetUp replaces the paths, so TearDown can
    // put them back even when an assertion ends SetUp early.
    std::vector<std::string> savedPaths = files::searchPaths();
    void TearDown() override { files::setSearchPaths(savedPaths); }
    void SetUp() override {
        files::setSearchPaths({std::string(WW_TEST_DATA_DIR) + "/skeleton"});
        auto* scene = Scene::create();
        puppy = SkeletonAnimation::create("rig38.json", "rig38.atlas", 1);
        ASSERT_NE(puppy, nullptr);
        puppy->setPosition(300, 200);
        scene->addChild(puppy);
        h.runScene(scene);
    }
    // The sprite comes back already a child of puppy. The check is EXPECT_NE because ASSERT_NE
    // returns without a value and cannot be used in a function that returns a pointer.
    SkeletonSprite* spot() {
        auto* s = SkeletonSprite::create("spot.png", puppy);
        EXPECT_NE(s, nullptr);
        return s;
    }
};

// Tolerance for values computed from a bone's pose; values a test sets itself are compared without
// it.
constexpr float kEps = 1e-3f;

}  // namespace

TEST_F(SkeletonSpriteTest, FollowsTheBoneWithOffsetsAsTheAnimationMovesIt) {
    SkeletonSprite* s = spot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), puppy);
    EXPECT_EQ(s->getSkeletonNode(), puppy);
    s->AttachBone("hip", 3, 4);
    EXPECT_EQ(s->GetBone(), puppy->findBone("hip"));
    h.step();
    // Skeleton space: the node's own placement applies through the parent.
    EXPECT_NEAR(s->getPosition().x, 13, kEps);
    EXPECT_NEAR(s->getPosition().y, 24, kEps);
    EXPECT_NEAR(s->getScaleX(), 2, kEps);
    EXPECT_NEAR(s->getScaleY(), 1, kEps);
    EXPECT_NEAR(s->getRotation(), -90, kEps);  // the bone's local 90 degrees counter-clockwise

    puppy->setAnimation(0, "move", false);
    h.advance(1.5);
    // The bone is now at (20, 16), so the sprite is at (20 + 3, 16 + 4). The offset is added as it
    // stands, although the bone's x scale has gone from 2 to 4.
    EXPECT_NEAR(s->getPosition().x, 23, kEps);
    EXPECT_NEAR(s->getPosition().y, 20, kEps);
    EXPECT_NEAR(s->getScaleX(), 4, kEps);
    // The bone's own position, without the offset given to AttachBone.
    EXPECT_NEAR(s->GetBonePosition("hip").x, 20, kEps);
    EXPECT_NEAR(s->GetBonePosition("hip").y, 16, kEps);
}

TEST_F(SkeletonSpriteTest, RotationFollowsTheBonesLocalAngleNegated) {
    SkeletonSprite* s = spot();
    s->AttachBone("arm", 0, 0);
    puppy->setAnimation(0, "long", false);  // arm 0 -> 60 over 2 s
    // Runs past the 2 s end without looping, so the arm holds its last angle of 60 degrees.
    h.advance(3);
    EXPECT_NEAR(s->getRotation(), -60, kEps);
}

TEST_F(SkeletonSpriteTest, SwitchedOffScaleAndRotationStayWhilePositionFollows) {
    SkeletonSprite* s = spot();
    // Switched off before the bone is attached, so that no update can overwrite the scale and
    // rotation set by hand below.
    s->CanUpdateScaling(false);
    s->CanUpdateRotation(false);
    s->setScale(0.5f);
    s->setRotation(12);
    s->AttachBone("arm", 1, 1);
    puppy->setAnimation(0, "long", true);
    h.advance(1);
    EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(s->getRotation(), 12);
    // The arm is at (10, 30) and the offset is (1, 1).
    EXPECT_NEAR(s->getPosition().x, 11, kEps);
    EXPECT_NEAR(s->getPosition().y, 31, kEps);
    EXPECT_FALSE(s->GetAttachedScaling());
    EXPECT_FALSE(s->GetAttachedRotation());
    EXPECT_TRUE(s->GetAttachedPosition());

    // Switching position off after attaching also works: the bone stays attached, yet the hand-set
    // position survives the next frame.
    s->CanUpdatePosition(false);
    s->setPosition(-5, -5);
    h.step();
    EXPECT_EQ(s->getPosition(), Vec2(-5, -5));
}

TEST_F(SkeletonSpriteTest, ExcludedAnimationsHideAndForcedVisibilityWins) {
    SkeletonSprite* hidden = spot();
    SkeletonSprite* forced = spot();
    SkeletonSprite* plain = spot();
    hidden->ExcludedAnimationInList("move");
    forced->ExcludedAnimationInList("move");
    forced->SetForcedVisibility(true);
    EXPECT_TRUE(forced->GetForcedVisibility());
    plain->setVisible(false);  // an empty list never touches visibility

    h.step();  // nothing plays on track 0: visibility is left alone
    EXPECT_TRUE(hidden->isVisible());
    puppy->setAnimation(0, "move", true);
    // Visibility follows the playing animation only when a frame runs, hence a step after each
    // change of animation.
    h.step();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(forced->isVisible());
    EXPECT_FALSE(plain->isVisible());
    puppy->setAnimation(0, "long", true);
    h.step();
    EXPECT_TRUE(hidden->isVisible());
    // Forced visibility does not mean always shown: it keeps whatever setVisible last chose. The
    // sprite stayed visible during the excluded animation, and here stays hidden during one that
    // is not excluded.
    forced->setVisible(false);
    puppy->setAnimation(0, "short", true);
    h.step();
    EXPECT_FALSE(forced->isVisible());
    EXPECT_FALSE(plain->isVisible());
    // After a clear nothing plays: the last visibility stays.
    puppy->setAnimation(0, "move", true);
    h.step();
    puppy->clearTrack(0);
    h.step();
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(SkeletonSpriteTest, UnknownNamesReportAssertionsAndChangeNothing) {
    SkeletonSprite* s = spot();
    s->setPosition(40, 50);
    s->AttachBone("tail", 5, 5);
    EXPECT_TRUE(h.logged("Assert failed: Argument must be non-NULL, Can not find Bone"));
    EXPECT_TRUE(h.logged("SkeletonSprite.cpp"));
    EXPECT_EQ(s->GetBone(), nullptr);
    puppy->setAnimation(0, "move", true);
    h.advance(0.5);
    // With no bone attached, playing an animation leaves the sprite where it was put.
    EXPECT_EQ(s->getPosition(), Vec2(40, 50));

    // AttachBone has already logged the same text, so without clearing the next check would pass
    // on the old record.
    h.clearRecords();
    EXPECT_EQ(s->GetBonePosition("tail"), Vec2());
    EXPECT_TRUE(h.logged("Can not find Bone"));

    h.clearRecords();
    s->ExcludedAnimationInList("nap");
    EXPECT_TRUE(h.logged("Assert failed: Invalid Animation Name"));
    h.clearRecords();
    s->ExcludedAnimationInList("move");
    EXPECT_FALSE(h.logged("Assert failed"));
}

TEST_F(SkeletonSpriteTest, CreationFailsWithoutAPicture) {
    size_t children = puppy->getChildren().size();
    EXPECT_EQ(SkeletonSprite::create("no_such_picture.png", puppy), nullptr);
    EXPECT_TRUE(h.logged("no_such_picture.png"));
    EXPECT_EQ(SkeletonSprite::create(nullptr, puppy), nullptr);
    EXPECT_TRUE(h.logged("Assert failed: Invalid filename for sprite"));
    // A successful create adds the sprite to the skeleton's children, so an equal count shows that
    // neither failed call left one behind.
    EXPECT_EQ(puppy->getChildren().size(), children);

    auto* rectSprite = SkeletonSprite::create("spot.png", Rect(0, 0, 2, 2), puppy);
    ASSERT_NE(rectSprite, nullptr);
    EXPECT_EQ(rectSprite->getContentSize(), Size(2, 2));
    auto* empty = SkeletonSprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSkeletonNode(), nullptr);
}

TEST_F(SkeletonSpriteTest, AnimationDurationByName) {
    EXPECT_FLOAT_EQ(SkeletonSprite::GetAnimationDuration(puppy, "long"), 2);
    // An unknown animation and a null skeleton both give a duration of 0.
    EXPECT_FLOAT_EQ(SkeletonSprite::GetAnimationDuration(puppy, "nap"), 0);
    EXPECT_FLOAT_EQ(SkeletonSprite::GetAnimationDuration(nullptr, "long"), 0);
}
