// Set-up of the photo studio tests: a plain play area (the studio's own touch steps run) opened on
// the studio with its curtain closed, and helpers for the picture and its preview.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/game/play_area_fixture.h"

namespace playtest {

// Drives the studio through taps and clock steps, then reads the result from the activity's state
// behind PhotoActivityTestSeam. openStudio has to run first: it fills pa, which is null until then
// and which the tap and state helpers dereference. The preview helpers work as a pair, openPreview
// tapping the camera and expectPreviewOpen checking the layers, while pictureSize judges the saved
// picture by the file on disk.
struct PhotoTest : PlayAreaTest {
    PlayArea* pa = nullptr;

    static constexpr const char* kPraiseLines[8] = {
        "P3_AW SO NICE .mp3", "P3_BEAUTIFUL.mp3",          "P3_FABULOUS .mp3",            "P3_HMM NICE 1.mp3",
        "P3_LOVED IT .mp3",   "P3_THAT'S BEAUTIFUL .mp3", "P3_WOW  WHAT A PICTURE .mp3", "P3_TOO GOOD .mp3"};

    // A fresh launch on `frame`, the studio of `puppy` shown and settled (its roller down, the back
    // key on); no wish is drawn unless a test sets one.
    void openStudio(int puppy = 1, ww::Size frame = {1024, 768}, uint64_t seed = 1) {
        // Cleared before the old launch is destroyed, so a set-up that fails midway leaves null
        // here and not a pointer into the previous launch.
        area = nullptr;
        pa = nullptr;
        h.reset();
        h = playtest::freshLaunch(frame, seed);
        pa = playtest::enterPlayArea(*h, 3, puppy, [] { return PlayArea::create(); });
        closeStudioCurtain();
        // Has to come before the 2.1 s advance, or the callback could run while the studio
        // settles.
        pa->unschedule(&PlayArea::setThinkPopup);
        h->advance(2.1);
    }
    void closeStudioCurtain() {
        // A failed ASSERT returns from this helper alone; a test that must stop there wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(pa->loadingClose, nullptr);
        tapOn(pa->loadingClose);
        h->step();
        ASSERT_EQ(pa->loadingClose, nullptr);
    }
    // Through the side panel and its curtain.
    void switchPhase(int n) {
        tapOn(pa->sidePanelButtons[n]);
        // The new phase's loadingClose must exist by the end of this wait, since
        // closeStudioCurtain asserts it first.
        h->advance(0.6);
        closeStudioCurtain();
    }
    void openPreview() {
        tapOn(PhotoActivityTestSeam(pa).state().cameraHitArea);
        h->advance(1.05);
    }

    // Button k counts as chosen only when number, look and ring agree. The comparisons are exact,
    // so a button still fading or scaling gives false.
    bool isChosen(int k) const {
        const ww::Sprite* b = PhotoActivityTestSeam(pa).state().curtainButtons[k];
        const PhotoState& p = PhotoActivityTestSeam(pa).state();
        return p.curtainNumber == k && b->getOpacity() == 255 && b->getScaleX() == 0.8f &&
               p.chosenRing->getPosition() == b->getPosition();
    }
    // The frame comes first, then its direct children; deeper descendants are left out.
    std::vector<ww::Node*> meterParts() const {
        std::vector<ww::Node*> parts{pa->progressFrame};
        for (ww::Node* c : pa->progressFrame->getChildren()) parts.push_back(c);
        return parts;
    }
    void expectPreviewOpen(bool open) const {
        const PhotoState& p = PhotoActivityTestSeam(pa).state();
        EXPECT_EQ(p.isPopupOpen, open);
        EXPECT_EQ(p.previewLayer->isVisible(), open);
        EXPECT_FALSE(pa->dimPanel->isVisible()) << "the preview's own dim covers the side panel";
        EXPECT_EQ(p.puppyLayer->isVisible(), !open);
        // The casts give the list a single element type. A null node counts as hidden: it passes
        // when the preview should be closed and fails, printed as "(none)", when it should be
        // open.
        for (const ww::Node* n : {static_cast<const ww::Node*>(p.previewDim), static_cast<const ww::Node*>(p.previewPanel),
                                  static_cast<const ww::Node*>(p.magazineFrame),
                                  static_cast<const ww::Node*>(p.magazineCover[0]),
                                  static_cast<const ww::Node*>(p.magazineCover[1]),
                                  static_cast<const ww::Node*>(p.cancelMenu),
                                  static_cast<const ww::Node*>(p.downloadButton),
                                  static_cast<const ww::Node*>(p.captureLayer),
                                  static_cast<const ww::Node*>(p.photoInFrame[1])})
            EXPECT_EQ(n && n->isVisible(), open) << (n ? n->dumpImage() : "(none)");
    }

    static std::string picturePath() { return ww::files::writablePath() + "Image_Save.png"; }
    int pictureFiles() const { return count("file", "path", "Image_Save.png"); }
    static ww::Size pictureSize() {
        auto data = ww::files::readFile(picturePath());
        int w = 0, hh = 0;
        std::string why;
        // A file that is absent or whose size can't be read gives an empty Size, so a comparison
        // with the expected size fails without a crash.
        if (!data || !ww::readImageSize(*data, &w, &hh, &why)) return {};
        return {float(w), float(hh)};
    }
    // Counts the node itself and its whole subtree: a leaf gives 1, a parent of two leaves gives
    // 3.
    static size_t nodeCount(const ww::Node* n) {
        size_t c = 1;
        for (const ww::Node* k : n->getChildren()) c += nodeCount(k);
        return c;
    }
};

}  // namespace playtest
