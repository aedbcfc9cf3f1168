// The photo studio: the studio with its curtains, the posing puppy and the camera. Taking the
// picture, the magazine preview and its saving are in PhotoActivityCapture.cpp.
#include <cstdio>
#include <string>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/photo/PhotoActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Builds the studio and runs its curtains, the puppy's poses and the preview's buttons. build()
// makes it all at scale 0 and enter() shows it with curtain 1 up. A touch goes through the camera
// step and then P3_chooseCurtain, which swaps the curtain, fills the meter, may fulfil the wish
// and restarts the poses. The poses are a chain: RandomAnimation schedules an idle or an action
// step and calls itself again 3 s later, until sadExpression() breaks the chain and wake() starts
// it anew.
constexpr int kCancelTag = 15;
// menuAction tells the two preview buttons apart by tag alone, so this must differ from
// kCancelTag.
constexpr int kDownloadTag = 20;
// The chosen curtain button sits a little smaller inside a ring; it stays at full colour, since a
// faded button reads as one that cannot be pressed.
constexpr float kChosenScale = 0.8f;

// Puts a number into a file name. Names longer than 47 characters would be cut; the longest one
// here, phase3_curtain_img5.png, has 23. The result is a temporary, so its c_str() may only be
// used within the same expression.
std::string numbered(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// The position is in the parent's own units, which matters for the puppy's shadow: its parent is
// the puppy, not a layer.
ww::Sprite* addSprite(ww::Node* parent, const char* file, ww::Vec2 at, int z) {
    ww::Sprite* s = ww::Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

}  // namespace

// Creates everything the other methods work on, hidden by the root's scale of 0. enter() uses the
// root unchecked, so this has to come first. The timers and actions started here already run while
// the studio is hidden.
void PhotoActivity::build() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();
    const ww::Vec2 middle(win.width / 2, win.height / 2);

    root_ = ww::Layer::create();
    root_->setScale(0);
    frame_.addToFrame(root_, 0);
    photo.sceneryLayer = ww::Layer::create();
    photo.puppyLayer = ww::Layer::create();
    photo.captureLayer = ww::Layer::create();
    // All three share z 1, so the order of adding decides: the puppy layer draws over the whole
    // scenery and the capture layer over both, whatever z their children have.
    for (ww::Layer* l : {photo.sceneryLayer, photo.puppyLayer, photo.captureLayer}) root_->addChild(l, 1);
    ww::Layer* scenery = photo.sceneryLayer;

    if (!frame_.wideClass()) {
        photo.studioBackground = addSprite(scenery, "phase3_bg_i-pad.png", middle, 0);
        photo.bottomPanel = addSprite(scenery, "bath_Bottom_panel.png", {win.width / 2, 88 * posY}, 15);
        photo.bottomPanel->setScale(posXY);
    } else {
        photo.studioBackground = ww::Sprite::create("phase3_bg_i-phone5.png");
        photo.studioBackground->setPosition(middle);
        photo.studioBackground->setScale(2.25f * posX, 2.4f * posY);
        scenery->addChild(photo.studioBackground);
        photo.bottomPanel = addSprite(scenery, "bath_Bottom_panel.png", {win.width / 2, 88 * posY}, 10);
        photo.bottomPanel->setScale(1.25f * posX, 1.0f * posY);
    }

    static constexpr ww::Vec2 kButtonAt[5] = {{170, 165}, {340, 165}, {512, 165}, {687, 165}, {861, 165}};
    // The buttons are stored under their curtain number 1..5, while the places count from 0, so
    // button k takes place k - 1. The other methods rely on this numbering.
    for (int k = 1; k <= 5; ++k)
        photo.curtainButtons[k] =
            addSprite(scenery, numbered("phase3_panel_img%d.png", k).c_str(), kButtonAt[k - 1], 15);
    photo.chosenRing = addSprite(scenery, "phase3_panel_chosen.png", kButtonAt[0], 14);
    // Comes after the ring is created, because the restyling also moves the ring onto the chosen
    // button.
    P3_restyleCurtainButtons(1);

    photo.stand = addSprite(scenery, "phase3_Stand.png", {512, 745}, 10);
    photo.movingStand = addSprite(scenery, "phase3_Stand_move.png", {512, 710}, 10);
    photo.movingStand->setScale(0.9f);
    // Runs while the studio is still hidden: the roller has come down before anyone sees it.
    photo.movingStand->runAction(ww::Sequence::create({
        ww::DelayTime::create(0.3f),
        ww::MoveTo::create(0.5f, {512, 276}),
        ww::Spawn::create({ww::MoveTo::create(0.8f, {512, 0}), ww::ScaleTo::create(0.8f, 1.2f)}),
    }));

    photo.curtain = addSprite(scenery, "phase3_white_cutrain.png", {512, 422}, 9);
    // The roller waits 0.3 s, drops for 0.5 s and leaves in another 0.8 s, so at 1.2 s the curtain
    // gets its picture during that last stretch.
    after("Curtain_action", 1.2f, [this] { Curtain_action(); });

    photo.lights[0] = addSprite(scenery, "phase3_light1.png", {228, 290}, 9);
    photo.lights[1] = addSprite(scenery, "phase3_light1-copy.png", {802, 312}, 9);

    // Any number other than 1 takes the second puppy's files and places.
    const bool first = frame_.puppy() == 1;
    const int puppy = first ? 1 : 2;
    photo.photoPuppy = ww::SkeletonAnimation::create(numbered("dog_%d.json", puppy), numbered("dog_%d.atlas", puppy), 1);
    if (photo.photoPuppy) {
        photo.photoPuppy->setPosition(first ? ww::Vec2(338, 235) : ww::Vec2(240, 235));
        photo.photoPuppy->setToSetupPose();
        photo.photoPuppy->setScale(0.8f * posX, 1.0f * posY);
        photo.puppyLayer->addChild(photo.photoPuppy, 9);
    }
    // Starts the pose chain. sadExpression() cancels this timer by the same name, in case the sad
    // look comes within these first 2 s.
    after("RandomAnimation", 2.0f, [this] { RandomAnimation(); });
    // The shadow is a child of the puppy, so it moves and scales along, and z -1 puts it behind
    // the puppy. Without a puppy there is nothing to hang it on.
    if (photo.photoPuppy)
        photo.puppyShadow =
            addSprite(photo.photoPuppy, "phase3_shadow.png", first ? ww::Vec2(150, 10) : ww::Vec2(210, 10), -1);

    photo.camera = addSprite(scenery, "phase3_camera.png", {815, 192}, 9);
    // The last step returns to 1.0, where the first one starts, so the 1.5 s cycle repeats without
    // a jump.
    photo.camera->runAction(ww::RepeatForever::create(ww::Sequence::create(
        {ww::ScaleTo::create(0.5f, 0.98f), ww::ScaleTo::create(0.5f, 1.02f), ww::ScaleTo::create(0.5f, 1.0f)})));
    photo.cameraHitArea = addSprite(scenery, "phase3_camera_dummy.png", {800, 356}, 9);
    photo.cameraHitArea->setVisible(false);

    // The preview, hidden until a picture is taken. It lies over the frame, so one dim covers the
    // side panel, the gear and the meter as it covers the studio; on the wide class the frame is
    // drawn at (0.8, 1.05) about its top middle, and the dim is widened to reach both edges.
    photo.previewLayer = ww::Layer::create();
    photo.previewLayer->setScale(posXY);
    photo.previewLayer->setVisible(false);
    frame_.addToFrame(photo.previewLayer, PlayAreaServices::kWishBubbleZ - 2);
    ww::Layer* preview = photo.previewLayer;
    // The dim is a menu item without an action, not a plain sprite, because a menu takes the taps
    // that land on it and so keeps them from what lies beneath the preview.
    ww::MenuItemImage* dim = ww::MenuItemImage::create("loading_bg-ipad.png", "loading_bg-ipad.png");
    dim->setOpacity(220);
    if (frame_.wideClass()) dim->setScale(1.3f, 1.1f);
    photo.previewDim = ww::Menu::create(dim);
    photo.previewDim->setPosition(middle);
    photo.previewDim->setVisible(false);
    preview->addChild(photo.previewDim, 20);

    photo.previewPanel = addSprite(preview, "phase3_main_Panel.png", {512, 400}, 20);
    photo.previewPanel->setVisible(false);
    photo.magazineFrame = addSprite(preview, "phase3_magazine.png", {372, 390}, 20);
    photo.magazineFrame->setScale(0.95f, 1.15f);
    photo.magazineFrame->setVisible(false);
    // The two covers share picture, place and scale, one in the capture layer and one in the
    // preview. A change of layout here has to be made to both.
    photo.magazineCover[0] = addSprite(photo.captureLayer, "phase3_magazine_img1.png", {398, 389}, 20);
    photo.magazineCover[0]->setScale(0.95f, 1.15f);
    photo.magazineCover[1] = addSprite(preview, "phase3_magazine_img1.png", {398, 389}, 20);
    for (ww::Sprite* cover : photo.magazineCover) cover->setVisible(false);

    auto onTap = [this](ww::MenuItem* item) { menuAction(item); };
    photo.cancelButton = ww::MenuItemImage::create("phase3_btn_cancle.png", "phase3_btn_cancle.png", onTap);
    photo.cancelButton->setTag(kCancelTag);
    photo.cancelButton->setScale(0.8f, 1.0f);
    photo.cancelMenu = ww::Menu::create(photo.cancelButton);
    photo.cancelMenu->setPosition(800, 670);
    photo.cancelMenu->setVisible(false);
    preview->addChild(photo.cancelMenu, 20);

    photo.downloadButton = ww::MenuItemImage::create("phase3_btn_Download.png", "phase3_btn_Download.png", onTap);
    photo.downloadButton->setTag(kDownloadTag);
    photo.downloadButton->setScale(0.8f, 1.0f);
    // Here the item is hidden and its menu stays visible, whereas the cancel button is hidden
    // through its menu. Code that shows the two has to switch the matching node of each.
    photo.downloadButton->setVisible(false);
    photo.downloadMenu = ww::Menu::create(photo.downloadButton);
    photo.downloadMenu->setPosition(700, 400);
    preview->addChild(photo.downloadMenu, 22);
    // The dim's menu covers the whole screen and would take the buttons' taps if asked first.
    photo.cancelMenu->setTouchPriority(ww::kMenuHandlerPriority - 1);
    photo.downloadMenu->setTouchPriority(ww::kMenuHandlerPriority - 1);

    photo.captureLayer->setVisible(false);

    // There are two flashes because the puppy layer draws over the scenery: the first alone would
    // leave the puppy in front of the white. The second lies at z 14 over the puppy at 9.
    photo.cameraFlash[0] = addSprite(scenery, "phase3_white_flash.png", {512, 480}, 14);
    photo.cameraFlash[1] = addSprite(photo.puppyLayer, "phase3_white_flash.png", {512, 480}, 14);
    photo.cameraFlash[1]->setScale(1.0f, 0.9f);
    for (ww::Sprite* flash : photo.cameraFlash) flash->setVisible(false);

    // The steps must start inside their ranges, 4..19 for idles and 1..3 for actions, or the
    // animation methods return without playing anything. With wishCurtain at 1, wishTaken() counts
    // curtain 1 as taken from the start.
    photo.curtainNumber = 1;
    photo.wishCurtain = 1;
    photo.firstCapture = 1;
    photo.photoIdleStep = 4;
    photo.photoActionStep = 1;
}

