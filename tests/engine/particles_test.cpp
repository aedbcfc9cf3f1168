/*
 * Follows particle systems from a plist definition to the vertices handed to the renderer.
 * Headless advances time in frames of 1/60 s, so counts and positions can be held against simple
 * formulas, with small tolerances for frame rounding. Definitions come from fixture files through
 * add, or from inline keys through parse. Drawing is checked by passing a recording renderer to
 * Director::drawScene and reading its batches. The search paths, the definition cache and the
 * texture preference are process-wide, so the fixture sets them before a test and resets them
 * after it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <functional>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(WW_TEST_DATA_DIR) + "/particles/" + name; }

// Keeps what it was asked to draw.
struct RecordingRenderer : Renderer {
    struct Batch {
        Texture* tex;
        BlendFunc blend;
        std::vector<Vertex> v;
        int indexCount;
    };
    std::vector<Batch> batches;
    // Copies the vertices, so a batch stays readable whatever the caller does with its buffer
    // later. Of the indices just the count is kept, and the texture pointer is borrowed.
    void drawTriangles(Texture* tex, BlendFunc blend, const Vertex* v, int n, const uint16_t*, int ni) override {
        batches.push_back({tex, blend, std::vector<Vertex>(v, v + n), ni});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// The mean of the four corners is the centre whatever their order and however the quad is turned.
Vec2 quadCentre(const Vertex* q) {
    return {(q[0].pos.x + q[1].pos.x + q[2].pos.x + q[3].pos.x) / 4,
            (q[0].pos.y + q[1].pos.y + q[2].pos.y + q[3].pos.y) / 4};
}

const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";

// Wraps the given keys in a plist head and tail and parses the result. A failure returns null; the
// reason goes to why when the caller passes one, and why is overwritten on success as well.
std::shared_ptr<const ParticleDefinition> parse(const std::string& body, std::string* why = nullptr) {
    auto def = std::make_shared<ParticleDefinition>();
    std::string w;
    if (!parseParticleDefinition(std::string(kPlistHead) + body + "</dict>\n</plist>\n", "inline.plist", "",
                                 def.get(), &w))
        def.reset();
    if (why) *why = w;
    return def;
}

struct ParticlesTest : ::testing::Test {
    // As a member it is built before SetUp runs and destroyed after TearDown, so both can use it.
    Headless h;
    Scene* scene = nullptr;
    std::vector<std::string> savedPaths;
    void SetUp() override {
        // Fixtures are named by absolute path, which resolves only inside an asset folder.
        savedPaths = files::searchPaths();
        files::setSearchPaths({std::string(WW_TEST_DATA_DIR) + "/particles"});
        // Starts from an empty cache, which lets a test count the entries it made itself and keeps
        // it from getting a definition loaded under another texture preference.
        particles::purgeCache();
        particles::setTextureSource(ParticleTextureSource::PreferFile);
        scene = Scene::create();
        h.runScene(scene);
    }
    void TearDown() override {
        particles::setTextureSource(ParticleTextureSource::PreferFile);
        particles::purgeCache();
        TextureCache::get().removeAll();
        files::setSearchPaths(savedPaths);
    }
    // Without a parent the system goes into the running scene. A file that cannot be loaded still
    // yields a system, an empty one, so the returned pointer can be used either way.
    ParticleSystem* add(const std::string& name, Node* parent = nullptr) {
        auto* p = ParticleSystem::create(fixture(name));
        (parent ? parent : scene)->addChild(p);
        return p;
    }
    // Runs frames until the system holds a particle, which is then newly born.
    void stepUntilFirstParticle(ParticleSystem* p) {
        // 600 frames are ten seconds, so a system that never emits fails the check below instead
        // of looping forever.
        for (int i = 0; i < 600 && p->getParticleCount() == 0; ++i) h.step();
        ASSERT_GT(p->getParticleCount(), 0);
    }
};

// An asset folder given relative to the working directory (wigglewoof --assets ../art): the
// picture beside a definition is found there like any other asset, not refused as outside.
TEST_F(ParticlesTest, APictureBesideItsDefinitionLoadsFromARelativeAssetFolder) {
    const fs::path dir = fs::path(WW_TEST_DATA_DIR) / "particles";
    // Replaces the absolute folder from SetUp with the same one written relative to the working
    // directory, and the definition is then named by its bare file name.
    files::setSearchPaths({fs::relative(dir, fs::current_path()).string()});
    h.clearRecords();
    auto* p = ParticleSystem::create("both.plist");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->width(), 4);  // dot.png, not the embedded picture
    EXPECT_FALSE(h.logged("refused")) << ::testing::PrintToString(h.logLines());
}

TEST_F(ParticlesTest, EmitsAtMaxOverLifeAndHoldsTheFullPool) {
    // fountain: 100 particles, 1 s life, no variance: 100 particles/s.
    auto* p = add("fountain.plist");
    // The rate follows from the pool and the life: 100 particles over 1 s is 100 per second, which
    // gives about 50 after half a second. From one second on, births and deaths balance near 100.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 100.0f);
    h.advance(0.5);
    EXPECT_NEAR(p->getParticleCount(), 50, 2);
    h.advance(2.5);
    EXPECT_GE(p->getParticleCount(), 97);
    EXPECT_LE(p->getParticleCount(), 100);
    for (const auto& q : p->particles()) EXPECT_LE(q.life, 1.0f);
    EXPECT_TRUE(p->isActive());

    // A smaller pool caps the count; a rate set by hand replaces the file's.
    p->setTotalParticles(30);
    // The smaller pool takes effect at once, before another frame runs.
    EXPECT_LE(p->getParticleCount(), 30);
    h.advance(1);
    EXPECT_EQ(p->getParticleCount(), 30);  // deaths free their room before the frame's births
    p->resetSystem();
    p->setTotalParticles(100);
    p->setEmissionRate(20);
    // Half a second at 20 per second gives 10, where the file's own rate would give 50.
    h.advance(0.5);
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
}

TEST_F(ParticlesTest, DurationEndsEmissionAndLiveParticlesFinishTheirLife) {
    auto* p = add("fountain.plist");
    // 0.2 s at 100 per second gives about 20 particles. At 0.75 s none has reached its 1 s life,
    // and at 1.25 s even the last, born near 0.2 s, is past it.
    p->setDuration(0.2f);
    h.advance(0.25);
    EXPECT_FALSE(p->isActive());
    int emitted = p->getParticleCount();
    EXPECT_NEAR(emitted, 20, 2);
    h.advance(0.5);
    EXPECT_EQ(p->getParticleCount(), emitted);  // no new ones, none dead yet
    h.advance(0.5);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_TRUE(p->isFinished());

    // Reset starts from the beginning: the clock, the pool and emission.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    h.advance(0.1);
    EXPECT_NEAR(p->getParticleCount(), 10, 2);
}

TEST_F(ParticlesTest, StopKeepsLiveParticlesAndResetClearsThem) {
    auto* p = add("fountain.plist");
    h.advance(0.5);
    p->stopSystem();
    int n = p->getParticleCount();
    EXPECT_FALSE(p->isActive());
    // This is 1.1 s after the start, so particles born in the first 0.1 s have died while those
    // born up to the stop at 0.5 s remain. Another half second outlives them all.
    h.advance(0.6);
    EXPECT_LT(p->getParticleCount(), n);  // the oldest die, none are born
    EXPECT_GT(p->getParticleCount(), 0);
    h.advance(0.5);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), scene);  // stays unless asked to go

    // Resets once from the finished state and once in the middle of emission; the second must
    // empty the pool immediately, without waiting for a frame.
    h.advance(0.1);
    p->resetSystem();
    h.advance(0.5);
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticlesTest, AutoRemoveTakesFinishedSystemsOffTheirParent) {
    auto* burst = add("fountain.plist");
    burst->setDuration(0.1f);
    burst->setAutoRemoveOnFinish(true);
    // The duration in this file is -1, which means emission has no end, so the system never
    // finishes and auto-removal never applies to it.
    auto* forever = add("fountain.plist");
    forever->setAutoRemoveOnFinish(true);
    // A system whose definition failed to load counts as finished from the start, so it is removed
    // well before the burst, whose last particle dies about 1.1 s in.
    auto* broken = add("truncated.plist");
    broken->setAutoRemoveOnFinish(true);
    h.advance(0.5);
    ASSERT_EQ(scene->getChildren().size(), 2u);  // the broken one went at once
    h.advance(1);
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(scene->getChildren()[0], forever);
}

TEST_F(ParticlesTest, GravityModeFollowsSpeedGravityAndInterpolatesOverLife) {
    auto* p = add("fountain.plist");
    // A pool of one makes index 0 the same particle throughout, so its path can be compared with a
    // formula.
    p->setTotalParticles(1);
    stepUntilFirstParticle(p);
    h.advance(0.5);
    ASSERT_EQ(p->getParticleCount(), 1);
    const auto& q = p->particles()[0];
    // The life field holds the seconds left and counts down, so the age is the full life of 1 s
    // minus it.
    float t = 1.0f - q.life;  // age
    EXPECT_NEAR(t, 0.5f, 1e-3);  // born at the end of a frame, then 30 steps
    // Launched up at 100/s against -50/s²: y = 100 t - 25 t².
    EXPECT_NEAR(q.pos.x, 0, 1e-3);
    // At t = 0.5 the formula gives 50 - 6.25 = 43.75. Motion is summed frame by frame and strays a
    // little from the exact curve, hence the wider tolerance.
    EXPECT_NEAR(q.pos.y, 100 * t - 25 * t * t, 1.0);
    // Linear from start to finish values over the life.
    EXPECT_NEAR(q.rotation, 90 * t, 0.1);
    // Size runs from 8 to 4, so it is 6 halfway through; rotation goes from 0 to 90 degrees in the
    // same way and stands at 45.
    EXPECT_NEAR(q.size, 8 - 4 * t, 0.01);
    EXPECT_NEAR(q.color.r, 1 - t, 0.01);
    EXPECT_NEAR(q.color.g, 0.5, 0.01);
    EXPECT_NEAR(q.color.b, t, 0.01);
    EXPECT_NEAR(q.color.a, 1 - t, 0.01);
}

TEST_F(ParticlesTest, RadiusModeCirclesTheOriginAndIgnoresGravityKeys) {
    // vortex: start radius 100 to end radius 0 over 2 s, 90°/s, angle 0; leftover speed and gravity.
    auto* p = add("vortex.plist");
    p->setTotalParticles(1);
    stepUntilFirstParticle(p);
    // Taken as a copy because the particle changes once time advances; the later reference is
    // fetched anew after the step.
    const auto q0 = p->particles()[0];
    // Polar 0 sits at 180° (the common convention), already on its circle at birth.
    EXPECT_NEAR(q0.pos.x, -100, 1e-3);
    EXPECT_NEAR(q0.pos.y, 0, 1e-3);
    h.advance(1);
    const auto& q = p->particles()[0];
    float t = 2.0f - q.life;
    // At t = 1 the angle is 90 degrees and the radius 50, which puts the particle at (0, -50): the
    // minus signs below carry the half-turn offset of polar 0.
    float polar = degToRad(90 * t), rho = 100 - 50 * t;
    EXPECT_NEAR(q.pos.x, -std::cos(polar) * rho, 0.01);
    EXPECT_NEAR(q.pos.y, -std::sin(polar) * rho, 0.01);
    EXPECT_NEAR(q.pos.length(), rho, 0.01);
    EXPECT_NEAR(q.size, 4, 1e-4);  // finish size -1 keeps the start size
}

TEST_F(ParticlesTest, PositionTypeDecidesWhetherOldParticlesFollowTheEmitter) {
    struct Case {
        PositionType type;
        Vec2 expected;
    } cases[] = {
        {PositionType::Free, {100, 100}},      // stays where it was born in the world
        {PositionType::Relative, {100, 150}},  // left behind by the emitter, carried by the parent
        {PositionType::Grouped, {300, 150}},   // moves rigidly with the emitter
    };
    for (const auto& c : cases) {
        auto* holder = Node::create();
        scene->addChild(holder);
        auto* p = add("fountain.plist", holder);
        p->setPositionType(c.type);
        // Without speed or gravity the particle stays where it was emitted, so any shift in the
        // drawn quad comes from the transforms.
        p->setSpeed(0);
        p->setGravity({0, 0});
        p->setTotalParticles(1);
        // Must be set before the first birth, since the place of birth is what Free and Relative
        // particles keep.
        p->setPosition(100, 100);
        stepUntilFirstParticle(p);
        // No frame runs between these moves and the draw. The emitter goes 200 to the right and
        // its parent 50 up, so the result shows which of the two the particle follows: neither,
        // the parent, or both.
        p->setPosition(300, 100);
        holder->setPosition(0, 50);
        RecordingRenderer rec;
        Director::get().drawScene(rec);
        ASSERT_EQ(rec.batches.size(), 1u);
        Vec2 centre = quadCentre(rec.batches[0].v.data());
        EXPECT_NEAR(centre.x, c.expected.x, 1e-3) << int(c.type);
        EXPECT_NEAR(centre.y, c.expected.y, 1e-3) << int(c.type);
        // Taken out so that the next round draws a single batch again.
        holder->removeFromParent();
    }
}

TEST_F(ParticlesTest, DrawsEveryParticleInOneBatchThroughTheNodeTransform) {
    auto* p = add("fountain.plist");
    p->setPosition(200, 300);
    p->setScale(2);
    h.advance(0.5);
    int n = p->getParticleCount();
    ASSERT_GT(n, 10);

    NullRenderer null;
    Director::get().drawScene(null);
    EXPECT_EQ(null.batches, 0u);
    EXPECT_TRUE(p->vertices().empty());  // no vertex work for the logic-only back end

    RecordingRenderer rec;
    Director::get().drawScene(rec);
    ASSERT_EQ(rec.batches.size(), 1u);
    const auto& b = rec.batches[0];
    // A particle is a quad of four vertices and two triangles, which take six indices.
    EXPECT_EQ(int(b.v.size()), 4 * n);
    EXPECT_EQ(b.indexCount, 6 * n);
    ASSERT_NE(b.tex, nullptr);
    EXPECT_EQ(b.tex->width(), 4);  // dot.png beside the plist
    EXPECT_EQ(b.blend, (BlendFunc{blend::SrcAlpha, blend::One}));
    for (int i = 0; i < n; ++i) {
        // Particle i owns vertices 4i to 4i + 3. Corners 1 and 2 are both neighbours of corner 0,
        // so the two distances below are the sides of the square and not its diagonal.
        const Vertex* q = &b.v[size_t(i) * 4];
        const auto& part = p->particles()[size_t(i)];
        EXPECT_NEAR(q[0].pos.distance(q[1].pos), part.size * 2, 1e-2);  // side = size x node scale
        EXPECT_NEAR(q[0].pos.distance(q[2].pos), part.size * 2, 1e-2);
        Vec2 c = quadCentre(q);
        // The node scales first and moves second: a particle at local x = 10 is drawn at 200 + 10
        // * 2 = 220.
        EXPECT_NEAR(c.x, 200 + part.pos.x * 2, 1e-2);
        EXPECT_NEAR(c.y, 300 + part.pos.y * 2, 1e-2);
    }
    // A hidden (scale 0) emitter keeps simulating but draws nothing.
    p->setScale(0);
    rec.batches.clear();
    Director::get().drawScene(rec);
    EXPECT_TRUE(rec.batches.empty());
    EXPECT_EQ(p->getParticleCount(), n);
}

TEST_F(ParticlesTest, SpinTurnsTheQuadClockwise) {
    auto* p = add("fountain.plist");
    p->setTotalParticles(1);
    stepUntilFirstParticle(p);
    h.advance(0.5);  // rotation about 45°
    RecordingRenderer rec;
    Director::get().drawScene(rec);
    ASSERT_EQ(rec.batches.size(), 1u);
    const Vertex* q = rec.batches[0].v.data();
    float rot = p->particles()[0].rotation;
    Vec2 edge = q[1].pos - q[0].pos;  // bottom edge, left to right
    // A positive rotation turns clockwise, while atan2 counts counter-clockwise with y up, hence
    // the minus: at a rotation of 45 the edge points to -45 degrees.
    EXPECT_NEAR(radToDeg(std::atan2(edge.y, edge.x)), -rot, 0.1);
}

TEST_F(ParticlesTest, StartColourSetByTheGameIsClampedToFullIntensity) {
    auto* p = add("fountain.plist");
    p->setStartColor({20, 20, 255, 1});
    // The setter keeps the value as given; the limit to 1 shows up in the particles, not in the
    // getter.
    EXPECT_EQ(p->getStartColor(), (Color4F{20, 20, 255, 1}));
    h.step(2);
    ASSERT_GT(p->getParticleCount(), 0);
    const auto& c = p->particles()[0].color;
    EXPECT_LE(c.r, 1.0f);
    // Red fades from 1 to 0 over one second, so a particle at most two frames old still has 1 -
    // 2/60, about 0.967. Blue ends at 1 and does not fade.
    EXPECT_GT(c.r, 0.95f);
    EXPECT_GT(c.b, 0.95f);
}

TEST_F(ParticlesTest, SameSeedGivesTheSameParticles) {
    auto def = parse(
        "<key>maxParticles</key><integer>50</integer><key>particleLifespan</key><real>1</real>"
        "<key>particleLifespanVariance</key><real>0.5</real><key>speed</key><real>80</real>"
        "<key>speedVariance</key><real>40</real><key>angleVariance</key><real>180</real>"
        "<key>sourcePositionVariancex</key><real>30</real>");
    ASSERT_TRUE(def);
    auto run = [&] {
        // Restarts the shared random sequence for each run. The system is removed at the end of a
        // run because, left in the scene, it would go on drawing numbers during the next one.
        random::seed(42);
        auto* p = ParticleSystem::createWithDefinition(def);
        scene->addChild(p);
        h.advance(0.4);
        std::vector<float> xs;
        for (const auto& q : p->particles()) xs.push_back(q.pos.x);
        p->removeFromParent();
        return xs;
    };
    auto a = run(), b = run();
    ASSERT_GT(a.size(), 10u);
    EXPECT_EQ(a, b);
    // Without any spread the two runs would match whatever the seed, and the comparison above
    // would prove nothing.
    EXPECT_NE(a.front(), a.back());  // the variances really vary
}

TEST_F(ParticlesTest, DefinitionsAreParsedOnceAndShared) {
    auto* a = ParticleSystem::create(fixture("fountain.plist"));
    auto* b = ParticleSystem::create(fixture("fountain.plist"));
    // Compares pointers: both systems refer to one definition object, and the cache holds a single
    // entry for them.
    EXPECT_EQ(a->definition(), b->definition());
    EXPECT_EQ(particles::cachedCount(), 1u);
    // Per-instance changes stay per instance.
    a->setDuration(3);
    EXPECT_EQ(b->getDuration(), -1);
}

TEST_F(ParticlesTest, EmbeddedTextureDecodesAndPreferenceIsAnOption) {
    auto* p = ParticleSystem::create(fixture("embedded.plist"));
    ASSERT_TRUE(p->isLoaded());
    Texture* t = p->getTexture();
    ASSERT_NE(t, nullptr);  // the named file is missing: the embedded copy is used
    EXPECT_EQ(t->width(), 2);
    // 2 x 2 pixels at four bytes each. Byte 0 is red and byte 2 is blue, so the first pixel has
    // full red and no blue.
    ASSERT_EQ(t->pixels().size(), 16u);
    EXPECT_EQ(t->pixels()[0], 255);
    EXPECT_EQ(t->pixels()[2], 0);

    // both.plist names dot.png (blue, 4x4) and embeds a red 2x2.
    EXPECT_EQ(ParticleSystem::create(fixture("both.plist"))->getTexture()->width(), 4);
    // The definition holds its picture and stays cached, so the cache is emptied to make the new
    // preference apply to a fresh load.
    particles::purgeCache();
    particles::setTextureSource(ParticleTextureSource::PreferEmbedded);
    EXPECT_EQ(ParticleSystem::create(fixture("both.plist"))->getTexture()->width(), 2);
    // Falling back to the embedded copy when the named file is missing is normal and logs nothing.
    EXPECT_TRUE(h.logLines().empty());
}

TEST(ParticleEmbeddedData, GzipZlibAndRawPayloadsDecodeAndCorruptOnesAreRefused) {
    // Good payloads are base64 text holding a picture, either compressed or as it is, and line
    // breaks inside are skipped. The refused ones end too early, contain characters outside the
    // base64 alphabet, or are blank.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"gzip", "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0kwgzMEGJIu28aoAKUFPF8eQijnJP84f+CDfIpnAw+B+iv1nemTedqAkg6ern8s6p4QmAGq3RGxKAAAA", true},
        {"zlib", "eJzrDPBz5+WS4mJgYOD19HAJAtJMIMzBBiSLtvGqAClBTxfHkIo5yT/OH/gg3yKZwMPgfor9Z3pk3nagJIOnq5/LOqeEJgAlJRJ6", true},
        {"raw with line breaks", "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAA\n  EUlEQVR4nGP4z8DwH4QZYAwAR8oH+WdZbrcAAAAASUVORK5CYII=", true},
        {"gzip cut short", "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0kwgzMEG", false},
        {"not base64", "H4sI*&^%", false},
        {"empty", "   ", false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string why;
        bool ok = decodeEmbeddedImage(c.text, &bytes, &why);
        EXPECT_EQ(ok, c.ok) << c.name << ": " << why;
        if (ok) {
            std::vector<uint8_t> rgba;
            int w = 0, hh = 0;
            // Goes on to decode the picture, which shows that the payload came out whole and not
            // merely that some bytes did.
            EXPECT_TRUE(decodeImage(bytes, &rgba, &w, &hh, &why)) << c.name << ": " << why;
            EXPECT_EQ(w, 2) << c.name;
        } else {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
}

TEST_F(ParticlesTest, BrokenDefinitionsLogAndGiveAnEmptySystem) {
    struct Case {
        const char* file;
        const char* reason;  // part of the log line
    } cases[] = {
        {"truncated.plist", "not XML"},
        {"wrongtype.plist", "\"maxParticles\" holds <string> \"lots\", not a number"},
        {"nolife.plist", "no \"particleLifespan\" key"},
        {"dot.png", "not XML"},
        {"nowhere.plist", "no such file"},
    };
    for (const auto& c : cases) {
        // The line count below is per file, so the lines from the previous round must go first.
        h.clearRecords();
        std::string path = fixture(c.file);
        auto* p = add(c.file);
        ASSERT_NE(p, nullptr) << c.file;
        EXPECT_FALSE(p->isLoaded()) << c.file;
        ASSERT_EQ(h.logLines().size(), 1u) << c.file;
        EXPECT_EQ(h.logLines()[0].rfind("[particles] cannot load \"" + path + "\": ", 0), 0u) << h.logLines()[0];
        EXPECT_NE(h.logLines()[0].find(c.reason), std::string::npos) << h.logLines()[0];
        // Neither a reset nor passing time may bring a system without a definition to life.
        p->resetSystem();
        h.advance(0.3);
        EXPECT_EQ(p->getParticleCount(), 0) << c.file;
        EXPECT_TRUE(p->isFinished()) << c.file;
        RecordingRenderer rec;
        Director::get().drawScene(rec);
        EXPECT_TRUE(rec.batches.empty()) << c.file;
    }
    // A failed load leaves no entry in the cache.
    EXPECT_EQ(particles::cachedCount(), 0u);
}

TEST_F(ParticlesTest, HugePoolIsClampedWithALogLine) {
    auto* p = add("huge.plist");
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getTotalParticles(), kMaxParticlesCap);
    EXPECT_TRUE(h.logged("maxParticles 2000000000 clamped to 16384"));
    // The setter has the same upper limit as the file, here for a request of 1073741824.
    p->setTotalParticles(1 << 30);
    EXPECT_EQ(p->getTotalParticles(), kMaxParticlesCap);
}

TEST(ParticleParse, LenientAboutNumberTagsStrictAboutNonsense) {
    struct Case {
        const char* name;
        std::string body;
        const char* error;  // null: parses
    } cases[] = {
        {"integer, real, empty and boolean mix",
         "<key>particleLifespan</key><integer>2</integer><key>maxParticles</key><real>12.0</real>"
         "<key>speed</key><integer></integer><key>rotationIsDir</key><true/>"
         "<key>duration</key><string> 1.5 </string>",
         nullptr},
        {"keys only, everything else defaulted", "<key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>1</real>", nullptr},
        {"no pool size", "<key>particleLifespan</key><real>1</real>", "no \"maxParticles\" key"},
        {"negative pool", "<key>maxParticles</key><integer>-3</integer><key>particleLifespan</key><real>1</real>", "negative"},
        {"nan", "<key>maxParticles</key><integer>3</integer><key>particleLifespan</key><real>nan</real>", "not a finite number"},
        {"overflowing float", "<key>maxParticles</key><integer>3</integer><key>particleLifespan</key><real>1</real><key>speed</key><real>1e300</real>", "out of range"},
        {"array for a number", "<key>maxParticles</key><array/><key>particleLifespan</key><real>1</real>", "holds <array>"},
        {"value without key", "<real>3</real>", "where a <key> belongs"},
        {"key without value", "<key>maxParticles</key><key>particleLifespan</key><real>1</real>", "has no value"},
    };
    for (const auto& c : cases) {
        std::string why;
        auto def = parse(c.body, &why);
        // A null error marks a body that must parse. The others must give null, with the listed
        // words somewhere in the reason.
        if (!c.error) {
            ASSERT_TRUE(def) << c.name << ": " << why;
        } else {
            EXPECT_FALSE(def) << c.name;
            EXPECT_NE(why.find(c.error), std::string::npos) << c.name << ": " << why;
        }
    }
    // Relies on the mixed row being first in the table. Its values come from unusual tags: 12.0 in
    // a real gives a pool of 12, the empty integer a speed of 0, and the padded string a duration
    // of 1.5.
    auto def = parse(cases[0].body);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->emitter.maxParticles, 12);
    EXPECT_EQ(def->emitter.speed, 0);
    EXPECT_TRUE(def->emitter.rotationIsDir);
    EXPECT_EQ(def->emitter.duration, 1.5f);
    EXPECT_EQ(def->emitter.endSize, -1);  // missing: keep the start size
    EXPECT_EQ(def->emitter.blend, BlendFunc::alpha());
    EXPECT_EQ(def->texture.get(), nullptr);

    std::string why;
    // The doubled negation expects a definition, not null: a blend factor too large for 32 bits
    // does not fail the parse, whereas an out-of-range speed does.
    EXPECT_FALSE(parse("<key>maxParticles</key><integer>3</integer><key>particleLifespan</key><real>1</real>"
                       "<key>blendFuncSource</key><integer>12345678901234</integer>",
                       &why) == nullptr);  // unknown factors fall back to alpha blending
}

}  // namespace

// Draws points whenever asked, noting the sizes it was asked about.
struct PointRenderer : RecordingRenderer {
    // Stays at -1 until drawsPoints is asked, a value no real size takes.
    float minSize = -1, maxSize = -1;
    bool drawsPoints(float lo, float hi) override {
        minSize = lo, maxSize = hi;
        return true;
    }
};

TEST_F(ParticlesTest, PointSpritesOnlyForUnturnedParticlesOfAClearBorderedPictureUnderAPlainScale) {
    // A clear-bordered dot; the fixture's own dot.png is opaque to its edge.
    std::vector<uint8_t> px(6 * 6 * 4, 0);
    // The buffer starts out all zero and only alpha is raised, for x and y from 1 to 4. That
    // leaves a clear border one pixel wide around a 4 x 4 opaque block; pixel (1, 1) has its alpha
    // at byte (6 + 1) * 4 + 3 = 31.
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) px[size_t(y * 6 + x) * 4 + 3] = 255;
    RefPtr<Texture> round(Texture::createFromPixels(6, 6, px, "round"));
    // Start sizes span 8 ± 2 and finish sizes 20 ± 4, so over a whole life a particle may measure
    // anything from 6 to 24.
    const std::string still =
        "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
        "<key>startParticleSize</key><real>8</real><key>startParticleSizeVariance</key><real>2</real>"
        "<key>finishParticleSize</key><real>20</real><key>finishParticleSizeVariance</key><real>4</real>";
    // The first row meets the conditions for points, and the others break one apiece: rotation of
    // the particle, a node transform that is not a plain scale, or the picture's border.
    struct Case {
        const char* name;
        std::string keys;
        std::function<void(ParticleSystem*)> setUp;
        bool points;
    } cases[] = {
        {"still, scaled", still, [](ParticleSystem* p) { p->setScale(1.5f); }, true},
        {"spinning", still + "<key>rotationEnd</key><real>90</real>", nullptr, false},
        {"turned at birth", still + "<key>rotationStartVariance</key><real>10</real>", nullptr, false},
        {"turned to its direction", still + "<key>rotationIsDir</key><true/>", nullptr, false},
        {"node turned", still, [](ParticleSystem* p) { p->setRotation(30); }, false},
        {"node stretched", still, [](ParticleSystem* p) { p->setScale(1, 2); }, false},
        {"node mirrored", still, [](ParticleSystem* p) { p->setScaleX(-1); }, false},
        {"opaque border", still, [](ParticleSystem* p) { p->setTexture(TextureCache::get().placeholder()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto def = parse(c.keys);
        ASSERT_TRUE(def);
        auto* p = ParticleSystem::createWithDefinition(def);
        p->setTexture(round.get());
        // Runs after the clear-bordered picture is set, so the last row can replace it with the
        // opaque placeholder.
        if (c.setUp) c.setUp(p);
        scene->addChild(p);
        h.advance(0.5);
        ASSERT_GT(p->getParticleCount(), 0);
        PointRenderer r;
        Director::get().drawScene(r);
        // PointRenderer agrees to any size, so a refusal here comes from the system's own
        // conditions.
        EXPECT_EQ(p->drawsAsPoints(r, p->nodeToParentTransform()), c.points);
        if (c.points) {
            // Every size over life, through the node's scale.
            EXPECT_NEAR(r.minSize, 6 * 1.5f, 1e-4);
            EXPECT_NEAR(r.maxSize, 24 * 1.5f, 1e-4);
        }
        p->removeFromParent();
    }
}
