// Phase switching: the common steps of callPhase, the wide-class relayout, the intro lines and the
// loading curtain. Each phase's own part of the switch lives in that phase's file.
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayArea.h"
#include "Classes/SettingPanel.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace {

// A switch starts in callPhase, half a second after selectPhaseButton, with whichPhase already
// holding the new phase. It stops and hides everything, lets each activity leave, enters the
// chosen one, then either reveals it at once or raises the loading curtain. With the curtain up,
// the reveal waits until MenuAction calls closeLoading. Hiding is done by scaling a root layer to
// 0, so the layers stay built between visits.
constexpr int kLoadingBackgroundTag = 28;
constexpr int kLoadingCloseTag = 29;

const char* const kIntroVoice[5] = {
    "TIME TO DRESS THE PUPPY.mp3",
    "IT'S BATH TIME FOR THE PUPPY.mp3",
    "TIME TO TAKE A NICE PICTURE.mp3",
    "IT'S PLAY TIME FOR PUPPY.mp3",
    "AW THE PUPPY SEEMS TO BE HUNGRY.mp3",
};

}  // namespace

void PlayArea::playIntroVoice(int phase) {
    // Phases count from 1 and the table from 0, so phase 3 speaks kIntroVoice[2]. A line that has
    // been played is not repeated while its flag stands.
    if (phase < 1 || phase > 5 || introVoicePlayed[phase - 1]) return;
    introVoicePlayed[phase - 1] = true;
    // The id is shared with the praise lines, so this silences whichever of the two spoke last.
    ww::audio::stopEffect(introVoiceId);
    introVoiceId = ww::audio::playEffect(kIntroVoice[phase - 1]);
}

void PlayArea::showPhaseRoot(int n) {
    if (ww::Layer* root = activity(n).root()) root->setScale(POSXY());
}

void PlayArea::callPhase() {
    const float posXY = POSXY();
    unscheduleUpdate();
    // Goes before the highlight below, because the relayout puts every side button back to plain
    // posXY and would undo the 1.2 scale.
    if (isIphone5) wideRelayout();

    touchLogCounter = 1;
    touchOnOff();
    if (Setting) Setting->ShowSettingPanel();
    setThinkPopupPosition();

    // Guards the array index and the activity lookup: with any other number the roots stay hidden
    // and no activity is entered.
    const bool known = whichPhase >= 1 && whichPhase <= 5;
    if (known) sidePanelButtons[whichPhase]->setScale(posXY * 1.2f);
    ww::log("Phase No : %d", whichPhase);

    ww::audio::stopAllEffects();
    // The press pulse lasts 2 x 0.25 s, the very delay before this call, so it may still be
    // running and could overwrite the scale just set.
    for (int i = 1; i <= 5; ++i) sidePanelButtons[i]->stopAllActions();

    // The root of the phase about to open is hidden too; showPhaseRoot is what brings a root back
    // to size. An activity may have no root yet.
    for (auto& a : activities_)
        if (ww::Layer* root = a->root()) root->setScale(0);

    thinkPopup->setScale(0);
    thinkPopup->setOpacity(255);
    // Only a wish that belongs to the new phase gets its bubble back; otherwise the bubble stays
    // at scale 0, where it takes no taps.
    showPopup();

    // All five leave, even the one to be entered, so enter always starts after a leave.
    for (auto& a : activities_) a->leave();
    // The praise line was cut off with the other effects; left set, the flag would block new
    // praise until its timer ran out.
    isAppreciationPlaying = false;
    demoClass::setMultiTouchOn(false);

    if (known) {
        // The highlight follows the phase shown, however it was reached.
        highlightPhaseButton(whichPhase);
        activity(whichPhase).enter();
    }

    // Only a tap on a side button sets this flag. It is cleared here so that a later switch by the
    // bubble gets no curtain.
    if (showLoadingNext) {
        showLoadingNext = false;
        Loading_Action();
    } else {
        revealPhase();
    }
}

void PlayArea::highlightPhaseButton(int current) {
    for (int i = 1; i <= 5; ++i) {
        sidePanelButtons[i]->setOpacity(i == current ? 255 : 150);
        sidePanelButtons[i]->setTexture(sidePanelFile(i, i == current));
    }
}

void PlayArea::revealPhase() {
    if (whichPhase >= 1 && whichPhase <= 5) activity(whichPhase).reveal();
}

void PlayArea::wideRelayout() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    // The panel's own 0.8 width is kept: at full width its gear would sit off the left edge.
    if (Setting) {
        Setting->setPosition(settingPanelHome);
        Setting->setScale(settingPanelHomeScale.x, settingPanelHomeScale.y);
    }
    setLayoutScale(posX * 0.8f, posY * 1.05f);
    if (progressFrame) progressFrame->setScale(posXY);
    // Starts at 0 to include the button that stands for no phase; buttons 1 to 5 then share one
    // column at x 1054.
    for (int d = 0; d <= 5; ++d) {
        ww::Sprite* s = sidePanelButtons[d];
        s->setScale(posXY);
        s->setPosition(sidePanelPosition(d).x * posX, sidePanelPosition(d).y * posY);
        if (d >= 1) s->setPositionX(1054 * posX);
    }
    if (sidePanelBackground) {
        sidePanelBackground->setScale(posX, posY);
        sidePanelBackground->setPosition(1054 * posX, 461 * posY);
    }
}

