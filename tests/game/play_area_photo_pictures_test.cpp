// The pictures the studio saves, drawn by GL and read back from the file: their sizes, which way up
// they are, transparency, a picture taken again under the same name, and a scripted run compared
// with kept pictures. Skipped where no GL renderer can be made.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/GLRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "host/AssetPaths.h"
#include "host/EntryPoints.h"
#include "host/GameHooks.h"
#include "host/HeadlessDriver.h"
#include "tests/game/photo_fixture.h"

namespace fs = std::filesystem;
using namespace playtest;

namespace {

// An upright RGBA picture read from a file, addressed in its own pixels with y up.
struct Picture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ww::Color4B at(int x, int y) const {
        const uint8_t* p = &px[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool ok() const { return w > 0 && px.size() == size_t(w) * size_t(h) * 4; }
};

Picture load(const std::string& path) {
    Picture p;
    std::string why;
    if (auto data = ww::files::readFile(path)) ww::decodeImage(*data, &p.px, &p.w, &p.h, &why);
    return p;
}

ww::Sprite* marker(ww::Color4B c) {
    std::vector<uint8_t> px(12 * 12 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return ww::Sprite::createWithTexture(ww::Texture::createFromPixels(12, 12, std::move(px), "marker"));
}

bool isColour(ww::Color4B got, ww::Color4B want) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    return d(got.r, want.r) <= 3 && d(got.g, want.g) <= 3 && d(got.b, want.b) <= 3 && d(got.a, want.a) <= 3;
}

constexpr ww::Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Where a point of the saved cover (its pixels, y up) lies in the capture layer while the cover is
// drawn: the layer is turned 7 degrees clockwise, grown by `growth` about (512, 384), moved by -170.
ww::Vec2 coverPointInLayer(ww::Vec2 q, float growth) {
    const float a = 7 * float(M_PI) / 180;
    const float x = (q.x + 170 - 512) / growth, y = (q.y + 170 - 384) / growth;
    return {512 + x * std::cos(a) - y * std::sin(a), 384 + x * std::sin(a) + y * std::cos(a)};
}

}  // namespace

struct PhotoPictureTest : PhotoTest {
    std::unique_ptr<ww::GLRenderer> gl;
    void TearDown() override {
        gl.reset();
        PhotoTest::TearDown();
    }
    bool withGL(ww::Size frame = {1024, 768}) {
        gl = ww::GLRenderer::createOffscreen(frame);
        return gl != nullptr;
    }
};

TEST_F(PhotoPictureTest, BothPicturesAreUprightAndOnlyThePuppysHasTransparency) {
    PLAY_AREA_NEEDS_PICTURES();
    for (int puppy : {1, 2}) {
        SCOPED_TRACE(puppy);
        openStudio(puppy);
        if (!withGL()) GTEST_SKIP() << "no GL renderer";
        PhotoState& p = PhotoActivityTestSeam(pa).state();
        // A red mark at the bottom left of the puppy's layer: it must come out at the bottom left.
        ww::Sprite* mark = marker(kRed);
        mark->setPosition(20, 20);
        p.puppyLayer->addChild(mark, 50);
        tapOn(p.cameraHitArea);
        mark->removeFromParent();

        Picture shot = load(picturePath());
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(shot.w, 1024);
        EXPECT_EQ(shot.h, 768);
        EXPECT_TRUE(isColour(shot.at(20, 20), kRed)) << "the picture is flipped";
        for (ww::Vec2 empty : {ww::Vec2(20, 748), ww::Vec2(1004, 20), ww::Vec2(1004, 748), ww::Vec2(860, 600)})
            EXPECT_EQ(shot.at(int(empty.x), int(empty.y)).a, 0) << "no studio and no flash at " << empty.x << "," << empty.y;
        size_t puppyPixels = 0;
        for (size_t i = 3; i < shot.px.size(); i += 4) puppyPixels += shot.px[i] == 255;
        EXPECT_GT(puppyPixels, 40000u) << "the puppy is in the picture";

        // The cover: a blue mark put where the cover's bottom-left corner will be drawn.
        h->advance(1.05);
        ASSERT_TRUE(p.isPopupOpen);
        ww::Sprite* corner = marker(kBlue);
        corner->setPosition(coverPointInLayer({14, 14}, puppy == 1 ? 1.7f : 1.62f));
        p.captureLayer->addChild(corner, 2000);
        tapOn(p.downloadButton);
        corner->removeFromParent();

        Picture cover = load(picturePath());
        ASSERT_TRUE(cover.ok());
        EXPECT_EQ(cover.w, 320);
        EXPECT_EQ(cover.h, 500);
        EXPECT_TRUE(isColour(cover.at(14, 14), kBlue)) << "the cover is flipped or misplaced";
        EXPECT_FALSE(isColour(cover.at(14, 485), kBlue));
        size_t clear = 0;
        for (size_t i = 3; i < cover.px.size(); i += 4) clear += cover.px[i] != 255;
        EXPECT_EQ(clear, 0u) << "the cover fills its picture";
        gl.reset();
    }
}

TEST_F(PhotoPictureTest, ASecondPictureUnderTheSameNameShowsOnTheCoverAndNotTheFirst) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    if (!withGL()) GTEST_SKIP() << "no GL renderer";
    auto opaque = [](ww::Texture* t) {
        size_t n = 0;
        const auto& px = t->pixels();
        for (size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
        return n;
    };
    openPreview();
    // Shown once, so its pixels are in memory as a drawn cover's are.
    ASSERT_GT(opaque(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getTexture()), 0u);
    tapOn(PhotoActivityTestSeam(pa).state().cancelButton);

    PhotoActivityTestSeam(pa).state().photoPuppy->setVisible(false);
    openPreview();
    for (ww::Sprite* s : PhotoActivityTestSeam(pa).state().photoInFrame)
        EXPECT_EQ(opaque(s->getTexture()), 0u) << "the cover shows the first picture again";
}

// A scripted run, as a player taps it, saves the same two pictures as the kept ones. After a
// deliberate change of the studio's or the puppies' art, WW_UPDATE_PHOTO_FIXTURES=1 keeps the new ones.
TEST(PhotoScriptedRun, SavedPicturesMatchTheKeptOnes) {
    WW_NEEDS_ASSETS();
    const fs::path kept = fs::path(WW_SOURCE_DIR) / "tests/data/photo";
    const fs::path dir = fs::temp_directory_path() / ("ww-photo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Main screen, puppy 1, the studio from the side panel, curtain 4, the camera, then the cover.
    const std::string studio =
        "wait 4\ntap 521 258\nwait 4\ntap 329 402\nwait 4\ntap 722 604\nwait 1\ntap 931 473\nwait 2\n"
        "tap 722 604\nwait 2.5\ntap 687 165\nwait 1.3\ntap 800 356\nwait 0.5\n";
    struct Kind {
        const char* file;
        std::string script;
    };
    for (const Kind& k : {Kind{"capture-puppy1.png", studio}, Kind{"cover-puppy1.png", studio + "wait 1\ntap 700 400\nwait 0.5\n"}}) {
        SCOPED_TRACE(k.file);
        resetGlobals();
        wwhost::resetEntryPoints();
        wwhost::Options o;
        o.headless = true;
        o.render = true;
        o.script = (dir / "studio.txt").string();
        std::ofstream(o.script) << k.script;
        const fs::path data = dir / k.file;
        std::string error;
        ASSERT_TRUE(wwhost::setUpPaths(WW_BUILD_ASSET_DIR, data.string(), &error)) << error;
        // A renderer of this run's own, so no GL outlives the test.
        std::unique_ptr<ww::GLRenderer> gl;
        wwhost::GameHooks hooks = wwhost::gameHooks(o);
        // The pictures come from the studio's own captures, not from the frames on screen, so only
        // every twentieth frame is rasterised: software GL makes full frames the slow part.
        int frame = 0;
        hooks.renderFrame = [&gl, &frame](const std::string&, std::string* why) {
            if (!gl) gl = ww::GLRenderer::createOffscreen(ww::Director::get().getFrameSize());
            if (!gl) {
                *why = "no GL renderer";
                return false;
            }
            gl->beginFrame();
            if (frame++ % 20 == 0) ww::Director::get().drawScene(*gl);
            gl->endFrame();
            return true;
        };
        hooks.drawFrame = nullptr;  // --render then goes through the renderer above
        ASSERT_EQ(wwhost::runHeadless(o, hooks), 0);
        const bool drawn = gl != nullptr;
        gl.reset();
        if (!drawn) GTEST_SKIP() << "no GL renderer";
        const std::string saved = (data / "Image_Save.png").string();
        Picture got = load(saved);
        ASSERT_TRUE(got.ok()) << "no picture was saved";
        if (std::getenv("WW_UPDATE_PHOTO_FIXTURES")) {
            fs::create_directories(kept);
            fs::copy_file(saved, kept / k.file, fs::copy_options::overwrite_existing);
        }
        Picture want = load((kept / k.file).string());
        ASSERT_TRUE(want.ok()) << "missing " << (kept / k.file);
        ASSERT_EQ(got.w, want.w);
        ASSERT_EQ(got.h, want.h);
        // Rasterisers differ in the last bit of an edge: allow small differences, few large ones.
        size_t far = 0;
        double sum = 0;
        for (size_t i = 0; i < got.px.size(); ++i) {
            const int d = std::abs(int(got.px[i]) - int(want.px[i]));
            sum += d;
            far += d > 24;
        }
        EXPECT_LT(sum / double(got.px.size()), 1.0) << "mean difference per channel";
        EXPECT_LT(double(far) / double(got.px.size()), 0.005) << "share of channels far off; the run's picture is "
                                                                << saved;
    }
    ww::TextureCache::get().removeAll();
    ww::files::setSearchPaths({});
    resetGlobals();
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