// Runs once, from build()'s timer, and turns the white curtain into curtain 1, the number build()
// has recorded as being on show.
void PhotoActivity::Curtain_action() {
    if (photo.curtain) photo.curtain->setTexture("phase3_curtain_img1.png");
}

// Puts curtain 1 up again but leaves wishCurtain alone. After curtain 3 was tapped, coming back
// gives curtainNumber 1 and wishCurtain 3.
void PhotoActivity::enter() {
    frame_.playIntroVoice(3);
    root_->setScale(POSXY());
    photo.curtainNumber = 1;
    // Has to run before the pulse below starts, as it sets the scale of every button.
    P3_restyleCurtainButtons(1);
    if (photo.curtain) photo.curtain->setTexture("phase3_curtain_img1.png");
    if (wishes::is(frame_.currentWish(), wishes::Kind::Curtain)) {
        const float posXY = POSXY();
        if (ww::Sprite* b = photo.curtainButtons[wishes::itemOf(frame_.currentWish())]) {
            // Every entry under the same wish would start one more endless pulse.
            b->stopAllActions();
            b->runAction(ww::RepeatForever::create(
                ww::Sequence::create({ww::ScaleTo::create(0.3f, posXY * 1.1f), ww::ScaleTo::create(0.3f, posXY)})));
        }
    }
}

