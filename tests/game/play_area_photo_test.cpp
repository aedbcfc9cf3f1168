// The photo studio headless: how it is built on each screen, the curtain choice, the camera and its
// preview, cancelling, downloading, a picture that cannot be written, and many pictures in a row.
#include <algorithm>
#include <functional>

#include "Classes/ParticleSetup.h"
#include "Classes/Wishes.h"
#include "engine/base/Random.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/game/photo_fixture.h"

using namespace playtest;

// Drives the photo studio, phase 3 of the play area, by taps and simulated time and reads the
// outcome from its state, the recorded sounds and logs, and the files written. A curtain button
// sets the curtain, which in turn decides the magazine cover. The camera writes a picture at once
// and opens the preview about a second later; cancel and the back key close it, while download
// writes the cover, shares it and can fulfil a wish. State is fetched after openStudio, since each
// test, and many a table row, opens a studio of its own.
TEST_F(PhotoTest, StudioIsBuiltForEachScreenAndPuppy) {
    PLAY_AREA_NEEDS_PICTURES();
    struct Case {
        ww::Size frame;
        int puppy;
        const char* backdrop;
        ww::Vec2 backdropScale;
        int bottomPanelZ;
        ww::Vec2 bottomPanelScale;
        ww::Vec2 puppyAt, shadowAt;
    };
    // The frame decides the backdrop and the bottom panel, and the puppy's number decides where
    // puppy and shadow stand, so the four rows cover each pairing of the two.
    for (Case c : {Case{{1024, 768}, 1, "phase3_bg_i-pad.png", {1, 1}, 15, {1, 1}, {338, 235}, {150, 10}},
                   Case{{1024, 768}, 2, "phase3_bg_i-pad.png", {1, 1}, 15, {1, 1}, {240, 235}, {210, 10}},
                   Case{{1136, 640}, 1, "phase3_bg_i-phone5.png", {2.25f, 2.4f}, 10, {1.25f, 1}, {338, 235}, {150, 10}},
                   Case{{1136, 640}, 2, "phase3_bg_i-phone5.png", {2.25f, 2.4f}, 10, {1.25f, 1}, {240, 235}, {210, 10}}}) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " puppy " << c.puppy);
        openStudio(c.puppy, c.frame);
        PhotoState& p = PhotoActivityTestSeam(pa).state();
        EXPECT_EQ(p.studioBackground->dumpImage(), c.backdrop);
        EXPECT_FLOAT_EQ(p.studioBackground->getScaleX(), c.backdropScale.x);
        EXPECT_FLOAT_EQ(p.studioBackground->getScaleY(), c.backdropScale.y);
        EXPECT_EQ(p.bottomPanel->getZOrder(), c.bottomPanelZ);
        EXPECT_FLOAT_EQ(p.bottomPanel->getScaleX(), c.bottomPanelScale.x);
        EXPECT_FLOAT_EQ(p.bottomPanel->getScaleY(), c.bottomPanelScale.y);
        EXPECT_EQ(p.photoPuppy->getPosition(), c.puppyAt);
        EXPECT_EQ(p.puppyShadow->getPosition(), c.shadowAt);
        // The shadow hangs on the puppy, so its expected position is measured within the puppy and
        // not on the screen.
        EXPECT_EQ(p.puppyShadow->getParent(), p.photoPuppy);
        EXPECT_EQ(p.puppyShadow->getZOrder(), -1);
        EXPECT_FLOAT_EQ(p.photoPuppy->getScaleX(), 0.8f);
        EXPECT_EQ(p.photoPuppy->getParent(), p.puppyLayer);

        // Drawn in the order built: scenery, then the puppy, then what is saved.
        const auto& layers = pa->activity(3).root()->getChildren();
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[0], p.sceneryLayer);
        EXPECT_EQ(layers[1], p.puppyLayer);
        EXPECT_EQ(layers[2], p.captureLayer);

        for (ww::Node* hidden : std::initializer_list<ww::Node*>{p.previewDim, p.previewPanel, p.magazineFrame,
                                                                  p.magazineCover[0], p.magazineCover[1], p.cancelMenu,
                                                                  p.downloadButton, p.captureLayer, p.cameraFlash[0],
                                                                  p.cameraFlash[1], p.cameraHitArea})
            EXPECT_FALSE(hidden->isVisible()) << hidden->dumpImage();
        EXPECT_TRUE(p.downloadMenu->isVisible()) << "the download button's menu stays visible; the button hides";
        // The sprites for the picture are made by the first capture, so there is nothing to read
        // from them before it.
        EXPECT_EQ(p.photoInFrame[0], nullptr);

        // By now the roller has come down and the curtain has its first pattern.
        EXPECT_EQ(p.movingStand->getPosition(), ww::Vec2(512, 0));
        EXPECT_FLOAT_EQ(p.movingStand->getScaleX(), 1.2f);
        EXPECT_EQ(p.curtain->dumpImage(), "phase3_curtain_img1.png");
        EXPECT_EQ(p.curtainNumber, 1);
        // Two numbers follow the curtain: curtainNumber is the one on show, wishCurtain the last
        // one chosen by the player. They agree here but part when the studio is left and entered
        // again.
        EXPECT_EQ(p.wishCurtain, 1);
        EXPECT_EQ(p.firstCapture, 1);
    }
}

