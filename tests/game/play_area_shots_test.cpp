// Pictures of the frame for review:
//   WW_SHOT_DIR=/tmp/shots build/wwtests --gtest_filter='*PlayAreaShots*'
// Without WW_SHOT_DIR (or without the generated assets or GL) the test is skipped.
#include <cstdlib>

#include "engine/render/GLRenderer.h"
#include "tests/game/play_area_fixture.h"

using namespace playtest;

TEST_F(PlayAreaTest, PlayAreaShotsOfTheFrameOnTheTabletAndTheWideClass) {
    const char* dir = std::getenv("WW_SHOT_DIR");
    if (!dir || !*dir)
        GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder build/wwtests "
                        "--gtest_filter='*PlayAreaShots*'";
    WW_NEEDS_ASSETS();
    struct Device {
        const char* name;
        ww::Size frame;
    };
    for (Device d : {Device{"tablet", {1024, 768}}, Device{"wide", {1136, 640}}}) {
        open(1, 2, d.frame);
        auto gl = ww::GLRenderer::createOffscreen(d.frame);
        if (!gl) GTEST_SKIP() << "no offscreen GL";
        auto shot = [&](const std::string& what) {
            gl->beginFrame();
            ww::Director::get().drawScene(*gl);
            gl->endFrame();
            EXPECT_TRUE(ww::captureScreenshot(*gl, std::string(dir) + "/" + d.name + "_" + what + ".png"));
        };
        shot("curtain");
        ASSERT_TRUE(closeCurtain());
        area->progressBar->setPercentage(40);
        h->advance(9.5);  // the first wish shows 9 s after the curtain closes
        shot("dressup");
        tapOn(area->sidePanelButtons[2]);
        h->advance(0.6);
        ASSERT_TRUE(closeCurtain());
        h->advance(0.5);
        shot("bath");
        area = nullptr;
        gl.reset();
    }
}
