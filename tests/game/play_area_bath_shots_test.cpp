// Pictures of the bath's dirt map for review: set WW_SHOT_DIR to a folder and run BathShots*; each
// puppy on the tablet and the wide class with the markers (red) and the attached bubbles (blue)
// drawn over it. Without WW_SHOT_DIR (or without GL) the test is skipped.
#include <cstdlib>

#include "engine/render/GLRenderer.h"
#include "tests/game/play_area_bath_fixture.h"

using namespace bathtest;

TEST_F(BathTest, BathShotsOfTheDirtMapForEachPuppyAndClass) {
    const char* dir = std::getenv("WW_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set WW_SHOT_DIR to take the pictures";
    WW_NEEDS_ASSETS();
    struct Device {
        const char* suffix;
        ww::Size frame;
    };
    for (Device d : {Device{"", {1024, 768}}, Device{"-wide", {1136, 640}}})
        for (int puppy : {1, 2}) {
            ASSERT_NO_FATAL_FAILURE(openBath(puppy, d.frame));
            auto gl = ww::GLRenderer::createOffscreen(d.frame);
            if (!gl) GTEST_SKIP() << "no offscreen GL";
            BathActivityTestSeam(play).showDirtMap(true);
            h->step();
            gl->beginFrame();
            ww::Director::get().drawScene(*gl);
            gl->endFrame();
            std::string file = std::string(dir) + "/bath-dirtmap-puppy" + std::to_string(puppy) + d.suffix + ".png";
            EXPECT_TRUE(ww::captureScreenshot(*gl, file)) << file;
            BathActivityTestSeam(play).showDirtMap(false);
            gl.reset();
        }
}