TEST_F(PhotoTest, CurtainChoiceChangesTheCurtainAndFulfilsOnlyItsOwnWish) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    ASSERT_TRUE(isChosen(1));

    // The chosen button takes no tap at all.
    h->clearRecords();
    const float before = pa->progressValue();
    tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[1]);
    // An ordinary fill takes half a second, so after one second a fill started by mistake would
    // show in the meter.
    h->advance(1.0);
    EXPECT_EQ(sounds("tap button.mp3"), 0);
    EXPECT_EQ(sounds("PARTICLE 1.mp3"), 0);
    EXPECT_FLOAT_EQ(pa->progressValue(), before);

    struct Case {
        int wish;  // current when curtain 3 is tapped
        bool fulfils;
    };
    // Curtain 3 is tapped in both rows: a wish for curtain 2 must survive it, a wish for curtain 3
    // must be cleared.
    for (Case c : {Case{wishes::wishFor(wishes::Kind::Curtain, 2), false}, Case{wishes::wishFor(wishes::Kind::Curtain, 3), true}}) {
        SCOPED_TRACE(c.wish);
        openStudio(1);
        h->clearRecords();
        // Setting the number directly puts the wish in place without waiting for the game to pick
        // one.
        pa->thinkPopupNo = c.wish;
        const float start = pa->progressValue();
        tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[3]);
        EXPECT_EQ(sounds("tap button.mp3"), 1);
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtain->dumpImage(), "phase3_curtain_img3.png");
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtainNumber, 3);
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().wishCurtain, 3);
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(isChosen(k), k == 3) << "button " << k;
        EXPECT_EQ(pa->thinkPopupNo, c.fulfils ? wishes::kNone : c.wish);
        h->advance(2.0);
        EXPECT_EQ(sounds("PARTICLE 1.mp3"), 1) << "a burst in the middle of the studio";
        // The wish's large fill takes the place of the ordinary one.
        EXPECT_NEAR(pa->progressValue(), start + (c.fulfils ? 15 : 3), 0.01);
    }
}