void PhotoActivity::P3_restyleCurtainButtons(int k) {
    for (int i = 1; i <= 5; ++i) {
        ww::Sprite* b = photo.curtainButtons[i];
        if (!b) continue;
        b->setScale(i == k ? kChosenScale : 1.0f);
        b->setOpacity(255);
        if (i == k && photo.chosenRing) photo.chosenRing->setPosition(b->getPosition());
    }
}

// A touch ends the sad look of the posing puppy and brings its poses back.
void PhotoActivity::wake() {
    // Without this test every touch would restart the pose chain and cut the current pose short.
    if (!photo.photoPuppySad) return;
    photo.photoPuppySad = false;
    RandomAnimation();
}

bool PhotoActivity::touchesBegan(const Touches&) {
    P3_cameraStep();
    P3_chooseCurtain();
    return false;
}

// Tests the touch against each of the five buttons and applies the choice in place. Both curtain
// numbers are set before the wish is fulfilled, so code reached from there sees the new curtain.
void PhotoActivity::P3_chooseCurtain() {
    for (int k = 1; k <= 5; ++k) {
        ww::Sprite* b = photo.curtainButtons[k];
        // The curtain on show takes no tap, unless it is the wished one: entering the studio puts
        // curtain 1 up whatever was chosen last, and its pulsing button must still grant the wish.
        const bool wished = frame_.currentWish() == wishes::wishFor(wishes::Kind::Curtain, k);
        // With curtain 2 on show, a tap on button 2 is skipped unless the wish is for curtain 2,
        // while a tap on button 4 goes through either way.
        if (!b || (k == photo.curtainNumber && !wished) || !b->boundingBox().containsPoint(frame_.touchAt()))
            continue;
        ww::audio::playEffect("tap button.mp3");
        // Ends the wish pulse, which would otherwise keep overwriting the scale that the restyling
        // at the end gives this button.
        b->stopAllActions();
        photo.curtainNumber = k;
        photo.wishCurtain = k;
        if (photo.curtain) photo.curtain->setTexture(numbered("phase3_curtain_img%d.png", k));
        if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, {512 * POSX(), 384 * POSY()}, 0.1f);
        // A choice counts as attention to the puppy, so the timer is dropped and the poses begin
        // afresh. RandomAnimation stops its pending repeat first, so no second chain starts beside
        // the old one.
        cancel(kSadTimer);
        RandomAnimation();
        frame_.fillMeterIn(0.5f);
        if (frame_.currentWish() == wishes::wishFor(wishes::Kind::Curtain, k)) frame_.fulfilWish();
        P3_restyleCurtainButtons(k);
    }
}

