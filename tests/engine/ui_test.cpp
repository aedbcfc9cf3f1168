/*
 * Runs menus, scroll views, progress timers and frame animations inside a headless engine and
 * checks what they do with input, time and drawing. A common fixture builds a running scene with a
 * counting layer behind the widgets, and a derived fixture per widget adds the node under test.
 * Tests feed in finger positions, step or advance the clock, then read state back from the node.
 * Where the drawn result matters, a recording renderer is attached for a single frame. Widgets sit
 * at simple positions, so the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/ScrollView.h"

using namespace ww;

namespace {

// Stands in for a play area: every touch nobody swallowed.
struct AreaLayer : Layer {
    static AreaLayer* make() {
        auto* a = makeAutoreleased<AreaLayer>();
        a->setTouchEnabled(true);
        return a;
    }
    // Adds the number of fingers in the batch, not the number of calls, so a batch of two counts
    // as 2.
    void onTouchesBegan(const std::vector<Touch*>& t) override { began += int(t.size()); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { moved += int(t.size()); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { ended += int(t.size()); }
    int began = 0, moved = 0, ended = 0;
};

// Keeps the order of clip and draw calls in ops, with their data in separate lists. The vertices
// are copied, so a test can read them after the frame is over.
struct RecordingRenderer : Renderer {
    void drawTriangles(Texture*, BlendFunc, const Vertex* v, int n, const uint16_t*, int) override {
        ops.push_back("draw");
        draws.emplace_back(v, v + n);
    }
    void pushClip(const Rect& r) override {
        ops.push_back("push");
        clips.push_back(r);
    }
    void popClip() override { ops.push_back("pop"); }
    std::vector<std::string> ops;
    std::vector<Rect> clips;
    std::vector<std::vector<Vertex>> draws;
};

// Fills all four bytes of each pixel with 200, alpha included. The name is what dumpImage later
// reports for a node showing this texture, so tests can tell pictures apart by it.
Texture* solidTexture(int w, int h, const std::string& name) {
    return Texture::createFromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200), name);
}

struct UiTest : ::testing::Test {
    Headless h;
    Scene* scene = nullptr;
    AreaLayer* area = nullptr;
    std::vector<std::string> oldPaths;

    void SetUp() override {
        // The search paths are global and outlive the fixture, so they are saved before being
        // replaced and put back in TearDown. Otherwise later tests in the same process would look
        // for files in the wrong folder.
        oldPaths = files::searchPaths();
        files::setSearchPaths({WW_TEST_DATA_DIR "/ui"});
        scene = Scene::create();
        area = AreaLayer::make();
        scene->addChild(area);
        h.runScene(scene);
    }
    void TearDown() override { files::setSearchPaths(oldPaths); }

    // Moves finger 1 in equal parts, one frame per part, so the step count sets the speed: 100
    // units in 5 steps is 20 units a frame. The finger is still down on return; the caller lifts
    // it with h.up when the test needs a release.
    void drag(Vec2 from, Vec2 to, int steps) {
        h.down(1, from);
        h.step();
        for (int i = 1; i <= steps; ++i) {
            h.move(1, from + (to - from) * (float(i) / float(steps)));
            h.step();
        }
    }
};

// --- menus -------------------------------------------------------------------------------

struct UiMenuTest : UiTest {
    int fired = 0;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    // An extra node between scene and menu, so that tests can hide or scale an ancestor without
    // touching the menu itself.
    Node* holder = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        item = MenuItemImage::create("ui_button.png", "ui_button_sel.png", [this](MenuItem*) { ++fired; });
        item->setPosition(100, 100);
        menu = Menu::create(item, nullptr);
        // With the menu at the origin, item positions are also world positions: the 80 x 40 button
        // covers x 60 to 140 and y 80 to 120.
        menu->setPosition(0, 0);
        holder = Node::create();
        holder->addChild(menu);
        scene->addChild(holder);
    }
};

TEST_F(UiMenuTest, ClaimsAheadOfLayersSwallowsAndFiresOnRelease) {
    std::string order;
    struct Targeted : Layer {
        bool onTouchBegan(Touch*) override { *out += "layer "; return true; }
        std::string* out = nullptr;
    };
    auto* layer = makeAutoreleased<Targeted>();
    layer->out = &order;
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    scene->addChild(layer);  // registered after the menu, at priority 0

    h.tap({100, 100});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(order, "");  // swallowed before the priority-0 layer
    EXPECT_EQ(area->began, 0);

    h.tap({300, 300});  // off the item: the menu lets it through
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(order, "layer ");
}

TEST_F(UiMenuTest, ClaimsNothingUnlessMenuAncestorsAndItemAreLiveAndShown) {
    struct Case {
        const char* what;
        std::function<void(UiMenuTest&)> apply;
    };
    std::vector<Case> cases = {
        {"menu hidden", [](UiMenuTest& t) { t.menu->setVisible(false); }},
        {"ancestor hidden", [](UiMenuTest& t) { t.holder->setVisible(false); }},
        {"ancestor at scale 0", [](UiMenuTest& t) { t.holder->setScale(0); }},
        {"menu disabled", [](UiMenuTest& t) { t.menu->setEnabled(false); }},
        {"item disabled", [](UiMenuTest& t) { t.item->setEnabled(false); }},
        {"item hidden", [](UiMenuTest& t) { t.item->setVisible(false); }},
        {"menu touches off", [](UiMenuTest& t) { t.menu->setTouchEnabled(false); }},
        {"menu parked far away", [](UiMenuTest& t) { t.menu->setPosition(15151515, 515151); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(*this);
        // The counter keeps growing from case to case, so each case compares with the value just
        // before its own tap.
        int before = area->began;
        h.tap({100, 100});
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(area->began, before + 1);  // the touch went on to the layers
        // Undo for the next case.
        menu->setVisible(true);
        holder->setVisible(true);
        holder->setScale(1);
        menu->setEnabled(true);
        item->setEnabled(true);
        item->setVisible(true);
        menu->setTouchEnabled(true);
        menu->setPosition(0, 0);
    }
    // This tap works only if the undo steps above really restored everything, so it also guards
    // the cases against passing because of a leftover from an earlier one.
    h.tap({100, 100});
    EXPECT_EQ(fired, 1);

    // Under a zero scale the item must not fall back to world coordinates.
    holder->setScale(0);
    // Centred on the origin, the 80 x 40 item would contain (10, 10) if the finger's world
    // position were taken as the item's own.
    item->setPosition(0, 0);
    h.tap({10, 10});
    EXPECT_EQ(fired, 1);
}

TEST_F(UiMenuTest, ItemFiresOnlyWhenReleasedOverItAndShowsItsPressedPicture) {
    h.down(1, {100, 100});
    h.step();
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());

    // x = 300 lies beyond the item's right edge at 140, so the pressed look must go while the
    // finger is still down.
    h.move(1, {300, 100});
    h.step();
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    h.up(1, {300, 100});
    h.step();
    EXPECT_EQ(fired, 0);

    // Off and back on again counts.
    drag({100, 100}, {300, 100}, 2);
    // (110, 95) is off centre but still within 60 to 140 by 80 to 120, so the item is selected
    // again and the release fires.
    h.move(1, {110, 95});
    h.step();
    h.up(1, {110, 95});
    h.step();
    EXPECT_EQ(fired, 1);

    // An end that lands off the item without a move first does not fire.
    h.down(1, {100, 100});
    h.step();
    h.up(1, {500, 500});
    h.step();
    EXPECT_EQ(fired, 1);
    // The menu must return to Waiting even when nothing fired, or it would not be ready for the
    // next touch.
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

TEST_F(UiMenuTest, TopmostEnabledItemWinsAndHitTestFollowsScale) {
    std::string log;
    auto* under = MenuItemImage::create("ui_button.png", "", [&](MenuItem*) { log += "under "; });
    auto* over = MenuItemImage::create("ui_button.png", "", [&](MenuItem*) { log += "over "; });
    under->setPosition(500, 500);
    over->setPosition(500, 500);
    over->setScale(2);  // 160 x 80 around (500, 500)
    // The later item in the array lies on top, so over is asked first.
    auto* m = Menu::createWithArray({under, over});
    m->setPosition(0, 0);
    scene->addChild(m);
    h.tap({500, 500});
    // The unscaled box ends at (540, 520) and the doubled one at (580, 540), so this point hits
    // only if the scale is taken into account.
    h.tap({570, 535});  // outside the 80 x 40 item, inside the scaled one
    // A disabled item does not block the one below it: the same tap now reaches under.
    over->setEnabled(false);
    h.tap({500, 500});
    EXPECT_EQ(log, "over over under ");
    EXPECT_EQ(over->rect(), Rect(420, 460, 160, 80));
}

TEST_F(UiMenuTest, SwitchingTouchesOffOrLeavingMidTouchDoesNotJamTheMenu) {
    h.down(1, {100, 100});
    h.step();
    menu->setTouchEnabled(false);  // the end of this touch never reaches the menu
    h.up(1, {100, 100});
    h.step();
    menu->setTouchEnabled(true);
    EXPECT_FALSE(item->isSelected());
    h.tap({100, 100});
    EXPECT_EQ(fired, 1);

    h.down(1, {100, 100});
    h.step();
    // Removing the menu drops its parent's reference, so an extra one keeps it alive while
    // detached. It is given back only after holder owns the menu again.
    menu->retain();
    menu->removeFromParent();
    h.up(1, {100, 100});
    h.step();
    holder->addChild(menu);
    menu->release();
    // The menu left the tree while it was tracking a touch. A second count proves that it dropped
    // that touch and registered again on return.
    h.tap({100, 100});
    EXPECT_EQ(fired, 2);
}

TEST_F(UiMenuTest, CallbackMayRemoveTheMenu) {
    // The callback detaches the menu while the menu is still handling the release. The extra steps
    // afterwards let trouble from the removal show up in later frames too.
    item->setCallback([this](MenuItem*) {
        ++fired;
        menu->removeFromParent();
    });
    h.tap({100, 100});
    h.step(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(holder->getChildren().empty());
}

TEST_F(UiMenuTest, DefaultPlacementAndHorizontalAlignment) {
    auto* a = MenuItemImage::create("ui_button.png", "ui_button.png");
    auto* b = MenuItemImage::create("ui_button.png", "ui_button.png");
    b->setScale(0.5f);
    auto* m = Menu::create(a, b);
    // Items sit relative to the window centre, the menu's origin.
    EXPECT_EQ(m->getPosition(), Vec2(512, 384));
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    // The row is centred on the menu's origin, so it runs from -65 to 65. The centre of a is -65 +
    // 40 = -25; b starts at -65 + 80 + 10 = 25 and has its centre at 25 + 20 = 45.
    m->alignItemsHorizontallyWithPadding(10);  // widths 80 and 40, total 130
    EXPECT_FLOAT_EQ(a->getPosition().x, -25);
    EXPECT_FLOAT_EQ(b->getPosition().x, 45);
    EXPECT_FLOAT_EQ(a->getPosition().y, 0);
    scene->addChild(m);
    // (40, 20) is the middle of a in its own coordinates, so the world point is the menu's
    // position plus the item's: 512 - 25 = 487.
    EXPECT_EQ(a->convertToWorldSpace({40, 20}), Vec2(487, 384));
}

TEST_F(UiMenuTest, ImageItemPicturesOpacityAndDump) {
    auto* it = MenuItemImage::create("ui_button.png", "ui_button_sel.png", "ui_button_off.png", nullptr);
    EXPECT_EQ(it->getContentSize(), Size(80, 40));
    EXPECT_STREQ(it->typeName(), "MenuItemImage");
    EXPECT_EQ(it->dumpImage(), "ui_button.png");
    it->setEnabled(false);
    EXPECT_TRUE(it->getDisabledImage()->isVisible());
    EXPECT_FALSE(it->getNormalImage()->isVisible());
    it->setEnabled(true);
    // Opacity set on the item must reach its pictures, including the selected one that is not
    // showing.
    it->setOpacity(240);
    EXPECT_EQ(it->getNormalImage()->getOpacity(), 240);
    EXPECT_EQ(it->getSelectedImage()->getOpacity(), 240);

    // A new normal picture also gives the item its size, 30 x 10 in place of 80 x 40, and becomes
    // its child.
    it->setNormalImage(Sprite::createWithTexture(solidTexture(30, 10, "ui_new_normal")));
    EXPECT_EQ(it->dumpImage(), "ui_new_normal");
    EXPECT_EQ(it->getContentSize(), Size(30, 10));
    EXPECT_TRUE(it->getNormalImage()->isVisible());
    EXPECT_EQ(it->getNormalImage()->getParent(), it);

    // A missing picture still gives a usable button (and says so).
    auto* broken = MenuItemImage::create("ui_no_such.png", "ui_no_such.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(h.logged("ui_no_such.png"));
}

// --- scroll views ------------------------------------------------------------------------

struct UiScrollTest : UiTest {
    ScrollView* view = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        // The view shows 400 of 1200 units of content, so the container's x rests between 400 -
        // 1200 = -800 and 0. On screen it covers x 100 to 500 and y 100 to 300.
        view = ScrollView::create({400, 200});
        view->setPosition(100, 100);
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setContentSize({1200, 100});
        view->addChild(Sprite::createWithTexture(solidTexture(10, 10, "ui_content")));
        scene->addChild(view);
    }
    float x() const { return view->getContainer()->getPosition().x; }
};

TEST_F(UiScrollTest, DragMovesTheContainerWithTheFingerAndLeavesTheTouchToOthers) {
    EXPECT_EQ(view->getContainer()->getChildren().size(), 1u);  // children are content
    drag({300, 200}, {200, 230}, 5);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(x(), -100);
    EXPECT_FLOAT_EQ(view->getContainer()->getPosition().y, 0);  // horizontal only
    h.up(1, {200, 230});
    h.step();
    // The layer behind sees the whole touch, one move per drag step, because the view follows the
    // finger without swallowing it.
    EXPECT_EQ(area->began, 1);
    EXPECT_EQ(area->moved, 5);
    EXPECT_EQ(area->ended, 1);

    // A small wobble does not scroll.
    view->setContentOffset({-300, 0});
    // Three units in total are too few to count as a scroll. The second of waiting afterwards
    // shows that no late glide shifts the content either.
    drag({300, 200}, {303, 200}, 3);
    EXPECT_FALSE(view->isTouchMoved());
    h.up(1, {303, 200});
    h.advance(1);
    EXPECT_FLOAT_EQ(x(), -300);
}

TEST_F(UiScrollTest, TouchesOutsideTheViewOrInAHiddenTreeAreNotClaimed) {
    drag({50, 200}, {0, 200}, 5);  // left of the view
    h.up(1, {0, 200});
    h.step();
    EXPECT_FLOAT_EQ(x(), 0);

    auto* parent = Node::create();
    view->retain();
    view->removeFromParent();
    parent->addChild(view);
    view->release();
    scene->addChild(parent);
    // The second entry makes the parent visible again before scaling it to 0, so each way of
    // hiding is tested alone. Wrapping both lambdas in std::function gives the list a single
    // element type.
    for (auto hide : {std::function<void()>([&] { parent->setVisible(false); }),
                      std::function<void()>([&] { parent->setVisible(true); parent->setScale(0); })}) {
        hide();
        drag({300, 200}, {200, 200}, 5);
        EXPECT_FALSE(view->isDragging());
        h.up(1, {200, 200});
        h.step();
        EXPECT_FLOAT_EQ(x(), 0);
    }
}

TEST_F(UiScrollTest, FlickGlidesOnSlowsDownAndStopsOrSpringsBackFromTheEdge) {
    view->setContentOffset({-200, 0});
    drag({400, 200}, {300, 200}, 5);  // 20 units a frame to the left
    h.up(1, {300, 200});
    h.step();
    // Three positions a quarter of a second apart are compared: the content must keep moving left,
    // and cover less ground in the second interval than in the first.
    float x0 = x();
    EXPECT_TRUE(view->isSettling());
    h.advance(0.25);
    float x1 = x();
    h.advance(0.25);
    float x2 = x();
    EXPECT_LT(x1, x0);
    EXPECT_GT(x0 - x1, x1 - x2);  // slowing down
    h.advance(4);
    EXPECT_FALSE(view->isSettling());
    float stopped = x();
    h.advance(1);
    EXPECT_FLOAT_EQ(x(), stopped);
    // This glide has to die out before the edge at -800, so the resting point shows friction at
    // work and not the edge.
    EXPECT_GT(stopped, view->minContainerOffset().x);
    EXPECT_LT(stopped, x2);

    // A flick towards the end runs past it and comes back to rest exactly at it.
    view->setContentOffset({-650, 0});
    // The drag takes the content from -650 to -750, which leaves 50 units to the edge, less than
    // the glide needs.
    drag({400, 200}, {300, 200}, 5);
    h.up(1, {300, 200});
    bool passed = false;
    // The overshoot lasts a short while only, so the position is checked after every frame; the
    // final value alone would not show it.
    for (int i = 0; i < 240; ++i) {
        h.step();
        passed = passed || x() < -800;
    }
    EXPECT_TRUE(passed);
    EXPECT_FLOAT_EQ(x(), -800);
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, -800);
}

TEST_F(UiScrollTest, PulledPastAnEdgeItDragsBehindAndSpringsBack) {
    struct Case {
        float start, pull, rest;
    };
    // One case pulls right from the right-hand limit 0, the other left from the limit -800. A pull
    // of 100 ends at 50 and a pull of -100 ends at -850.
    for (Case c : {Case{0, 100, 0}, Case{-800, -100, -800}}) {
        SCOPED_TRACE(c.pull);
        view->setContentOffset({c.start, 0});
        drag({300, 200}, {300 + c.pull, 200}, 10);
        // Past the edge the content moves at half the finger's pace.
        EXPECT_NEAR(x(), c.start + c.pull / 2, 0.01);
        h.advance(0.3);  // rest the finger: no flick
        h.up(1, {300 + c.pull, 200});
        h.step();
        h.advance(ScrollView::kBounceDuration + 0.05);
        EXPECT_FLOAT_EQ(x(), c.rest);
        EXPECT_FALSE(view->isSettling());
    }
}

TEST_F(UiScrollTest, TouchHandlingOffStopsScrollingAndDropsTheDrag) {
    drag({300, 200}, {400, 200}, 4);  // overscrolled to the right
    EXPECT_GT(x(), 0);
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    h.advance(0.5);
    EXPECT_FLOAT_EQ(x(), 0);  // sprang back although the finger never lifted
    // The lift comes after the drag was dropped and changes nothing in the view; it frees finger 1
    // for the next drag, which must be ignored while touches are off.
    h.up(1, {400, 200});
    h.step();
    drag({300, 200}, {200, 200}, 5);
    h.up(1, {200, 200});
    h.step();
    EXPECT_FLOAT_EQ(x(), 0);
    view->setTouchEnabled(true);
    drag({300, 200}, {200, 200}, 5);
    EXPECT_FLOAT_EQ(x(), -100);
}

TEST_F(UiScrollTest, GameMovesOfTheContainerWinOverSettling) {
    // -1650 is far outside the resting range of -800 to 0. The view must not spring back while the
    // game's own action moves the container.
    view->getContainer()->setPositionX(-1650);
    view->getContainer()->runAction(MoveTo::create(1.3f, {0, 0}));
    h.advance(0.65);
    // Half of 1.3 seconds gives half the way, -825. At about 1270 units a second, the tolerance of
    // 20 covers roughly 16 ms of travel.
    EXPECT_NEAR(x(), -825, 20);
    h.advance(0.7);
    EXPECT_FLOAT_EQ(x(), 0);

    // A glide in progress gives way to the game's own move.
    drag({400, 200}, {300, 200}, 5);
    h.up(1, {300, 200});
    h.step();
    EXPECT_TRUE(view->isSettling());
    // Started in mid-glide: the container must end exactly at the action's target, and the view
    // must give up settling instead of adding its own movement.
    view->getContainer()->runAction(MoveTo::create(0.5f, {-300, 0}));
    h.advance(1);
    EXPECT_FLOAT_EQ(x(), -300);
    EXPECT_FALSE(view->isSettling());

    // With true as second argument the offset is reached by an animated move, so the test waits
    // for the bounce duration plus a small margin.
    view->setContentOffset({-200, 0}, true);
    h.advance(ScrollView::kBounceDuration + 0.05);
    EXPECT_FLOAT_EQ(x(), -200);
}

TEST_F(UiScrollTest, DrawingIsClippedToTheViewInDesignUnits) {
    auto* parent = Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2);
    view->retain();
    view->removeFromParent();
    parent->addChild(view);
    view->release();
    scene->addChild(parent);
    RecordingRenderer rec;
    h.setRenderer(&rec);
    h.step();
    // The recorder is a local object, so it is detached before it goes out of scope; it has
    // recorded exactly one frame.
    h.setRenderer(nullptr);
    ASSERT_EQ(rec.clips.size(), 1u);
    // The parent's offset and scale both count: 10 + 2 * 100 = 210, 20 + 2 * 100 = 220, and 400 x
    // 200 doubles to 800 x 400.
    EXPECT_EQ(rec.clips[0], Rect(210, 220, 800, 400));
    EXPECT_EQ(view->viewRectInWorld(), Rect(210, 220, 800, 400));
    std::vector<std::string> want = {"push", "draw", "pop"};
    EXPECT_EQ(rec.ops, want);
}

// --- progress display --------------------------------------------------------------------

struct UiProgressTest : UiTest {
    ProgressTimer* bar = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(100, 20, "ui_bar")));
        bar->setType(ProgressTimer::Type::Bar);
        // The anchor sits at the middle of the left edge. The midpoint and the change rate make
        // the bar grow from the left in width only, at full height.
        bar->setAnchorPoint({0, 0.5f});
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        scene->addChild(bar);
    }
};

TEST_F(UiProgressTest, PercentageIsKeptWithinZeroToHundred) {
    for (auto [in, out] : std::vector<std::pair<float, float>>{{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}}) {
        bar->setPercentage(in);
        EXPECT_FLOAT_EQ(bar->getPercentage(), out) << in;
    }
    EXPECT_EQ(bar->getContentSize(), Size(100, 20));
    EXPECT_EQ(bar->dumpImage(), "ui_bar");
}

TEST_F(UiProgressTest, BarShowsTheShareGrowingAwayFromItsMidpoint) {
    struct Case {
        Vec2 mid, rate;
        float pct;
        Rect shown;
    };
    // An axis with rate 1 shrinks to the percentage and one with rate 0 stays full. The shown part
    // starts at midpoint * (1 - share): for 30 percent from midpoint 1 that is 0.7, for 50 percent
    // from 0.5 it is 0.25.
    for (Case c : {Case{{0, 0}, {1, 0}, 30, {0, 0, 0.3f, 1}}, Case{{1, 0}, {1, 0}, 30, {0.7f, 0, 0.3f, 1}},
                   Case{{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
                   Case{{0, 0}, {0, 1}, 25, {0, 0, 1, 0.25f}}}) {
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.pct);
        Rect f = bar->barFraction();
        EXPECT_NEAR(f.minX(), c.shown.minX(), 1e-5);
        EXPECT_NEAR(f.minY(), c.shown.minY(), 1e-5);
        EXPECT_NEAR(f.size.width, c.shown.size.width, 1e-5);
        EXPECT_NEAR(f.size.height, c.shown.size.height, 1e-5);
    }
}

TEST_F(UiProgressTest, DrawsTheCroppedPartOfThePicture) {
    bar->setPosition(50, 100);
    bar->setPercentage(40);
    RecordingRenderer rec;
    h.setRenderer(&rec);
    h.step();
    h.setRenderer(nullptr);
    ASSERT_EQ(rec.draws.size(), 1u);
    auto& v = rec.draws[0];
    ASSERT_EQ(v.size(), 4u);
    // Vertex 0 is the bottom left and vertex 3 the top right. The 20 unit height is centred on y =
    // 100, giving 90 to 110, and 40 percent of 100 units ends at x = 90.
    EXPECT_EQ(v[0].pos, Vec2(50, 90));
    EXPECT_EQ(v[3].pos, Vec2(90, 110));
    // The picture is cropped, not squeezed: u stops at 0.4 where the bar stops. v is 1 at the
    // bottom because texture rows run from top to bottom.
    EXPECT_FLOAT_EQ(v[3].uv.x, 0.4f);
    EXPECT_FLOAT_EQ(v[0].uv.y, 1.0f);

    rec.draws.clear();
    // At zero there must be no draw call at all, not one with an empty shape.
    bar->setPercentage(0);
    h.setRenderer(&rec);
    h.step();
    h.setRenderer(nullptr);
    EXPECT_TRUE(rec.draws.empty());
}

TEST_F(UiProgressTest, RadialSweepsClockwiseFromTwelve) {
    bar->setType(ProgressTimer::Type::Radial);
    bar->setMidpoint({0.5f, 0.5f});
    bar->setPercentage(25);
    // The outline is in fractions of the picture with y up. It starts at the midpoint, then
    // follows the picture's edge and takes in each corner the sweep has passed.
    auto fan = bar->shownOutline();
    ASSERT_EQ(fan.size(), 4u);  // centre, top middle, top-right corner, right middle
    EXPECT_EQ(fan[0], Vec2(0.5f, 0.5f));
    EXPECT_NEAR(fan[1].x, 0.5f, 1e-5);
    EXPECT_NEAR(fan[1].y, 1.0f, 1e-5);
    EXPECT_EQ(fan[2], Vec2(1, 1));
    EXPECT_NEAR(fan[3].x, 1.0f, 1e-5);
    EXPECT_NEAR(fan[3].y, 0.5f, 1e-4);
    bar->setPercentage(100);
    // A full turn gives the centre, the top middle, four corners and the top middle once more,
    // which makes 7 points.
    EXPECT_EQ(bar->shownOutline().size(), 7u);
}

TEST_F(UiProgressTest, FromToRunsTheValueAndStoppingKeepsWhatItReached) {
    bar->runAction(ProgressFromTo::create(1.0f, 0, 15));
    h.advance(0.3);
    // 0.3 of the way from 0 to 15 is 4.5. After stopAllActions the bar must stay there and not
    // jump to the end value.
    EXPECT_NEAR(bar->getPercentage(), 4.5, 0.01);
    bar->stopAllActions();
    h.advance(1);
    EXPECT_NEAR(bar->getPercentage(), 4.5, 0.01);

    bar->setPercentage(98);
    // The target of 101 lies past the limit, so the bar has to finish at 100.
    bar->runAction(ProgressFromTo::create(0.5f, 98, 101));
    h.advance(0.6);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

    bar->runAction(ProgressTo::create(0.5f, 50));
    h.advance(0.6);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
}

// --- frame animations --------------------------------------------------------------------

struct UiAnimateTest : UiTest {
    Sprite* s = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        s = Sprite::create("ui_button.png");
        scene->addChild(s);
    }
};

TEST_F(UiAnimateTest, FramesChangeWithTimeAndLoops) {
    auto* anim = FrameAnimation::createWithFiles({"ui_frame_a.png", "ui_frame_b.png", "ui_frame_c.png"}, 0.1f, 2);
    // Three frames of 0.1 seconds, played twice, take 0.6 seconds.
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
    auto* act = Animate::create(anim);
    s->runAction(act);
    // The times lie in the middle of a frame's 0.1 second slot, so a small error in the clock
    // cannot pick the neighbour. 0.35 falls in the second loop, and at 1.0 the finished animation
    // still shows its last frame.
    std::vector<std::pair<double, std::string>> want = {
        {0.05, "ui_frame_a.png"}, {0.15, "ui_frame_b.png"}, {0.25, "ui_frame_c.png"},
        {0.35, "ui_frame_a.png"}, {0.55, "ui_frame_c.png"}, {1.0, "ui_frame_c.png"}};
    double t0 = h.now();
    for (auto& [at, file] : want) {
        // Advances by what is left until the wanted time, measured from the start, so that
        // rounding in one advance does not add up over the list.
        h.advance(at - (h.now() - t0));
        EXPECT_EQ(s->dumpImage(), file) << "at " << at;
    }
    EXPECT_EQ(s->getContentSize(), Size(4, 4));  // the frame's own size
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(UiAnimateTest, RestoreOriginalFramePutsThePictureBack) {
    auto* anim = FrameAnimation::createWithFiles({"ui_frame_a.png", "ui_frame_b.png"}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    RefPtr<FrameAnimation> keep(anim);  // reused after the first run ends
    s->runAction(Animate::create(anim));
    h.advance(0.15);
    EXPECT_EQ(s->dumpImage(), "ui_frame_b.png");
    h.advance(0.2);
    EXPECT_EQ(s->dumpImage(), "ui_button.png");
    EXPECT_EQ(s->getContentSize(), Size(80, 40));

    // Stopped midway it is restored as well; one-frame animations just set the picture.
    s->runAction(Animate::create(anim));
    // One step lets the action show its first frame, so that stopping it has something to undo.
    h.step();
    EXPECT_EQ(s->dumpImage(), "ui_frame_a.png");
    s->stopAllActions();
    EXPECT_EQ(s->dumpImage(), "ui_button.png");
    s->runAction(Animate::create(FrameAnimation::createWithFiles({"ui_frame_c.png"}, 0.1f)));
    // The single frame is over after 0.1 seconds. This animation does not ask for the original
    // back, so its picture stays.
    h.advance(0.5);
    EXPECT_EQ(s->dumpImage(), "ui_frame_c.png");
}

TEST_F(UiAnimateTest, RepeatsForeverAndSurvivesBadFramesAndTargets) {
    auto* anim = FrameAnimation::create();
    anim->addSpriteFrameWithTexture(solidTexture(5, 5, "ui_tex_frame"));
    anim->addSpriteFrameWithFileName("ui_frame_missing.png");
    anim->setDelayPerUnit(0.1f);
    s->runAction(RepeatForever::create(Animate::create(anim)));
    // With 0.1 seconds per frame a round takes 0.2. The checks fall at 0.05, 0.15 and 0.25: first
    // frame, missing frame, first frame again. The missing file is logged and must not end the
    // loop.
    h.advance(0.05);
    EXPECT_EQ(s->dumpImage(), "ui_tex_frame");
    h.advance(0.1);
    EXPECT_TRUE(h.logged("ui_frame_missing.png"));
    h.advance(0.1);
    EXPECT_EQ(s->dumpImage(), "ui_tex_frame");  // second round

    auto* plain = Node::create();
    scene->addChild(plain);
    // A plain Node has no picture to change, so the action must report this in the log and leave
    // the engine running.
    plain->runAction(Animate::create(anim));
    h.step();
    EXPECT_TRUE(h.logged("Animate runs on a Sprite only"));
}

}  // namespace