TEST_F(PhotoTest, EnteringTheStudioPicksCurtainOneAndPulsesTheWishedButton) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(2);
    tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[5]);
    ASSERT_TRUE(isChosen(5));
    // The wish is set before leaving, because the pulse is started on entering the studio.
    pa->thinkPopupNo = wishes::wishFor(wishes::Kind::Curtain, 4);
    switchPhase(1);
    switchPhase(3);
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtainNumber, 1);
    // Entering shows curtain 1 again but leaves the last choice at 5, so the two numbers now
    // differ.
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().wishCurtain, 5) << "the last choice is kept, so it is not wished for";
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtain->dumpImage(), "phase3_curtain_img1.png");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(isChosen(k), k == 1) << "button " << k;
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtainButtons[k]->numberOfRunningActions() > 0, k == 4) << "button " << k;
    }
    float top = 0;
    // The moment of the pulse's peak is not known here, so 40 frames are sampled and the largest
    // scale is kept.
    for (int i = 0; i < 40; ++i, h->step()) top = std::max(top, PhotoActivityTestSeam(pa).state().curtainButtons[4]->getScaleX());
    EXPECT_NEAR(top, 1.1f, 0.01f);
}

TEST_F(PhotoTest, EachEntryUnderTheSameWishKeepsOnePulseOnTheWishedButton) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    pa->thinkPopupNo = wishes::wishFor(wishes::Kind::Curtain, 3);
    for (int entry = 1; entry <= 3; ++entry) {
        switchPhase(1);
        switchPhase(3);
        // Exactly one action is the point: if each entry added a pulse to the one before, the
        // third entry would find three.
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().curtainButtons[3]->numberOfRunningActions(), 1u) << "entry " << entry;
    }
}

TEST_F(PhotoTest, TheWishedCurtainOnShowAfterComingBackStillGrantsTheWishFromItsButton) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    // Choosing curtain 5 moves the last choice away from 1, which is what makes curtain 1 a
    // possible wish.
    tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[5]);
    switchPhase(1);
    // Curtain 1 is no longer the last choice, so it may be wished for while the studio is away.
    pa->thinkPopupNo = wishes::wishFor(wishes::Kind::Curtain, 1);
    switchPhase(3);
    ASSERT_EQ(PhotoActivityTestSeam(pa).state().curtainNumber, 1);
    ASSERT_GT(PhotoActivityTestSeam(pa).state().curtainButtons[1]->numberOfRunningActions(), 0u) << "its button pulses";
    h->clearRecords();
    const float start = pa->progressValue();
    // Button 1 is the chosen one and would normally take no tap. The open wish for its curtain is
    // the exception, without which the player could not fulfil it from here.
    tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[1]);
    EXPECT_EQ(pa->thinkPopupNo, wishes::kNone);
    EXPECT_EQ(sounds("tap button.mp3"), 1);
    EXPECT_TRUE(isChosen(1));
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().wishCurtain, 1);
    h->advance(1.5);
    EXPECT_NEAR(pa->progressValue(), start + 15, 0.01);

    // Chosen and no longer wished, it takes no tap again.
    h->clearRecords();
    // The wish is gone, so the ordinary rule holds again for the same button.
    tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[1]);
    EXPECT_EQ(sounds("tap button.mp3"), 0);
}

