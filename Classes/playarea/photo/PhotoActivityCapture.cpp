// Taking the picture: the camera flash, the capture of the puppy, the magazine preview, and the
// saving of the cover handed to the host's share sheet. Both captures go to one file.
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/photo/PhotoActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "Classes/Wishes.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"

namespace {

constexpr const char* kPictureFile = "Image_Save.png";
constexpr const char* kButtonSound = "Other button.mp3";

// Writes the picture; the success line names the file, a failure is a warning and nothing else.
bool savePicture(ww::RenderTexture* rt) {
    if (!rt || !rt->saveToFile(kPictureFile, ww::ImageFormat::PNG)) {
        ww::logWarning("[photo] the picture could not be saved, so it is not shared");
        return false;
    }
    ww::log("Image Captured Successfully %s", (ww::files::writablePath() + kPictureFile).c_str());
    return true;
}

// The picture just taken, read again from its file, so the cover shows what was saved; a picture
// that could not be written (or read) gives way to the pixels themselves. Read straight from the
// file, never through the texture cache, which may still hold an older picture of this name.
ww::Texture* pictureTexture(bool saved, ww::RenderTexture* rt) {
    if (saved) {
        std::string why;
        auto data = ww::files::readFile(ww::files::writablePath() + kPictureFile, ww::files::kMaxFileBytes, &why);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (data && ww::decodeImage(*data, &px, &w, &h, &why))
            return ww::Texture::createFromPixels(w, h, std::move(px), kPictureFile);
        ww::logWarning("[photo] cannot read the picture back: %s", why.c_str());
    }
    return ww::Texture::createFromPixels(rt->width(), rt->height(), rt->readPixels(), "(the picture taken)");
}

void showPicture(ww::Sprite* s, ww::Texture* picture) {
    s->setTexture(picture);
    s->setTextureRect({0, 0, float(picture->width()), float(picture->height())});
}

}  // namespace

void PhotoActivity::P3_cameraStep() {
    if (!photo.cameraHitArea || photo.isCapturing) return;
    if (!photo.cameraHitArea->boundingBox().containsPoint(frame_.touchAt())) return;
    photo.isPopupOpen = true;
    photo.isCapturing = true;

    for (ww::Sprite* flash : photo.cameraFlash)
        flash->runAction(ww::Sequence::create({ww::Show::create(), ww::Blink::create(0.5f, 2), ww::Hide::create()}));

    ww::TextureCache::get().removeUnusedTextures();

    ww::RenderTexture* rt = ww::RenderTexture::create(1024, 768);
    rt->setPosition(512, 384);
    frame_.showWishBubble(false);
    photo.sceneryLayer->setVisible(false);
    if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();
    // With the studio hidden, only the puppy and its shadow are drawn, over transparency.
    rt->drawNode(root_);
    const bool saved = savePicture(rt);
    photo.sceneryLayer->setVisible(true);
    if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();

    ww::Texture* picture = pictureTexture(saved, rt);
    const bool first = frame_.puppy() == 1;
    if (photo.firstCapture == 1 || !photo.photoInFrame[0]) {
        photo.firstCapture = 2;
        photo.photoInFrame[0] = ww::Sprite::createWithTexture(picture);
        photo.captureLayer->addChild(photo.photoInFrame[0], 1000);
    } else {
        showPicture(photo.photoInFrame[0], picture);
    }
    // One studio copy, given each new picture: a new sprite per picture would grow the scene
    // with every tap.
    if (!photo.photoInFrame[1]) {
        photo.photoInFrame[1] = ww::Sprite::createWithTexture(picture);
        photo.previewLayer->addChild(photo.photoInFrame[1], 21);
    } else {
        showPicture(photo.photoInFrame[1], picture);
    }
    for (ww::Sprite* s : photo.photoInFrame) {
        s->setScale(first ? 0.5f : 0.4f);
        s->setPosition(first ? ww::Vec2(410, 340) : ww::Vec2(445, 340));
        s->setRotation(-10);
        s->setVisible(false);
    }

    after("Delay_action_call", 1.0f, [this] { Delay_action_call(); });
    ww::audio::playEffect("camera click.mp3");
    frame_.fillMeterIn(0.5f);
    after("Sound_random_call", 1.0f, [this] { Sound_random_call(); });

    char cover[40];
    std::snprintf(cover, sizeof cover, "phase3_magazine_img%d.png", 6 - photo.curtainNumber);
    for (ww::Sprite* c : photo.magazineCover) c->setTexture(cover);
}

