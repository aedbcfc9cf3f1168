/*
 * Checks a menu whose items fire on short taps while the touch also reaches the scroll view and
 * the layer beneath. The fixture builds that stack with four items, and the tests drive it with
 * simulated fingers, one step per phase. Results are read from three places: the names collected
 * by the item callbacks, the menu's state and selected item, and the touch counts of the layer
 * below. The items sit where a few units of movement decide between firing, switching to a
 * neighbour and being refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTouchDown.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"

using namespace ww;

namespace {

// Counts fingers, not calls, since one call may carry several touches.
struct AreaLayer : Layer {
    void onTouchesBegan(const std::vector<Touch*>& t) override { began += int(t.size()); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { ended += int(t.size()); }
    int began = 0, ended = 0;
};

// An item panel as the phases build it: a touch-down menu inside a horizontal scroll view,
// over a layer that takes all touches.
struct MenuTouchDownTest : ::testing::Test {
    // Declared first, so the engine is there before the other members and is destroyed after them.
    Headless h;
    // The search paths are shared by the whole process, so TearDown puts them back for later
    // tests.
    std::vector<std::string> oldPaths;
    Scene* scene = nullptr;
    AreaLayer* area = nullptr;
    ScrollView* panel = nullptr;
    MenuTouchDown* menu = nullptr;
    std::string fired;

    // The trailing space separates entries, so an item that fired twice would read "A A ". The
    // callback keeps the bare pointer, so name must outlive the item, as the string literals
    // passed here do.
    MenuItemImage* item(const char* name, Vec2 at) {
        auto* i = MenuItemImage::create("ui_button.png", "ui_button_sel.png", [this, name](MenuItem*) {
            fired += name;
            fired += " ";
        });
        i->setPosition(at);  // 80 x 40 around `at`
        return i;
    }

    void SetUp() override {
        oldPaths = files::searchPaths();
        files::setSearchPaths({WW_TEST_DATA_DIR "/ui"});
        scene = Scene::create();
        area = makeAutoreleased<AreaLayer>();
        area->setTouchEnabled(true);
        scene->addChild(area);
        panel = ScrollView::create({1024, 300});
        panel->setDirection(ScrollView::Direction::Horizontal);
        // Content 2000 wide in a view of 1024 leaves 976 units to scroll.
        panel->setContentSize({2000, 100});
        // A spans y 130 to 170 and B 170 to 210, so they share an edge. C reaches below y 0 and D
        // above 768, which lets a finger stay on the item right up to the window's edge.
        menu = MenuTouchDown::createWithArray({item("A", {200, 150}), item("B", {200, 190}), item("C", {600, 5}),
                                               item("D", {800, 765})});
        // With the menu at the origin, item positions can be used directly as touch positions.
        menu->setPosition(0, 0);
        panel->addChild(menu, 1000);
        scene->addChild(panel);
        h.runScene(scene);
    }
    void TearDown() override { files::setSearchPaths(oldPaths); }

    void touch(Vec2 from, Vec2 to) {
        h.down(1, from);
        h.step();
        h.move(1, to);
        h.step();
        h.up(1, to);
        h.step();
    }
};

TEST_F(MenuTouchDownTest, FiresOnlyForTapsThatEndInsideTheWindowHeight) {
    struct Case {
        Vec2 from, to;
        const char* fires;
    };
    // The limit of 10 holds for each axis on its own: (210, 140) lies about 14 from the start and
    // still fires. In the edge cases the finger moves 5 units or less and stays on the item, so
    // only the end height can refuse the tap.
    const Case cases[] = {
        {{200, 150}, {208, 150}, "A "},      // 8 to the right
        {{200, 150}, {200, 161}, ""},        // 11 up
        {{200, 150}, {210, 140}, "A "},      // both limits are inclusive
        {{200, 150}, {190, 160}, "A "},
        {{200, 150}, {210.5f, 150}, ""},
        {{200, 150}, {200, 139}, ""},
        {{600, 5}, {600, 0}, ""},            // ends on the bottom edge
        {{600, 5}, {600, 0.5f}, "C "},
        {{800, 765}, {800, 768}, ""},        // ends on the top edge
        {{800, 765}, {800, 767.5f}, "D "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        fired.clear();
        int began = area->began;
        touch(c.from, c.to);
        EXPECT_EQ(fired, c.fires);
        // Nothing is swallowed: the layer beneath saw the whole touch.
        EXPECT_EQ(area->began, began + 1);
        // Both counters were equal before the touch, so comparing ended with began shows that this
        // touch was also finished.
        EXPECT_EQ(area->ended, began + 1);
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTouchDownTest, TheScrollViewBeneathGetsTheSameTouchAndDragsWithoutChoosing) {
    h.down(1, {200, 150});
    h.step();
    EXPECT_TRUE(panel->isDragging());
    EXPECT_EQ(menu->getState(), Menu::State::TrackingTouch);
    // Up 11 units, the finger is still on A, whose top is at 170; the tap fails on distance alone.
    h.move(1, {200, 161});
    h.step();
    h.up(1, {200, 161});
    h.step();
    EXPECT_EQ(fired, "");
    EXPECT_FALSE(panel->isDragging());

    // A sideways drag that starts on an item scrolls the panel instead.
    h.down(1, {200, 150});
    h.step();
    for (int i = 1; i <= 4; ++i) {
        h.move(1, {200.0f - 10 * float(i), 150});
        h.step();
    }
    h.up(1, {160, 150});
    h.step();
    EXPECT_EQ(fired, "");
    // The finger went from 200 to 160, so the content has to follow by at least 40. The item
    // travels along under the finger, which leaves the distance limit to refuse the tap.
    EXPECT_LE(panel->getContentOffset().x, -40);
}

TEST_F(MenuTouchDownTest, MovingOntoANeighbourSwitchesTheChosenItem) {
    // Upwards, which this panel does not scroll, so the items stay under the finger.
    h.down(1, {200, 165});
    h.step();
    auto* a = menu->getSelectedItem();
    ASSERT_NE(a, nullptr);
    // Crosses the shared edge at 170 after 8 units, within the limit of 10, so lifting the finger
    // fires B although the touch began on A.
    h.move(1, {200, 173});
    h.step();
    EXPECT_NE(menu->getSelectedItem(), a);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(menu->getSelectedItem()->isSelected());
    h.up(1, {200, 173});
    h.step();
    EXPECT_EQ(fired, "B ");
}

TEST_F(MenuTouchDownTest, ASecondFingerDoesNotSpoilTheFirstFingersTap) {
    h.down(1, {200, 150});
    h.step();
    h.down(2, {700, 600});  // lands while the first is down; the menu is busy
    h.step();
    // Measured from the first finger's own start this is a move of 2 and 1. Had the second finger
    // replaced that start, the distance would be 498 and the tap would be lost.
    h.up(1, {202, 151});
    h.step();
    h.up(2, {700, 600});
    h.step();
    EXPECT_EQ(fired, "A ");
}

TEST_F(MenuTouchDownTest, HiddenOrSwitchedOffMenusClaimNothing) {
    struct Case {
        const char* what;
        std::function<void()> off, on;
    };
    // Each case undoes its own switch, so the next one tests a single cause. The tap on the centre
    // of A would fire if the menu took it, and the layer must receive it regardless.
    const Case cases[] = {
        {"hidden parent", [&] { panel->setVisible(false); }, [&] { panel->setVisible(true); }},
        {"hidden menu", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"touches off", [&] { menu->setTouchEnabled(false); }, [&] { menu->setTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off();
        int began = area->began;
        h.down(1, {200, 150});
        h.step();
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        h.up(1, {200, 150});
        h.step();
        EXPECT_EQ(fired, "");
        EXPECT_EQ(area->began, began + 1);
        c.on();
    }
    // Shows that the silence came from the switches and that all of them were restored.
    touch({200, 150}, {200, 150});
    EXPECT_EQ(fired, "A ");
}

TEST_F(MenuTouchDownTest, InvalidStateIsReportedAndTheMenuCarriesOn) {
    // Calls the handlers directly, without a touch that began, so the menu is still waiting. Each
    // call must log its message and leave the state alone.
    Touch stray(42, {200, 150});
    menu->onTouchMoved(&stray);
    menu->onTouchEnded(&stray);
    menu->onTouchCancelled(&stray);
    EXPECT_TRUE(h.logged("Assert failed: [Menu ccTouchMoved] -- invalid state"));
    EXPECT_TRUE(h.logged("Assert failed: [Menu ccTouchEnded] -- invalid state"));
    EXPECT_TRUE(h.logged("Assert failed: [Menu ccTouchCancelled] -- invalid state"));
    EXPECT_EQ(fired, "");
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);

    // A cancelled touch leaves nothing pressed and fires nothing.
    h.down(1, {200, 150});
    h.step();
    Director::get().touchDispatcher().cancelAll();
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_EQ(fired, "");
    // Drops the three messages provoked above, which would otherwise match the last check.
    h.clearRecords();
    // Finger 1 was cancelled and not lifted, so this also shows that its next press starts afresh.
    touch({200, 150}, {204, 152});
    EXPECT_EQ(fired, "A ");
    EXPECT_FALSE(h.logged("Assert failed"));
}

TEST_F(MenuTouchDownTest, FactoriesStopAtTheFirstNull) {
    // Three separate items, because an item can be the child of one menu only.
    auto* a = MenuItemImage::create("ui_button.png", "ui_button.png");
    auto* b = MenuItemImage::create("ui_button.png", "ui_button.png");
    auto* c = MenuItemImage::create("ui_button.png", "ui_button.png");
    EXPECT_EQ(MenuTouchDown::create()->getChildren().size(), 0u);
    EXPECT_EQ(MenuTouchDown::create(a, b, nullptr)->getChildren().size(), 2u);
    EXPECT_EQ(MenuTouchDown::createWithItems(c, {nullptr})->getChildren().size(), 1u);
    EXPECT_STREQ(MenuTouchDown::create()->typeName(), "MenuTouchDown");
}

}  // namespace
