// A play area opened on the bath with its real touch steps, and hands that pick up the bath's tools
// and steer their invisible probes onto markers, drops and wash rectangles.
#pragma once
#include <algorithm>
#include "Classes/SkeletonSprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/game/play_area_fixture.h"
#include "tests/support/needs_assets.h"

namespace bathtest {

struct BathTest : playtest::PlayAreaTest {
    PlayArea* play = nullptr;
    ww::Vec2 finger;

    // A fresh launch, the play area entered on the bath with `puppy`, its curtain closed.
    void openBath(int puppy, ww::Size frame = {1024, 768}) {
        area = nullptr;
        h.reset();
        resetGlobals();
        h = std::make_unique<ww::Headless>(frame, 1);
        classifyDevice(frame);
        ww::Director::get().setDesignResolution(designSizeFor(frame));
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths(searchPaths());
        whichPhase = 2;
        characterSelected = puppy;
        ww::Scene* s = ww::Scene::create();
        play = PlayArea::create();
        s->addChild(play);
        h->runScene(s);
        h->step();
        ASSERT_TRUE(play->loadingClose);
        h->tap(centre(play->loadingClose));
        h->step();
        ASSERT_EQ(play->loadingClose, nullptr);
    }
    virtual std::vector<std::string> searchPaths() { return {WW_BUILD_ASSET_DIR}; }

    BathState& b() { return BathActivityTestSeam(play).state(); }

    // A touch that puts the play area's touch point at `p` (play-area units).
    ww::Vec2 touchFor(ww::Vec2 p) const { return play->convertToWorldSpace(p); }
    void down(ww::Vec2 p) {
        finger = touchFor(p);
        h->down(1, finger);
        h->step();
    }
    void moveTo(ww::Vec2 p) {
        finger = touchFor(p);
        h->move(1, finger);
        h->step();
    }
    void lift() {
        h->up(1, finger);
        h->step();
    }
    // Touches the centre of a node of the bath layer, as the bath compares it (raw layer units).
    void downOn(const ww::Node* n) {
        ww::Rect box = n->boundingBox();
        down({box.midX(), box.midY()});
    }

    // Moves so that the sponge's probe (finger + (-20, 30)) is centred on `p`.
    void spongeOver(ww::Vec2 p) { moveTo(p + ww::Vec2(20, -30)); }
    // Moves so that the shower's wet area is centred on `p` (it hangs down-left of finger + (-50, 150)).
    void sprayOver(ww::Vec2 p) {
        ww::Sprite* spray = b().showerSpray;
        ww::Rect box = spray->boundingBox();
        ww::Vec2 mid(box.midX() - spray->getPosition().x, box.midY() - spray->getPosition().y);
        moveTo(p - mid - ww::Vec2(-50, 150));
    }
    // Moves so that the dryer's probe (finger + (-180, 180)) is centred on `p`.
    void dryOver(ww::Vec2 p) { moveTo(p - ww::Vec2(-180, 180)); }

    ww::Vec2 marker(int i) { return b().dirtMarkers[i]->getPosition(); }

    // Sponges every marker once, in order, from the sponge's pick-up to the foam's completion.
    void spongeEverything() {
        downOn(b().sponge);
        for (int i = 0; i < BathState::kMarkers && b().bathTool == 1; ++i) spongeOver(marker(i));
        lift();
    }
    // Rinses with the shower in a sweep that wets every marker (and every wash rectangle) enough times.
    void rinseEverything() {
        downOn(b().showerHead);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        auto grow = [&](ww::Vec2 p) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        };
        for (int i = 0; i < BathState::kMarkers; ++i) grow(marker(i));
        for (int n = 1; n < BathState::kSlots; ++n)
            if (n != 4) grow(b().washRects[n].origin);
        for (float y = y0; y <= y1 + 60; y += 60)
            for (float x = x0; x <= x1 + 60; x += 60)
                for (int k = 0; k < 52; ++k) sprayOver({x + (k % 2), y});
        lift();
    }
    // Showers the head of a puppy without foam: the drops come 2.5 s later.
    void showerTheHead() {
        downOn(b().showerHead);
        moveTo(b().headMarker->getPosition() - ww::Vec2(-20, 130));
        lift();
    }
    void dryEverything() {
        downOn(b().hairDryer);
        for (int k = 0; k < BathState::kDrops && b().bathTool == 3; ++k) dryOver(b().dropPoints[k]);
        lift();
    }

    bool allBubbles(bool shown) {
        for (SkeletonSprite* s : b().bubbles)
            if ((s->getScaleX() > 0) != shown) return false;
        return true;
    }
    // How often the sound of this id was stopped.
    int stops(unsigned id) const {
        int n = 0;
        for (const auto& e : h->events("stop-sound")) n += e.value("id", 0u) == id;
        return n;
    }
    int dropsShown() {
        int n = 0;
        for (ww::Sprite* d : b().waterDrops) n += d->getScaleX() > 0;
        return n;
    }
};

}  // namespace bathtest
