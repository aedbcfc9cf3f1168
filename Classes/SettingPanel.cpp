// The settings panel: fold and unfold, home, the sound switch and the share capture.
#include "Classes/SettingPanel.h"

#include "Classes/CharacterSelection.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Transition.h"

using namespace ww;

namespace {

const char* kButtonSound = "Other button.mp3";
// Reads the global music switch, so the picture agrees with it both at start and after a toggle.
// Values other than 1 count as off.
const char* soundImage() { return music == 1 ? "sound-on.png" : "sound off.png"; }

// The play area keeps its bottom panel out of sight; the wide-screen capture shows it.
Node* findBottomPanel(Node* playArea) {
    // Searches the direct children by image name and gives null when none matches; the caller
    // tests for that.
    if (!playArea) return nullptr;
    for (Node* c : playArea->getChildren())
        if (c->dumpImage() == "Bottom_panelNW.png") return c;
    return nullptr;
}

}  // namespace

Scene* SettingPanel::scene() {
    Scene* s = Scene::create();
    if (SettingPanel* layer = create()) s->addChild(layer);
    return s;
}

SettingPanel* SettingPanel::create() { return makeAutoreleased<SettingPanel>(); }

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    // Both shifts add up: with isIphone5 set, the panel ends 220 units to the left and 20 down,
    // otherwise 100 to the left.
    if (isIphone5) setPosition(getPosition() + Vec2(-120, -20));
    setScaleX(0.8f);
    setPosition(getPosition() + Vec2(-100, 0));
    setTouchEnabled(true);

    auto onTap = [this](MenuItem* item) { ActionOnSettingPanel(item); };
    gear = MenuItemImage::create("setting.png", "setting.png", onTap);
    home = MenuItemImage::create("menu.png", "menu.png", onTap);
    sound = MenuItemImage::create(soundImage(), soundImage(), onTap);
    share = MenuItemImage::create("share.png", "share.png", onTap);
    // Tested before the items are used, so a single button that cannot be made fails the whole
    // panel.
    if (!gear || !home || !sound || !share) return false;
    const int tags[] = {kGear, kHome, kSound, kShare};
    MenuItemImage* items[] = {gear, home, sound, share};
    // All four start on the same spot, which is the folded state; unfold later moves three of them
    // away from the gear.
    for (int i = 0; i < 4; ++i) {
        items[i]->setTag(tags[i]);
        items[i]->setScale(POSXY());
        items[i]->setPosition(POSX() * 170, POSY() * 200);
    }

    menu = Menu::create(home, sound, share, gear);
    menu->setPosition(-120, 520);
    addChild(menu);

    // The three buttons lie under the gear while folded and must not take its taps.
    DisabledPanel();
    unfolded = 0;
    return true;
}

// Changes visibility alone. Whether the panel is unfolded, and a pending EnabledPanel, stay as
// they are, so the play area can hide and show it around a drag.
void SettingPanel::ShowSettingPanel() { menu->setVisible(true); }
void SettingPanel::HideSettingPanel() { menu->setVisible(false); }

void SettingPanel::EnabledPanel() {
    home->setEnabled(true);
    sound->setEnabled(true);
    share->setEnabled(true);
}

void SettingPanel::DisabledPanel() {
    home->setEnabled(false);
    sound->setEnabled(false);
    share->setEnabled(false);
}

// Counts from 1 to 3, because unfold also uses the number as the distance from the gear; other
// values would read outside the array.
MenuItemImage* SettingPanel::foldOut(int i) const {
    MenuItemImage* column[] = {home, sound, share};
    return column[i - 1];
}

void SettingPanel::ActionOnSettingPanel(MenuItem* item) {
    switch (item->getTag()) {
        case kGear:
            if (unfolded) fold();
            else unfold();
            break;
        case kHome:
            // Comes before the button's own sound, which it would otherwise cut off.
            audio::stopAllEffects();
            audio::playEffect(kButtonSound);
            Director::get().replaceScene(TransitionRoundFade::create(3.0f, CharacterSelection::scene()));
            break;
        case kSound:
            toggleSound();
            break;
        case kShare:
            // Taps are ignored while a share is under way, until closeShare clears the flag after
            // 3 s.
            if (isShareOpen) break;
            shareCapture();
            break;
        default:
            break;
    }
}

