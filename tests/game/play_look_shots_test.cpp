// Pictures of the play area's details for review, both classes and both puppies:
//   WW_SHOT_DIR=/tmp/shots build/wwtests --gtest_filter='*PlayLookShots*'
// Without WW_SHOT_DIR (or without the generated assets or GL) the test is skipped.
#include <cstdlib>
#include <functional>

#include "engine/render/GLRenderer.h"
#include "tests/game/play_area_fixture.h"

using namespace playtest;

// Opens the play area for two frame sizes, both puppies and phases 1 to 5, lets each scene settle
// and saves it as a PNG. That gives 2 x 2 x 5 = 20 pictures, and phase 3 adds a second one after a
// tap on the camera, so a full run leaves 24 files. The curtain has to be closed before the bubble
// is requested and the clock advanced.
TEST_F(PlayAreaTest, PlayLookShotsOfEveryActivityWithTheWishBubble) {
    const char* dir = std::getenv("WW_SHOT_DIR");
    // An empty value counts as unset; the paths below would otherwise start at the root folder.
    if (!dir || !*dir)
        GTEST_SKIP() << "takes pictures only when asked: WW_SHOT_DIR=/some/folder build/wwtests "
                        "--gtest_filter='*PlayLookShots*'";
    WW_NEEDS_ASSETS();
    struct Device {
        const char* name;
        ww::Size frame;
    };
    for (Device d : {Device{"tablet", {1024, 768}}, Device{"wide", {1136, 640}}}) {
        for (int puppy : {1, 2}) {
            for (int phase = 1; phase <= 5; ++phase) {
                open(phase, puppy, d.frame);
                auto gl = ww::GLRenderer::createOffscreen(d.frame);
                if (!gl) GTEST_SKIP() << "no offscreen GL";
                ASSERT_TRUE(closeCurtain());
                for (bool& reaches : area->beganReaches) reaches = true;
                // Draws one frame offscreen and reads it back after endFrame, giving names such as
                // look-tablet-puppy1-phase3.png.
                auto shot = [&](const std::string& what) {
                    gl->beginFrame();
                    ww::Director::get().drawScene(*gl);
                    gl->endFrame();
                    EXPECT_TRUE(ww::captureScreenshot(*gl, std::string(dir) + "/look-" + d.name + "-puppy" +
                                                               std::to_string(puppy) + "-" + what + ".png"));
                };
                area->setThinkPopup();
                h->advance(3.5);
                shot("phase" + std::to_string(phase));
                if (phase == 3) {
                    tapOn(PhotoActivityTestSeam(area).state().cameraHitArea);
                    h->advance(1.2);
                    shot("preview");
                }
                area = nullptr;
                gl.reset();
            }
        }
    }
}
