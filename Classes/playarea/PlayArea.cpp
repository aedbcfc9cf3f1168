// Creation and layout of the play area frame: side panel, meter, wish bubble, settings panel,
// particle helper and the five phase views, then the first phase behind the loading curtain.
#include "Classes/playarea/PlayArea.h"

#include <cstdio>

#include "Classes/Globals.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/ViewScale.h"
#include "Classes/demoClass.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

// Index 0 is the background's spot, shared by the invisible carrier; an index outside 0..5 gives
// the origin instead of reading past the table.
ww::Vec2 PlayArea::sidePanelPosition(int d) {
    static constexpr ww::Vec2 kTablet[6] = {{934, 461}, {933, 652}, {935, 565}, {931, 473}, {934, 382}, {934, 286}};
    return (d >= 0 && d <= 5) ? kTablet[d] : ww::Vec2();
}

std::string PlayArea::sidePanelFile(int d, bool highlighted) {
    char name[40];
    std::snprintf(name, sizeof name, highlighted ? "Side_panel_%d1.png" : "Side_panel_%d.png", d);
    return name;
}

// The horizontal scale alone decides, since phases hide at scale 0; a root not built yet counts as
// hidden.
bool isPhaseShown(const ww::Node* root) { return root && root->getScaleX() > 0; }

// When the play area cannot be created, the scene comes back empty.
ww::Scene* PlayArea::scene() {
    ww::Scene* s = ww::Scene::create();
    if (PlayArea* layer = create()) s->addChild(layer);
    return s;
}

PlayArea* PlayArea::create() { return ww::makeAutoreleased<PlayArea>(); }

bool PlayArea::init() {
    if (!Layer::init()) return false;
    const float posX = POSX(), posY = POSY(), posXY = POSXY();

    setKeypadEnabled(false);
    isMainScreen = false;
    isLevelScreenOpen = false;
    scheduleOnce(&PlayArea::keyPadEnable, 2.0f);

    // Must exist before ScaleMyView_Init: without a carrier the host's request is ignored and
    // applyLayoutScale falls back to a factor of 1.
    viewScaleCarrier = ww::Node::create();
    addChild(viewScaleCarrier);
    ScaleMyView_Init();
    schedule(&PlayArea::ScaleMyView, 0);

    demoClass::VYXPromotion_ShowHomeScreenPopup(false);
    demoClass::VYXPromotion_HideMoreButton();

    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    fullAdCounter = 0;

    // Only the settings panel's share capture ever shows it.
    bottomPanel = ww::Sprite::create("Bottom_panelNW.png");
    bottomPanel->setScale(posXY * 1.25f, posY);
    bottomPanel->setPosition(1650 * posX, 89 * posX);
    bottomPanel->setVisible(false);
    addChild(bottomPanel, 100000000);

    sidePanelBackground = ww::Sprite::create("Side_panel_0.png");
    sidePanelBackground->setScale(posX, posY);
    sidePanelBackground->setPosition((isIphone5 ? 934 + 120 : 934) * posX, 461 * posY);
    addChild(sidePanelBackground, 500);

    // Keeps the layout scale set so far, still 1 by 1 here, then squeezes the width to 0.8 of
    // POSXY. Going through setLayoutScale keeps the host's view scale multiplied in.
    if (isIphone5) {
        wideScreenScaleX = layoutScale.x;
        wideScreenScaleY = layoutScale.y;
        setLayoutScale(posXY * 0.8f, layoutScale.y);
    }

    particleObjPlyArea = ParticleSetup::create();
    if (particleObjPlyArea) addChild(particleObjPlyArea, 10000000);

    Setting = SettingPanel::create();
    if (Setting) {
        addChild(Setting, 1000);
        settingPanelHome = Setting->getPosition();
        settingPanelHomeScale = {Setting->getScaleX(), Setting->getScaleY()};
    }

    createSidePanel();
    createProgressMeter();

    thinkPopup = ww::Sprite::create("Think_Popup.png");
    thinkPopup->setScale(0);
    addChild(thinkPopup, kWishBubbleZ);

    dimPanel = ww::Sprite::create("Panel_trasparent.png");
    dimPanel->setVisible(false);
    dimPanel->setColor(ww::colors::Black);
    dimPanel->setOpacity(220);
    // On the wide class the 120 is added unscaled, unlike the side panel's.
    dimPanel->setPosition(isIphone5 ? ww::Vec2(931 * posX + 120, 463 * posY) : ww::Vec2(931 * posX, 463 * posY));
    addChild(dimPanel, 1000);

    lastPhase = whichPhase;
    for (int i = 1; i <= 5; ++i) sidePanelButtons[i]->setScale(posXY);
    highlightPhaseButton(whichPhase);

    thinkPopupNo = 100;
    setThinkPopupPosition();
    // Has to be set before callPhase below, or the first phase would appear without its curtain.
    showLoadingNext = true;

    // The activities must exist before they are built, and built before callPhase, which shows one
    // of their roots.
    createActivities();
    for (int n : kBuildOrder) activity(n).build();

    callPhase();

    // Comes after the builds because the sad timers sit on the activities' roots, which are null
    // until then.
    scheduleSadExpressions(25.0f);
    schedule(&PlayArea::reduceProgress, 7.0f);
    return true;
}