TEST_F(PhotoTest, CameraTakesOnePictureAndOpensThePreviewASecondLater) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    PhotoState& p = PhotoActivityTestSeam(pa).state();
    h->clearRecords();
    const float start = pa->progressValue();
    tapOn(p.cameraHitArea);
    // Both flags are set with the tap, long before the preview is seen. They cover the second in
    // between, in which another tap must take no picture.
    EXPECT_TRUE(p.isPopupOpen);
    EXPECT_TRUE(p.isCapturing);
    EXPECT_FALSE(pa->thinkPopup->isVisible());
    // The studio's scenery is not part of the saved picture, so it has to be showing again once
    // the capture is done.
    EXPECT_TRUE(p.sceneryLayer->isVisible());
    EXPECT_EQ(sounds("camera click.mp3"), 1);
    EXPECT_EQ(pictureFiles(), 1);
    EXPECT_EQ(logs("Image Captured Successfully " + picturePath()), 1);
    // The value moves from 1 to 2 with the first picture.
    EXPECT_EQ(p.firstCapture, 2);
    for (ww::Sprite* s : p.photoInFrame) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isVisible());
        EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
        EXPECT_EQ(s->getPosition(), ww::Vec2(410, 340));
        EXPECT_FLOAT_EQ(s->getRotation(), -10);
    }
    // The picture is held by two sprites: one in the layer the cover is saved from, the other in
    // the preview the player looks at.
    EXPECT_EQ(p.photoInFrame[0]->getParent(), p.captureLayer);
    EXPECT_EQ(p.photoInFrame[1]->getParent(), p.previewLayer);

    // A second tap while the flash settles takes nothing.
    h->advance(0.2);
    EXPECT_TRUE(p.cameraFlash[1]->isVisible()) << "the flash blinks";
    tapOn(p.cameraHitArea);
    EXPECT_EQ(sounds("camera click.mp3"), 1);
    EXPECT_EQ(pictureFiles(), 1);

    // Together with the 0.2 s above this makes 1.1 s, just past the opening of the preview.
    h->advance(0.9);
    EXPECT_FALSE(p.cameraFlash[0]->isVisible());
    EXPECT_NEAR(pa->progressValue(), start + 3, 0.01);
    // The line is drawn at random, so the sounds of all the lines are added up and exactly one
    // must have played.
    int praise = 0;
    for (const char* line : kPraiseLines) praise += sounds(line);
    EXPECT_EQ(praise, 1);
    expectPreviewOpen(true);
    // One dim lies over the meter as over everything else: the meter is not greyed besides.
    for (ww::Node* part : meterParts()) EXPECT_EQ(part->getColor(), (ww::Color3B{255, 255, 255}));

    // The preview's dim takes every touch, the camera's among them.
    tapOn(p.cameraHitArea);
    // The wait gives a capture wrongly started by the tap time to leave its file and sound.
    h->advance(1.5);
    EXPECT_EQ(pictureFiles(), 1);
    EXPECT_EQ(sounds("camera click.mp3"), 1);
    EXPECT_TRUE(h->problems().empty()) << ::testing::PrintToString(h->problems());
}

TEST_F(PhotoTest, CoverFollowsTheCurtainSixMinusItsNumber) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(2);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // The button of the curtain on show takes no tap, so it is skipped. This happens for k =
        // 1, which the studio opens with.
        if (k != PhotoActivityTestSeam(pa).state().curtainNumber) tapOn(PhotoActivityTestSeam(pa).state().curtainButtons[k]);
        ASSERT_EQ(PhotoActivityTestSeam(pa).state().curtainNumber, k);
        openPreview();
        // Curtain 1 gives cover 5, curtain 3 gives cover 3 and curtain 5 gives cover 1.
        const std::string cover = "phase3_magazine_img" + std::to_string(6 - k) + ".png";
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().magazineCover[0]->dumpImage(), cover);
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().magazineCover[1]->dumpImage(), cover);
        EXPECT_FLOAT_EQ(PhotoActivityTestSeam(pa).state().magazineCover[1]->getScaleY(), 1.15f);
        EXPECT_FLOAT_EQ(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getScaleX(), 0.4f) << "puppy 2's picture is smaller";
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getPosition(), ww::Vec2(445, 340));
        // The open preview takes every touch, so it must be closed before the next curtain button
        // can be tapped.
        tapOn(PhotoActivityTestSeam(pa).state().cancelButton);
    }
}

