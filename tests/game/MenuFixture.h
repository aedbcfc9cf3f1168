// Shared set-up of the menu-scene tests: a fresh headless engine and globals, the generated assets
// when they were built, and helpers to find the running layer and tap on a node.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "engine/audio/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "tests/support/needs_assets.h"

namespace menutest {

using wwtest::haveAssets;

struct MenuTest : ::testing::Test {
    std::unique_ptr<ww::Headless> h;

    void SetUp() override { start({1024, 768}); }
    void TearDown() override {
        h.reset();
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths({});
        resetGlobals();
    }

    // A fresh launch on a frame of `frame` pixels: device class and design size as at start-up.
    void start(ww::Size frame) {
        h.reset();
        resetGlobals();
        h = std::make_unique<ww::Headless>(frame);
        classifyDevice(frame);
        ww::Director::get().setDesignResolution(designSizeFor(frame));
        ww::TextureCache::get().removeAll();
        ww::files::setSearchPaths(haveAssets() ? std::vector<std::string>{WW_BUILD_ASSET_DIR}
                                               : std::vector<std::string>{});
    }

    // The running scene's layer (the incoming one during a transition), as T, or null.
    template <class T>
    static T* running() {
        ww::Scene* s = ww::Director::get().getRunningScene();
        if (auto* t = dynamic_cast<ww::TransitionScene*>(s)) s = t->inScene();
        if (!s) return nullptr;
        for (ww::Node* c : s->getChildren())
            if (auto* l = dynamic_cast<T*>(c)) return l;
        return nullptr;
    }
    static bool inTransition() { return ww::Director::get().isInTransition(); }
    static std::string transitionName() {
        ww::Scene* s = ww::Director::get().getRunningScene();
        return s ? s->typeName() : "";
    }

    // The centre of a node's box, in design units.
    static ww::Vec2 centre(const ww::Node* n) {
        ww::Rect b = n->boundingBox();
        ww::Vec2 mid(b.midX(), b.midY());
        return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
    }
    void tapOn(const ww::Node* n) { h->tap(centre(n)); }

    int count(const std::string& kind, const std::string& field, const std::string& value) const {
        return h->count(kind, field, value);
    }
    int sounds(const std::string& file) const { return count("sound", "file", file); }
    int hostCalls(const std::string& method) const { return count("host", "method", method); }
    int scenes(const std::string& name) const { return count("scene", "name", name); }
    std::vector<double> times(const std::string& kind, const std::string& field, const std::string& value) const {
        return h->times(kind, field, value);
    }
};

}  // namespace menutest