void PlayArea::createSidePanel() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    for (int d = 0; d <= 5; ++d) {
        ww::Sprite* s = ww::Sprite::create(sidePanelFile(d, false));
        s->setScale(posXY);
        s->setPosition(sidePanelPosition(d).x * posX, sidePanelPosition(d).y * posY);
        addChild(s, 500);
        sidePanelButtons[d] = s;
    }
    // The tablet columns wander between 931 and 935; here all six sprites take button 5's x plus
    // 120, so 934 + 120 = 1054 times posX, in line with the background.
    if (isIphone5) {
        const float x = sidePanelButtons[5]->getPosition().x + 120 * posX;
        for (ww::Sprite* s : sidePanelButtons) s->setPositionX(x);
    }
    sidePanelButtons[0]->setVisible(false);
}

namespace {
// Climbs the parent links from n; n itself counts as inside, and a null n gives false.
bool isInside(const ww::Node* n, const ww::Node* root) {
    for (; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
}  // namespace

// A global that already points into another play area, such as one created before this one is
// destroyed, fails the test and is left alone.
PlayArea::~PlayArea() {
    // The globals point into this scene's tree; nothing may follow them once it is gone.
    if (isInside(Setting, this)) Setting = nullptr;
    if (isInside(particleObjPlyArea, this)) particleObjPlyArea = nullptr;
    if (isInside(characterDog, this)) characterDog = nullptr;
}

// The host's view scale animates the carrier; the frame's own scale (the wide-class relayouts)
// stays with the frame, and the two are multiplied, so neither undoes the other.
void PlayArea::ScaleMyView_Init() {
    ::ScaleMyView_Init(viewScaleCarrier);
    // The carrier draws nothing itself, so the frame needs the same top-middle anchor to shrink
    // towards its top edge.
    setAnchorPoint({0.5f, 1.0f});
    applyLayoutScale();
}

void PlayArea::ScaleMyView(float) {
    ::ScaleMyView(viewScaleCarrier);
    // Repeated every frame because the carrier's scale changes while its 0.5 s animation runs.
    applyLayoutScale();
}

// Change the frame's scale here, not with setScale: the next frame's applyLayoutScale would
// overwrite a direct change.
void PlayArea::setLayoutScale(float sx, float sy) {
    layoutScale = {sx, sy};
    applyLayoutScale();
}

void PlayArea::applyLayoutScale() {
    const float vx = viewScaleCarrier ? viewScaleCarrier->getScaleX() : 1.0f;
    const float vy = viewScaleCarrier ? viewScaleCarrier->getScaleY() : 1.0f;
    setScale(layoutScale.x * vx, layoutScale.y * vy);
}

void PlayArea::keyPadEnable() { setKeypadEnabled(true); }

void PlayArea::touchOnOff() {
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
}

void PlayArea::showFullAdd() { demoClass::ShowFullScreenAd(); }

void PlayArea::showFullAdd1() { demoClass::ShowFullScreenAd(); }