TEST_F(PhotoTest, CancelAndTheBackKeyCloseThePreviewSavingAndFulfillingNothing) {
    PLAY_AREA_NEEDS_PICTURES();
    struct Case {
        const char* how;
        std::function<void(PhotoTest&)> close;
        int buttonSounds;
    };
    // The closing step receives the fixture as an argument and so looks up pa when it runs, after
    // openStudio, and not when this table is built.
    for (const Case& c : {Case{"cancel", [](PhotoTest& t) { t.tapOn(PhotoActivityTestSeam(t.pa).state().cancelButton); }, 1},
                          Case{"back key", [](PhotoTest& t) { t.h->back(); t.h->step(2); }, 0}}) {
        SCOPED_TRACE(c.how);
        openStudio(1);
        // A picture wish is waiting, so closing the preview by either way would show if it wrongly
        // counted as a download.
        pa->thinkPopupNo = wishes::wishFor(wishes::Kind::Picture, 1);
        openPreview();
        // The camera's own picture is dropped from the records, so a count of 0 below means that
        // closing wrote no file.
        h->clearRecords();
        c.close(*this);
        h->advance(1.0);
        EXPECT_EQ(sounds("Other button.mp3"), c.buttonSounds);
        EXPECT_EQ(pictureFiles(), 0);
        EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 0);
        EXPECT_EQ(pa->thinkPopupNo, wishes::wishFor(wishes::Kind::Picture, 1));
        EXPECT_EQ(runningSceneName(), "PlayArea") << "the back key only closed the preview";
        EXPECT_TRUE(pa->thinkPopup->isVisible());
        expectPreviewOpen(false);
        for (ww::Node* part : meterParts()) EXPECT_EQ(part->getColor(), (ww::Color3B{255, 255, 255}));

        // The camera works again.
        tapOn(PhotoActivityTestSeam(pa).state().cameraHitArea);
        // A new picture proves that closing cleared the flags which keep the camera from taking
        // one.
        EXPECT_EQ(pictureFiles(), 1);
    }
}

TEST_F(PhotoTest, ClosingOrLeavingBeforeThePreviewOpensKeepsItClosed) {
    PLAY_AREA_NEEDS_PICTURES();
    struct Case {
        const char* how;
        std::function<void(PhotoTest&)> act;
        int phaseAfter;
    };
    for (const Case& c : {Case{"back key", [](PhotoTest& t) { t.h->back(); t.h->step(2); }, 3},
                          Case{"side panel", [](PhotoTest& t) { t.switchPhase(4); }, 4}}) {
        SCOPED_TRACE(c.how);
        openStudio(2);
        tapOn(PhotoActivityTestSeam(pa).state().cameraHitArea);
        // At 0.1 s the picture is taken but the preview is still about a second away.
        h->advance(0.1);
        c.act(*this);
        // Two seconds go well past the moment the preview was due, so an opening that was not
        // called off would be seen.
        h->advance(2.0);
        EXPECT_EQ(whichPhase, c.phaseAfter);
        EXPECT_FALSE(PhotoActivityTestSeam(pa).state().isPopupOpen);
        EXPECT_FALSE(PhotoActivityTestSeam(pa).state().isCapturing);
        EXPECT_FALSE(pa->dimPanel->isVisible());
        EXPECT_FALSE(PhotoActivityTestSeam(pa).state().previewDim->isVisible()) << "the preview must not open after it was closed";
        // The puppy must be on show again even though the preview never came to its end.
        EXPECT_TRUE(PhotoActivityTestSeam(pa).state().puppyLayer->isVisible());
    }
}