void SettingPanel::fold() {
    // A quick fold can come before the timer set by unfold has fired; left running, it would
    // enable the buttons under the gear.
    unschedule(&SettingPanel::EnabledPanel);
    audio::playEffect(kButtonSound);
    unfolded = 0;
    for (int i = 1; i <= 3; ++i) {
        MenuItemImage* b = foldOut(i);
        // Stops an unfolding still in progress, so two moves do not pull on the same button.
        b->stopAllActions();
        b->setEnabled(false);
        b->runAction(MoveTo::create(1.0f, gear->getPosition()));
    }
}

void SettingPanel::unfold() {
    audio::playEffect(kButtonSound);
    unfolded = 1;
    // The buttons stay off while they travel; the timer below lasts 1 s, the same as their move.
    DisabledPanel();
    // A fold during the animation cancels this, so the buttons never wake up folded.
    scheduleOnce(&SettingPanel::EnabledPanel, 1.0f);
    for (int i = 1; i <= 3; ++i) {
        MenuItemImage* b = foldOut(i);
        b->stopAllActions();
        // Places button i that many button heights below the gear. With the gear at 200 and a
        // height of 80, home goes to 120, sound to 40 and share to -40.
        Vec2 to(POSX() * 170, gear->getPosition().y - float(i) * b->boundingBox().size.height);
        b->runAction(EaseBackOut::create(MoveTo::create(1.0f, to)));
    }
}

void SettingPanel::toggleSound() {
    if (music == 1) {
        music = 0;
    } else {
        audio::playEffect(kButtonSound);
        music = 1;
    }
    // Sound is switched by volume and nothing is stopped, so the background music keeps running
    // silently while it is off.
    float volume = music == 1 ? 1.0f : 0.0f;
    audio::setBackgroundMusicVolume(volume);
    audio::setEffectsVolume(volume);
    sound->setNormalImage(Sprite::create(soundImage()));
}

void SettingPanel::closeShare() { isShareOpen = false; }

void SettingPanel::shareCapture() {
    isShareOpen = true;
    // Set before anything can fail, so the flag is cleared even when the early return below is
    // taken.
    scheduleOnce(&SettingPanel::closeShare, 3.0f);
    audio::playEffect(kButtonSound);
    // Frees memory just before a render target the size of the screen is made.
    TextureCache::get().removeUnusedTextures();

    Node* playArea = getParent();
    Size win = Director::get().getWinSize();
    int w, h;
    Vec2 at;
    Node* bottomPanel = nullptr;
    if (isIphone5) {
        // The wide picture is 250 scaled units broader than the window, and its centre moves left
        // by half of that, 125.
        w = int(win.width + POSX() * 250);
        h = int(win.height);
        at = {win.width / 2 - 125 * POSX(), win.height / 2};
    } else {
        w = int(POSX() * 1024);
        h = int(POSY() * 768);
        at = {win.width / 2, win.height / 2};
    }
    RenderTexture* target = RenderTexture::create(w, h);
    if (!target) {
        logWarning("[share] cannot make a %dx%d render target", w, h);
        return;
    }
    target->setPosition(at);
    if (isIphone5 && playArea) {
        bottomPanel = findBottomPanel(playArea);
        if (bottomPanel) bottomPanel->setVisible(true);
        // Stretches and shifts the real play area for the capture. The block after drawNode takes
        // back the same 0.2 and 125, so the two must be changed together.
        playArea->setScaleX(playArea->getScaleX() + 0.2f);
        playArea->setPositionX(playArea->getPosition().x + 125);
    }

    // Keeps the panel's own buttons out of the picture; they return once the file has been saved.
    HideSettingPanel();
    if (playArea) target->drawNode(playArea);
    if (isIphone5 && playArea) {
        playArea->setScaleX(playArea->getScaleX() - 0.2f);
        playArea->setPositionX(playArea->getPosition().x - 125);
        if (bottomPanel) bottomPanel->setVisible(false);
    }

    // The host reads this name whatever the data is; the share wants the smaller JPEG.
    target->saveToFile("Image_Save.png", ImageFormat::JPEG);
    ShowSettingPanel();
    // Comes last, since the picture has to be saved before it is shared.
    demoClass::Open_Share_Sheet();
}

void SettingPanel::onTouchesBegan(const std::vector<Touch*>& ts) {
    // Follows the first finger of the list; with an empty list the last point is kept.
    if (!ts.empty()) lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
}
void SettingPanel::onTouchesMoved(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
void SettingPanel::onTouchesEnded(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
