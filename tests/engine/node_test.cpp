/*
 * Exercises the scene graph through its geometry, drawing, child order and ownership, and then the
 * seeded random generator. The geometry tests set position, scale, rotation and anchor and compare
 * the resulting boxes or world points with values worked out by hand. The drawing test visits a
 * tree with a renderer that counts triangles. World coordinates have y pointing up, and positive
 * rotation is clockwise. Nodes from create() belong to the autorelease pool until something
 * retains them.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

struct NodeTest : ::testing::Test {
    Headless h;
};

Node* box(float w, float hgt, Vec2 anchor) {
    Node* n = Node::create();
    n->setContentSize({w, hgt});
    n->setAnchorPoint(anchor);
    return n;
}

TEST_F(NodeTest, BoundingBoxIncludesAnchorScaleAndRotation) {
    Node* n = box(100, 50, {0.5f, 0.5f});
    n->setPosition(200, 100);
    // The position is where the anchor lands: 200 - 0.5 * 100 = 150 and 100 - 0.5 * 50 = 75.
    EXPECT_EQ(n->boundingBox(), Rect(150, 75, 100, 50));
    n->setScale(-2, 1);  // mirrored: still a positive-size box
    Rect b = n->boundingBox();
    // Width is 100 * 2 = 200 around the centre x of 200, so the left edge is at 100 in spite of
    // the negative scale.
    EXPECT_FLOAT_EQ(b.size.width, 200);
    EXPECT_FLOAT_EQ(b.minX(), 100);
    n->setScale(1);
    n->setRotation(90);
    b = n->boundingBox();
    // A quarter turn swaps the sides, 100 x 50 becoming 50 x 100, and the centre stays put because
    // the anchor is the centre.
    EXPECT_NEAR(b.size.width, 50, 1e-3);
    EXPECT_NEAR(b.size.height, 100, 1e-3);
    EXPECT_NEAR(b.midX(), 200, 1e-3);
}

// Counts what reaches the back end; unlike the null renderer, nodes build their triangles for it.
struct CountingRenderer : Renderer {
    void drawTriangles(Texture*, BlendFunc, const Vertex*, int, const uint16_t*, int indexCount) override {
        // Three indices make one triangle, so a quad of six indices counts as two.
        triangles += indexCount / 3;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    int triangles = 0;
};

// A view hidden at scale 0 (in x, in y or both) submits nothing, its children included, while its
// shown siblings draw; shown again, it draws.
TEST_F(NodeTest, ZeroScaleSubtreesAreNotDrawn) {
    for (Vec2 hidden : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)}) {
        SCOPED_TRACE(testing::Message() << "scale " << hidden.x << " x " << hidden.y);
        // The tree is visited directly and not run as a scene, so this reference is what keeps it
        // alive.
        RefPtr<Node> root(Node::create());
        LayerColor* view = LayerColor::create({255, 0, 0, 255});
        view->setContentSize({100, 100});
        LayerColor* inner = LayerColor::create({0, 255, 0, 255});
        inner->setContentSize({10, 10});
        // The child has a healthy scale of its own, so it can disappear only through its parent's
        // zero scale.
        inner->setScale(5);
        view->addChild(inner);
        LayerColor* sibling = LayerColor::create({0, 0, 255, 255});
        sibling->setContentSize({10, 10});
        root->addChild(view);
        root->addChild(sibling);

        // A fresh counter for each visit keeps the three totals separate: everything shown, view
        // hidden, view shown again.
        CountingRenderer all;
        root->visit(all, AffineTransform::identity());
        view->setScale(hidden.x, hidden.y);
        CountingRenderer some;
        root->visit(some, AffineTransform::identity());
        EXPECT_EQ(some.triangles, all.triangles / 3);  // the sibling's two of six
        view->setScale(1);
        CountingRenderer again;
        root->visit(again, AffineTransform::identity());
        EXPECT_EQ(again.triangles, all.triangles);
    }
}

TEST_F(NodeTest, RotationIsClockwiseOnScreen) {
    Node* n = box(0, 0, {0, 0});
    n->setRotation(90);
    Vec2 p = n->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    // With y up, a clockwise quarter turn takes the point (10, 0) to (0, -10).
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(NodeTest, LayerScalesAboutItsAnchorButIsPlacedByItsCorner) {
    Layer* l = Layer::create();  // 1024 x 768, anchor centre
    l->setScaleX(0.8f);
    Vec2 left = l->convertToWorldSpace({0, 0});
    // Shrinking to 0.8 about the centre leaves 0.2 of the width free, half of it on the left:
    // 102.4.
    EXPECT_NEAR(left.x, 1024 * 0.1f, 1e-3);
    l->setScaleX(1);
    l->setAnchorPoint({0.5f, 1.0f});
    l->setScaleY(0.91f);
    EXPECT_NEAR(l->convertToWorldSpace({0, 768}).y, 768, 1e-3);  // top edge stays
    // The anchor is now on the top edge, so the whole 9% of lost height opens at the bottom:
    // 69.12.
    EXPECT_NEAR(l->convertToWorldSpace({0, 0}).y, 768 * 0.09f, 1e-2);
    l->setPosition(100, 0);
    // The x scale is back to 1, so the left edge lies exactly at the position's x. Had the anchor
    // been placed there instead, the edge would be at 100 - 512.
    EXPECT_NEAR(l->convertToWorldSpace({0, 768}).x, 100, 1e-3);
}

TEST_F(NodeTest, NodeSpaceConversionRoundTripsThroughShearedParents) {
    Node* parent = box(10, 10, {0.5f, 0.5f});
    // Unequal scales on the parent combined with a rotated child are what produce the shear. With
    // equal scales the axes would stay perpendicular.
    parent->setScale(2, 0.5f);
    parent->setPosition(300, 200);
    Node* child = box(10, 10, {0.5f, 0.5f});
    child->setRotation(30);
    child->setPosition(40, 20);
    parent->addChild(child);
    for (Vec2 p : {Vec2(0, 0), Vec2(5, 7), Vec2(-30, 12)}) {
        Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // Sheared: the child's x and y axes are no longer perpendicular on screen.
    AffineTransform w = child->nodeToWorldTransform();
    // This is the dot product of the transformed axes, which is zero when they are perpendicular.
    // Here the axes are about (1.73, -0.25) and (1, 0.43), giving about 1.62.
    EXPECT_GT(std::abs(w.a * w.c + w.b * w.d), 0.1f);
}

TEST_F(NodeTest, EqualZKeepsInsertionOrderAndReorderMovesToTheEnd) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, a, c}));
    // The z value does not change, yet the node still moves behind its equals: a was before c and
    // now follows it.
    root->reorderChild(a, 1);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, c, a}));
    root->reorderChild(b, 5);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{c, a, b}));
}

TEST_F(NodeTest, ChildrenLiveAsLongAsTheirParentAndPoolDrainsOncePerFrame) {
    Node* root = Node::create();
    // Without this reference the drain below would free the root, as the pool holds the only other
    // one.
    root->retain();
    Node* child = Node::create();
    root->addChild(child);
    AutoreleasePool::drain();
    // The pool's reference is gone, and the one left is the parent's.
    EXPECT_EQ(child->referenceCount(), 1u);
    EXPECT_EQ(root->referenceCount(), 1u);
    EXPECT_EQ(child->getParent(), root);
    // Gives up the last reference to root, and the child goes with it, so neither pointer may be
    // used afterwards.
    root->release();
}

TEST(RandomTest, SeedReproducesTheSequenceAndRangeStaysInside) {
    random::seed(42);
    std::vector<uint32_t> a;
    for (int i = 0; i < 5; ++i) a.push_back(random::next());
    random::seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random::next(), a[size_t(i)]);
    // The bounds start on the wrong sides of the range so that the first draw replaces both.
    int lo = 100, hi = -100;
    for (int i = 0; i < 10000; ++i) {
        int r = random::range(0, 8);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        float u = random::unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Both ends of the range are inclusive. With nine possible values, 10000 draws are plenty to
    // hit 0 and 8.
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 8);
}

}  // namespace