TEST_F(PhotoTest, DownloadSavesTheCoverSharesItAndFulfilsThePictureWish) {
    PLAY_AREA_NEEDS_PICTURES();
    // The toy wish is the counterexample: the download saves and shares just the same, but that
    // wish stays and the meter gets 3 instead of 15.
    for (int wish : {wishes::wishFor(wishes::Kind::Picture, 1), wishes::wishFor(wishes::Kind::Toy, 3)}) {
        SCOPED_TRACE(wish);
        openStudio(1);
        pa->thinkPopupNo = wish;
        openPreview();
        h->clearRecords();
        const float start = pa->progressValue();
        tapOn(PhotoActivityTestSeam(pa).state().downloadButton);
        // The records were cleared after the camera's picture, so this one file is the cover.
        EXPECT_EQ(pictureFiles(), 1);
        EXPECT_EQ(logs("Image Captured Successfully " + picturePath()), 1);
        EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 1);
        // One tap on download plays the sound twice, where cancel plays it once.
        EXPECT_EQ(sounds("Other button.mp3"), 2);
        const bool picture = wishes::is(wish, wishes::Kind::Picture);
        EXPECT_EQ(pa->thinkPopupNo, picture ? wishes::kNone : wish);
        EXPECT_TRUE(pa->thinkPopup->isVisible());
        expectPreviewOpen(false);
        // The layer is turned, enlarged and moved while the cover is drawn. Its rotation, scale
        // and position must be back to neutral afterwards, or the next cover would start from the
        // wrong place.
        EXPECT_FLOAT_EQ(PhotoActivityTestSeam(pa).state().captureLayer->getRotation(), 0);
        EXPECT_FLOAT_EQ(PhotoActivityTestSeam(pa).state().captureLayer->getScaleX(), 1);
        EXPECT_EQ(PhotoActivityTestSeam(pa).state().captureLayer->getPosition(), ww::Vec2());
        h->advance(1.0);
        EXPECT_EQ(sounds("PARTICLE 1.mp3"), 1);
        EXPECT_NEAR(pa->progressValue(), start + (picture ? 15 : 3), 0.01);

        ww::Size size = pictureSize();
        // The cover has a size of its own, smaller than the full 1024 by 768 picture the camera
        // takes.
        EXPECT_EQ(size, (ww::Size{320, 500}));
        EXPECT_TRUE(h->problems().empty()) << ::testing::PrintToString(h->problems());
    }
}

TEST_F(PhotoTest, AnUnwritablePictureIsWarnedAboutShownAnywayAndNeverShared) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    // A folder under a plain file cannot be made, whoever runs the test.
    ww::files::setWritablePath("/dev/null/pictures/");
    // The path is changed after the studio has opened, so the failure concerns the pictures alone.
    h->clearRecords();
    tapOn(PhotoActivityTestSeam(pa).state().cameraHitArea);
    EXPECT_EQ(pictureFiles(), 0);
    EXPECT_EQ(logs("[photo] the picture could not be saved, so it is not shared"), 1);
    // The success line ends with the file's path, so each log line is searched for its fixed part.
    for (const std::string& line : h->logLines()) EXPECT_EQ(line.find("Image Captured Successfully"), std::string::npos);
    h->advance(1.1);
    expectPreviewOpen(true);
    ASSERT_NE(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getTexture(), nullptr);
    // No file exists to load from, so a texture 1024 wide must have come from the capture itself.
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getTexture()->width(), 1024) << "the cover shows the picture taken";

    pa->thinkPopupNo = wishes::wishFor(wishes::Kind::Picture, 1);
    tapOn(PhotoActivityTestSeam(pa).state().downloadButton);
    // Sharing hands over a saved file, so with no file the host must not be called. The wish, the
    // sounds and the closing do not depend on it.
    EXPECT_EQ(hostCalls("SaveImageAndroidJNI"), 0);
    EXPECT_EQ(sounds("Other button.mp3"), 2);
    EXPECT_EQ(pa->thinkPopupNo, wishes::kNone) << "the game goes on as after a success";
    expectPreviewOpen(false);
}