// Returns whether the tag belonged to a preview button. The taps wired up in build() ignore the
// result.
bool PhotoActivity::menuAction(ww::MenuItem* item) {
    switch (item->getTag()) {
        case kCancelTag: P3_closePreview(true); return true;
        case kDownloadTag: P3_download(); return true;
        default: return false;
    }
}

// Takes the key only while the preview is open; false tells the caller that it was not used here.
// It closes with false where the cancel button passes true.
bool PhotoActivity::backKey() {
    if (!photo.isPopupOpen) return false;
    P3_closePreview(false);
    return true;
}

// The item number is the index itself, with no - 1, because the buttons are stored from 1.
ww::Node* PhotoActivity::wishButton(int wish) {
    return wishes::is(wish, wishes::Kind::Curtain) ? photo.curtainButtons[wishes::itemOf(wish)] : nullptr;
}

// The wish is not passed in, so all five are stopped rather than the pulsing one alone.
void PhotoActivity::wishWithdrawn() {
    for (int k = 1; k <= 5; ++k)
        if (photo.curtainButtons[k]) photo.curtainButtons[k]->stopAllActions();
}

// Compares with the curtain last tapped, not the one on show, because enter() puts curtain 1 up
// each time. If curtain 4 was tapped before leaving, a wish for 4 still counts as taken on return.
// A wishCurtain of 0 matches nothing.
bool PhotoActivity::wishTaken(int wish) {
    return wishes::is(wish, wishes::Kind::Curtain) && photo.wishCurtain != 0 &&
           wishes::itemOf(wish) == photo.wishCurtain;
}