void PhotoActivity::Delay_action_call() {
    photo.puppyLayer->setVisible(false);
    photo.previewLayer->setVisible(true);

    for (ww::Sprite* s : photo.photoInFrame)
        if (s) s->setVisible(true);
    photo.magazineCover[1]->setVisible(true);
    photo.magazineCover[1]->setScale(0.95f, 1.15f);

    photo.downloadButton->runAction(ww::RepeatForever::create(
        ww::Sequence::create({ww::ScaleTo::create(0.3f, 0.85f, 1.05f), ww::ScaleTo::create(0.3f, 0.8f, 1.0f)})));

    for (ww::Node* n : {static_cast<ww::Node*>(photo.previewDim), static_cast<ww::Node*>(photo.previewPanel),
                        static_cast<ww::Node*>(photo.magazineFrame), static_cast<ww::Node*>(photo.magazineCover[0]),
                        static_cast<ww::Node*>(photo.cancelMenu), static_cast<ww::Node*>(photo.downloadButton),
                        static_cast<ww::Node*>(photo.captureLayer)})
        n->setVisible(true);
}

void PhotoActivity::Sound_random_call() {
    static const char* const kLines[8] = {
        "P3_AW SO NICE .mp3",       "P3_BEAUTIFUL.mp3",          "P3_FABULOUS .mp3",           "P3_HMM NICE 1.mp3",
        "P3_LOVED IT .mp3",         "P3_THAT'S BEAUTIFUL .mp3", "P3_WOW  WHAT A PICTURE .mp3", "P3_TOO GOOD .mp3",
    };
    ww::audio::playEffect(kLines[ww::random::next() % 8u]);
}

void PhotoActivity::P3_closeSteps() {
    photo.isPopupOpen = false;
    // Closed before it opened (the back key in the flash's second): it must not open afterwards.
    cancel("Delay_action_call");
    photo.previewLayer->setVisible(false);
    photo.downloadButton->stopAllActions();
    photo.isCapturing = false;
    for (ww::Node* n : {static_cast<ww::Node*>(photo.previewDim), static_cast<ww::Node*>(photo.previewPanel),
                        static_cast<ww::Node*>(photo.magazineFrame), static_cast<ww::Node*>(photo.magazineCover[0]),
                        static_cast<ww::Node*>(photo.magazineCover[1]), static_cast<ww::Node*>(photo.cancelMenu),
                        static_cast<ww::Node*>(photo.downloadButton), static_cast<ww::Node*>(photo.captureLayer),
                        static_cast<ww::Node*>(photo.photoInFrame[1])})
        if (n) n->setVisible(false);
    photo.puppyLayer->setVisible(true);
}

void PhotoActivity::P3_closePreview(bool withSound) {
    if (!photo.sceneryLayer) {
        photo.isPopupOpen = false;
        return;
    }
    P3_closeSteps();
    if (withSound) ww::audio::playEffect(kButtonSound);
    frame_.showWishBubble(true);
}

// A switch away from the studio (the side panel stays reachable while the flash settles, and on
// wide screens beside the preview) takes the preview with it, so nothing of it is left over the
// next phase.
void PhotoActivity::leave() {
    if (!photo.isCapturing && !photo.isPopupOpen) return;
    cancel("Sound_random_call");
    P3_closePreview(false);
}

void PhotoActivity::P3_download() {
    photo.isPopupOpen = false;
    photo.downloadButton->stopAllActions();
    ww::TextureCache::get().removeUnusedTextures();

    ww::RenderTexture* rt = ww::RenderTexture::create(320, 500);
    photo.sceneryLayer->setVisible(false);
    photo.previewLayer->setVisible(false);
    photo.captureLayer->setRotation(7);
    photo.captureLayer->setScale(frame_.puppy() == 1 ? 1.7f : 1.62f);
    photo.captureLayer->setPosition(-170, -170);
    frame_.drawUnscaled(rt);
    photo.sceneryLayer->setVisible(true);
    photo.previewLayer->setVisible(true);
    photo.captureLayer->setScale(1);
    photo.captureLayer->setPosition(0, 0);
    photo.captureLayer->setVisible(false);

    // A cover that could not be written is not shared: the file holds an older picture.
    if (savePicture(rt)) demoClass::Open_Share_Sheet();

    photo.captureLayer->setRotation(0);
    P3_closeSteps();
    ww::audio::playEffect(kButtonSound);

    if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, {512 * POSX(), 384 * POSY()}, 0.1f);
    frame_.fillMeterIn(0.5f);
    if (wishes::is(frame_.currentWish(), wishes::Kind::Picture)) frame_.fulfilWish();

    frame_.showWishBubble(true);
    ww::audio::playEffect(kButtonSound);
}