void PlayArea::Loading_Action() {
    const float posX = POSX(), posY = POSY();
    const ww::Size win = ww::Director::get().getWinSize();
    const ww::Vec2 centre(win.width / 2, win.height / 2);
    showFullAdd();
    if (Setting) Setting->HideSettingPanel();

    const char* bgFile = isIphone5 ? "loading_bg-iphone.png" : "loading_bg-ipad.png";
    // Created without a callback, so a tap on the picture itself does nothing.
    loadingBackground = ww::MenuItemImage::create(bgFile, bgFile);
    if (isIphone5) loadingBackground->setScale(posX * 2.25f, posY * 2.4f);
    loadingBackground->setTag(kLoadingBackgroundTag);
    loadingBackground->setOpacity(240);
    loadingBackgroundMenu = ww::Menu::create(loadingBackground);
    loadingBackgroundMenu->setPosition(centre);
    // Depth 501 covers the meter at 500 but not the wish bubble at 1010, which is why the bubble
    // is hidden separately.
    addChild(loadingBackgroundMenu, 501);

    thinkPopup->setVisible(false);

    loadingClose = ww::MenuItemImage::create("loading_close.png", "loading_close.png",
                                             [this](ww::MenuItem* item) { MenuAction(item); });
    // MenuAction recognises the button by this number, written there as 29, so the two must change
    // together.
    loadingClose->setTag(kLoadingCloseTag);
    loadingClose->setScale(0.78f, 1.0f);
    loadingClose->setPosition(210, 220);
    loadingCloseMenu = ww::Menu::create(loadingClose);
    loadingCloseMenu->setPosition(centre);
    // The background's menu covers the whole screen and would claim the button's taps if it came
    // first, so the button's menu is asked ahead of it.
    loadingCloseMenu->setTouchPriority(ww::kMenuHandlerPriority - 1);
    addChild(loadingCloseMenu, 501);

    char name[48];
    // Phase 3 with puppy 2 gives Phase_3_character_2.png.
    std::snprintf(name, sizeof name, "Phase_%d_character_%d.png", whichPhase, characterSelected);
    loadingPuppy = ww::Sprite::create(name);
    if (!isIphone5) {
        loadingPuppy->setPosition(win.width / 2, win.height / 2);
        loadingPuppy->setScale(0.8f, 1.0f);
    } else {
        loadingPuppy->setPosition(280, 150);
        loadingPuppy->setScale(0.5f, 0.5f);
        if (whichPhase >= 1 && whichPhase <= 5) {
            const Activity& a = activity(whichPhase);
            // The picture is a child of the background and inherits its stretch: a y scale of 0.5
            // under 2.4 * posY shows as 1.2 * posY.
            loadingPuppy->setScale(a.curtainPictureScaleXWide(), 0.5f);
            loadingClose->setScale(a.curtainCloseScaleXWide(), 1.0f);
        }
    }
    loadingBackground->addChild(loadingPuppy, 50);
}

void PlayArea::closeLoading() {
    if (Setting) Setting->ShowSettingPanel();
    // The activity hears that the curtain is gone before it is revealed.
    if (whichPhase >= 1 && whichPhase <= 5) activity(whichPhase).curtainClosed();
    revealPhase();
    if (Setting) Setting->ShowSettingPanel();
    thinkPopup->setVisible(true);
    showPopup();

    // The first wish is drawn 6 s after the first curtain closes; later curtains must not restart
    // that.
    if (!firstWishScheduled) {
        firstWishScheduled = true;
        scheduleOnce(&PlayArea::setThinkPopup, 6.0f);
    }

    if (loadingPuppy) loadingPuppy->setVisible(false);
    // We are inside the close menu's touch handling: keep the nodes alive to the end of the frame.
    for (ww::Node* n : {static_cast<ww::Node*>(loadingCloseMenu), static_cast<ww::Node*>(loadingBackgroundMenu),
                        static_cast<ww::Node*>(loadingPuppy), static_cast<ww::Node*>(loadingBackground)}) {
        if (!n) continue;
        n->retain();
        n->autorelease();
        n->removeFromParent();
    }
    // The pointers are cleared so a second call finds nothing to remove. The close button needs no
    // removal of its own, since it goes with its menu.
    loadingPuppy = nullptr;
    loadingBackground = nullptr;
    loadingBackgroundMenu = nullptr;
    loadingClose = nullptr;
    loadingCloseMenu = nullptr;

    ww::audio::playEffect("Other button.mp3");
}