// The chain's next link is an action on the puppy, or build()'s timer before the first pose, so
// both are stopped before the sad look is queued. The flag is what lets wake() start the chain
// again.
void PhotoActivity::sadExpression() {
    photo.photoPuppySad = true;
    // Ends the random-animation chain until the next touch brings it back.
    if (photo.photoPuppy) photo.photoPuppy->stopAllActions();
    cancel("RandomAnimation");
    if (photo.photoPuppy) moods::queueSadLook(photo.photoPuppy, moods::kPhotoSadTable);
}

// Plays one step and books the next call as an action on the puppy itself. That is why
// stopAllActions() on the puppy ends the chain, and why stopping first here keeps it single.
void PhotoActivity::RandomAnimation() {
    if (!photo.photoPuppy) return;
    photo.photoPuppy->stopAllActions();
    // Remainders 0, 1 and 2 give an idle, 3 and 4 an action, so about three poses in five are
    // idles.
    if (ww::random::next() % 5u <= 2)
        after("Idel_Animation", 0.1f, [this] { Idel_Animation(); });
    else
        after("Action_Animation", 0.1f, [this] { Action_Animation(); });
    photo.photoPuppy->runAction(
        ww::Sequence::create({ww::DelayTime::create(3.0f), ww::CallFunc::create([this] { RandomAnimation(); })}));
}

// Plays the three actions in turn, each once and then a looping idle that holds until the next
// pose. Only the choice between idle and action is random, not the order within each.
void PhotoActivity::Action_Animation() {
    struct Step {
        const char* once;
        const char* loop;
    };
    static constexpr Step kSteps[3] = {{"action_1_EB", "idle"}, {"action_2_EB", "idle_EB"}, {"action_3_EB", "idle"}};
    // Keeps the index below in range: step 1 reads kSteps[0] and step 3 reads kSteps[2].
    if (!photo.photoPuppy || photo.photoActionStep < 1 || photo.photoActionStep > 3) return;
    const Step& s = kSteps[photo.photoActionStep - 1];
    photo.photoPuppy->addAnimation(0, s.once, false, 0);
    photo.photoPuppy->addAnimation(0, s.loop, true, 0);
    // Counts 1, 2, 3 and round again: 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1.
    photo.photoActionStep = photo.photoActionStep % 3 + 1;
}

// Works like Action_Animation with its own counter, so an action in between does not lose the
// place in the idle list.
void PhotoActivity::Idel_Animation() {
    struct Step {
        const char* once;  // may be null
        const char* loop;
    };
    // Steps 4..19; names with a trailing blank are distinct animations.
    static constexpr Step kSteps[16] = {
        {nullptr, "idle"},
        {nullptr, "idle_EB"},
        {"idle_happy", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_normal_EB ", "idle"},
        {"idle_happy_looking_left_side_EB", "idle_EB"},
        {"idle_happy_looking_right_side_EB ", "idle"},
        {"idle_happy_looking_up_side_EB ", "idle"},
        {"idle_happy_looking_down_side_EB ", "idle"},
        {"idle_sad_looking_left_side_EB ", "idle_EB"},
        {"idle_sad_looking_right_side_EB ", "idle"},
        {"idle_sad_looking_up_side_EB ", "idle_EB"},
        {"idle_sad_looking_down_side_EB ", "idle"},
    };
    // The steps count from 4, so step 4 reads kSteps[0] and step 19 reads kSteps[15]. Adding a row
    // means raising the 19 here and at the wrap below.
    if (!photo.photoPuppy || photo.photoIdleStep < 4 || photo.photoIdleStep > 19) return;
    const Step& s = kSteps[photo.photoIdleStep - 4];
    // The first two rows have no single animation and go straight to their loop.
    if (s.once) photo.photoPuppy->addAnimation(0, s.once, false, 0);
    photo.photoPuppy->addAnimation(0, s.loop, true, 0);
    // After step 19 the list begins again at 4, not at 0, to stay inside the range tested above.
    photo.photoIdleStep = photo.photoIdleStep == 19 ? 4 : photo.photoIdleStep + 1;
}

