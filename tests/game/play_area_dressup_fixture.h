// A play area opened on the dress-up phase with its own touch steps (the shared fixture records
// them instead), the curtain closed and no wish drawn unless a test sets one.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/Layout.h"
#include "Classes/AppDelegate.h"
#include "Classes/playarea/dressup/DressUpWardrobe.h"
#include "Classes/Globals.h"
#include "Classes/MenuTouchDown.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"
#include "tests/support/needs_assets.h"

namespace dresstest {

struct DressUpTest : ::testing::Test {
    std::unique_ptr<ww::Headless> h;
    PlayArea* area = nullptr;

    void TearDown() override {
        area = nullptr;
        h.reset();
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths({});
        resetGlobals();
    }

    // The play area on the dress-up phase with `puppy`; the curtain closed unless `keepCurtain`.
    void open(int puppy = 1, ww::Size frame = {1024, 768}, bool keepCurtain = false) {
        area = nullptr;
        h.reset();
        resetGlobals();
        h = std::make_unique<ww::Headless>(frame, 1);
        classifyDevice(frame);
        ww::Director::get().setDesignResolution(designSizeFor(frame));
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths({wwtest::assetDir()});
        whichPhase = 1;
        characterSelected = puppy;
        ww::Scene* s = ww::Scene::create();
        area = PlayArea::create();
        s->addChild(area);
        h->runScene(s);
        h->step();
        if (keepCurtain) return;
        ASSERT_NE(area->loadingClose, nullptr);
        h->tap(centre(area->loadingClose));
        h->step();
        ASSERT_EQ(area->loadingClose, nullptr);
        area->unschedule(&PlayArea::setThinkPopup);
    }

    // The centre of a node's box, in design units.
    static ww::Vec2 centre(const ww::Node* n) {
        ww::Rect b = n->boundingBox();
        ww::Vec2 mid(b.midX(), b.midY());
        return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
    }
    void tapOn(const ww::Node* n) { h->tap(centre(n)); }
    int sounds(const std::string& file) const { return h->count("sound", "file", file); }

    ww::MenuItemImage* item(int category, int n) const { return DressUpActivityTestSeam(area).state().wardrobeItems[category - 1][n - 1]; }
    ww::ScrollView* panel(int category) const { return DressUpActivityTestSeam(area).state().wardrobePanels[category - 1]; }
    ww::Node* content(int category) const { return panel(category)->getContainer(); }

    // Taps the wardrobe button of `category` and waits until its panel can be used.
    void openPanel(int category) {
        tapOn(DressUpActivityTestSeam(area).state().wardrobeButtons[category - 1]);
        h->advance(2.1);
    }
    // Steps until the panel of `category` comes out of its parking place; false after a second.
    bool untilPlaced(int category) {
        for (int i = 0; i < 60 && panel(category)->getPosition() == OFFSCREEN_POINT; ++i) h->step();
        return !(panel(category)->getPosition() == OFFSCREEN_POINT);
    }
    // Puts an item on (or takes it off) by its button, as the menu does after a tap.
    void choose(int category, int n) { DressUpActivityTestSeam(area).choose(item(category, n)); }
};

}  // namespace dresstest
