/*
 * Plays ParticleSetup's bursts in a headless window and checks which definition shows, where, at
 * what scale and when, along with the sound. The fixture writes both definitions into the data
 * folder, points the file search there and puts the layer in a running scene. A test then calls
 * ResetParticle, moves the clock with advance or step, and reads the result from the layer's
 * ParticleSystem children and the recorded events. The search paths and caches outlive a test, so
 * TearDown puts the paths back and empties the caches.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Layout.h"
#include "ParticleSetup.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Texture.h"

using namespace ww;

namespace {

// Stand-ins for the game's two burst definitions: short emission, half-second particles.
const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>40</integer>
  <key>particleLifespan</key><real>0.5</real>
  <key>duration</key><real>0.1</real>
  <key>angle</key><real>90</real>
  <key>speed</key><real>200</real>
  <key>startParticleSize</key><real>10</real>
  <key>textureImageData</key><string>H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0kwgzMEGJIu28aoAKUFPF8eQijnJP84f+CDfIpnAw+B+iv1nemTedqAkg6ern8s6p4QmAGq3RGxKAAAA</string>
</dict></plist>
)";

struct ParticleSetupTest : ::testing::Test {
    // A window that is not the design size, so the layout factors are not 1: POSX 2, POSY 1.5.
    Headless h{{2048, 1152}};
    std::vector<std::string> savedPaths = files::searchPaths();
    ParticleSetup* layer = nullptr;

    void SetUp() override {
        for (const char* name : {"PhaseCompleteParticle.plist", "eventPartical1.plist"})
            std::ofstream(h.dataDir() + "/" + name) << kBurst;
        files::setSearchPaths({h.dataDir()});
        particles::purgeCache();
        auto* s = Scene::create();
        layer = ParticleSetup::create();
        s->addChild(layer, 1000);
        h.runScene(s);
        // Records made while the scene starts are dropped here, so a test counts just the events
        // it causes.
        h.clearRecords();
    }
    void TearDown() override {
        files::setSearchPaths(savedPaths);
        particles::purgeCache();
        TextureCache::get().removeAll();
    }
    std::vector<ParticleSystem*> bursts() const {
        std::vector<ParticleSystem*> out;
        for (Node* n : layer->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(n)) out.push_back(p);
        return out;
    }
};

TEST_F(ParticleSetupTest, SmallBurstShowsAtThePointAfterTheDelayWithTheSound) {
    ASSERT_FLOAT_EQ(POSX(), 2.0f);
    ASSERT_FLOAT_EQ(POSY(), 1.5f);
    ASSERT_FLOAT_EQ(POSXY(), 1.75f);
    double t0 = h.now();
    layer->ResetParticle(false, {100, 200}, 0.1f);
    // The two advances bracket the 0.1 s delay by more than one 1/60 s frame: nothing at 0.08, the
    // burst at 0.12.
    h.advance(0.08);
    EXPECT_TRUE(bursts().empty());
    EXPECT_TRUE(h.events("sound").empty());
    h.advance(0.04);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->dumpImage(), "eventPartical1.plist");
    EXPECT_TRUE(b[0]->isLoaded());
    EXPECT_EQ(b[0]->getPosition(), (Vec2{100, 200}));
    EXPECT_EQ(b[0]->getScaleX(), 2.0f);
    EXPECT_EQ(b[0]->getScaleY(), 1.5f);
    EXPECT_EQ(b[0]->getZOrder(), 1316134912);
    EXPECT_GT(b[0]->getParticleCount(), 0);
    auto sounds = h.events("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["file"], "PARTICLE 1.mp3");
    EXPECT_NEAR(sounds[0]["t"].get<double>() - t0, 0.1, 1.0 / 60 + 1e-6);
    // rfind with position 0 matches only at the start of the line, so this fails on a log line
    // that begins with [particles].
    for (const auto& l : h.logLines()) EXPECT_NE(l.rfind("[particles]", 0), 0u) << l;
}

TEST_F(ParticleSetupTest, BigShowerSitsAtTheBottomCentreWhateverThePoint) {
    layer->ResetParticle(true, {700, 700}, 0);
    h.step();
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->dumpImage(), "PhaseCompleteParticle.plist");
    EXPECT_EQ(b[0]->getPosition(), (Vec2{1024, 0}));
    EXPECT_EQ(b[0]->getScaleX(), 2.0f);
    EXPECT_EQ(b[0]->getScaleY(), 1.5f);
    EXPECT_EQ(b[0]->getZOrder(), 9990);
    EXPECT_EQ(h.events("sound").size(), 1u);
}

TEST_F(ParticleSetupTest, SecondCallWhilePendingGivesOneBurstWithTheNewestValues) {
    layer->ResetParticle(false, {100, 200}, 0.1f);
    h.advance(0.05);
    layer->ResetParticle(false, {300, 400}, 0.1f);
    // This is 0.13 s after the first call but 0.08 s after the second, so a burst here would mean
    // that the first timer had survived.
    h.advance(0.08);
    EXPECT_TRUE(bursts().empty());  // the pending call was replaced, its clock restarted
    h.advance(0.05);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->getPosition(), (Vec2{300, 400}));
    h.advance(1);
    EXPECT_EQ(h.events("sound").size(), 1u);

    // Both kinds share one pending call, so the big one replaces the small one asked for just
    // before it. The earlier burst ended during the one-second wait and is not counted here.
    layer->ResetParticle(false, {1, 2}, 0.1f);
    layer->ResetParticle(true, {1, 2}, 0.1f);
    h.advance(0.2);
    b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->dumpImage(), "PhaseCompleteParticle.plist");
}

TEST_F(ParticleSetupTest, FinishedBurstsAreRemovedSoRepeatedTapsDoNotPileUp) {
    for (int i = 0; i < 10; ++i) {
        layer->ResetParticle(i % 3 == 0, {float(50 * i), 300}, 0.1f);
        // 0.3 s outlasts the 0.1 s delay, so each call fires before the next could replace it,
        // which is why ten sounds are expected. With bursts living 0.6 s, those begun near 2.5 s
        // and 2.8 s are still alive at 3.0 s.
        h.advance(0.3);
    }
    EXPECT_LE(bursts().size(), 4u);  // at most the ones still alive (0.6 s each)
    h.advance(1);
    EXPECT_TRUE(bursts().empty());
    EXPECT_EQ(h.events("sound").size(), 10u);
}

TEST_F(ParticleSetupTest, MissingDefinitionLogsAndStillPlaysTheSound) {
    files::setSearchPaths({});
    particles::purgeCache();
    layer->ResetParticle(false, {100, 200}, 0);
    h.advance(0.1);
    EXPECT_TRUE(h.logged("[particles] cannot load \"eventPartical1.plist\": no such file in the asset folders"));
    EXPECT_EQ(h.events("sound").size(), 1u);
    EXPECT_TRUE(bursts().empty());  // the empty stand-in leaves at once
}

}  // namespace