TEST_F(PhotoTest, ManyPicturesKeepTheSceneAndTheTextureCacheTheirSize) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(2);
    // Every tenth picture goes through its preview; the others are closed by the back key at once.
    auto take = [&](int i) {
        // Every picture fills the meter: keep it from bringing the reward scene.
        pa->progressBar->setPercentage(0);
        // Of the 199 counted pictures, 19 take the slow way through the preview (10, 20 up to 190)
        // and 180 are closed before it opens.
        if (i % 10 == 0) {
            openPreview();
            tapOn(PhotoActivityTestSeam(pa).state().cancelButton);
        } else {
            tapOn(PhotoActivityTestSeam(pa).state().cameraHitArea);
            h->back();
            h->step(2);
        }
    };
    // The first picture creates the sprites and loads the preview's textures, so it is taken
    // before the sizes are measured.
    take(0);
    h->clearRecords();
    // These are the sizes to hold: 199 more pictures must add no node and no cached texture.
    const size_t nodes = nodeCount(pa->activity(3).root()), textures = ww::TextureCache::get().count();
    // Held, so a new picture can never be given the old one's address.
    ww::RefPtr<ww::Texture> last(PhotoActivityTestSeam(pa).state().photoInFrame[1]->getTexture());
    for (int i = 1; i < 200; ++i) take(i);
    EXPECT_EQ(pictureFiles(), 199);
    EXPECT_EQ(nodeCount(pa->activity(3).root()), nodes);
    // The cache may shrink but not grow, while the node count above has to match exactly.
    EXPECT_LE(ww::TextureCache::get().count(), textures);
    EXPECT_NE(PhotoActivityTestSeam(pa).state().photoInFrame[1]->getTexture(), last.get()) << "each picture is loaded again from its file";
    // Both sprites show one shared texture, so a new picture replaces it in the saved layer and
    // the preview together.
    EXPECT_EQ(PhotoActivityTestSeam(pa).state().photoInFrame[0]->getTexture(), PhotoActivityTestSeam(pa).state().photoInFrame[1]->getTexture());
    EXPECT_EQ(runningSceneName(), "PlayArea");
}

TEST_F(PhotoTest, EachOfTheEightPraiseLinesHasItsOwnDraw) {
    openStudio(1);
    for (unsigned r = 0; r < 8; ++r) {
        uint64_t seed = 1;
        // Tries seeds from 1 upwards until one is found whose first draw leaves the remainder r
        // when divided by 8.
        for (;; ++seed) {
            ww::random::seed(seed);
            if (ww::random::next() % 8u == r) break;
        }
        // The search used up the first draw, so the same seed is set again and praiseLine gets
        // that very number.
        ww::random::seed(seed);
        h->clearRecords();
        PhotoActivityTestSeam(pa).praiseLine();
        // The remainder is the index in the list, so reordering kPraiseLines or the game's own
        // lines breaks this match.
        EXPECT_EQ(sounds(kPraiseLines[r]), 1) << "draw " << r;
    }
}

TEST_F(PhotoTest, ThePosingPuppyTurnsSad25sAfterTheLastTouchUntilTheNextOne) {
    PLAY_AREA_NEEDS_PICTURES();
    openStudio(1);
    const PhotoState& p = PhotoActivityTestSeam(pa).state();
    // The tap restarts the count, so the 25 s run from here and not from the opening.
    h->tap({300, 300});
    h->advance(24.9);
    EXPECT_FALSE(p.photoPuppySad);
    // This brings the time to 25.1 s, so the change falls between the two checks.
    h->advance(0.2);
    ASSERT_TRUE(p.photoPuppySad);
    const std::string look = p.photoPuppy->currentAnimationName(0);
    // Searching backwards from position 0 can match only at the start, so any animation name
    // beginning with idle_sad passes.
    EXPECT_EQ(look.rfind("idle_sad", 0), 0u) << look;
    // Sad, it strikes no pose of its own: the chain of random poses has stopped.
    EXPECT_EQ(p.photoPuppy->numberOfRunningActions(), 0u);
    h->advance(10);
    // Ten more seconds without an action show that the chain has ended and is not merely pausing
    // between two poses.
    EXPECT_EQ(p.photoPuppy->numberOfRunningActions(), 0u);

    h->down(1, {300, 300});
    h->step();
    // The finger is still down here: the beginning of a touch is enough to cheer the puppy up,
    // without waiting for the lift.
    EXPECT_FALSE(p.photoPuppySad);
    EXPECT_GT(p.photoPuppy->numberOfRunningActions(), 0u) << "a touch brings the poses back";
    h->up(1, {300, 300});
    h->step();
}
