// The one gameplay scene: the frame shared by all five phases (side panel, progress meter, wish
// bubble, loading curtain, moods, touch routing) and the phases' members, grouped per phase.
// The frame is in PlayArea*.cpp by seam; each phase lives in its own PlayArea<Phase>.cpp.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace ww {
class Menu;
class MenuItem;
class MenuItemImage;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
}  // namespace ww

class PlayArea : public ww::Layer {
public:
    // A new scene holding a new play area.
    static ww::Scene* scene();
    static PlayArea* create();
    bool init() override;
    const char* typeName() const override { return "PlayArea"; }

    // --- frame: view scale, back key, menus (PlayArea.cpp, PlayAreaTouches.cpp) -----------------
    void ScaleMyView_Init();
    void ScaleMyView(float dt);
    // Turns back-key delivery on; scheduled 2 s after creation.
    void keyPadEnable();
    // Shared callback of the play area's image menu items, by tag.
    void MenuAction(ww::MenuItem* item);
    // Turns touch delivery on again (all touches).
    void touchOnOff();
    const std::vector<ww::RefPtr<ww::Touch>>& gettouches() const { return touchList; }
    void settouches(std::vector<ww::RefPtr<ww::Touch>> list) { touchList = std::move(list); }

    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;
    void onTouchesCancelled(const std::vector<ww::Touch*>& ts) override;
    void onBackKey() override;
    // The ball physics of the toy room; runs only between a DestroyBody and the next phase switch.
    void update(float dt) override;

    // --- phase switching and loading curtain (PlayAreaPhases.cpp) -----------------------------
    // Shows the phase `whichPhase`, behind the curtain when showLoadingNext is set.
    void callPhase();
    void Loading_Action();
    void showFullAdd();
    void showFullAdd1();
    // Plays the intro line of phase 1..5 once per visit.
    void playIntroVoice(int phase);

    // --- wish bubble (PlayAreaWish.cpp) -------------------------------------------------------
    // A random wish 1..80.
    int generateThinkPopupNo();
    void setThinkPopup();
    void setThinkPopupPosition();
    void showPopup();
    void reSetPopup();
    // The steps a phase runs when the wished thing was done.
    void fulfilWish();
    // True when wish n (1..80) belongs to phase 1..5.
    static bool wishBelongsToPhase(int wish, int phase);

    // --- moods, idles and praise (PlayAreaMoods.cpp) ------------------------------------------
    void sadExpression();
    void P3_sadExpression();
    void P5_sadExpression();
    void charHappyExp();
    void RandomAnimation();
    void Idel_Animation();
    void Action_Animation();
    void idelRandom();
    void idelhappy();
    void idlelookdown();
    void randomAppretiation();
    void appreciationStop();
    void setHeartParticle();

    // --- progress meter (PlayAreaProgress.cpp) ------------------------------------------------
    void fillProgress();
    void reduceProgress();
    void checkIsProgressFull();
    // The meter's value, 0..100.
    float progressValue() const;

    // --- frame nodes --------------------------------------------------------------------------
    ww::Sprite* sidePanelBackground = nullptr;
    // [0] is an invisible action carrier; [1..5] are the buttons of phases 1..5.
    ww::Sprite* sidePanelButtons[6] = {};
    ww::Sprite* bottomPanel = nullptr;
    ww::Sprite* dimPanel = nullptr;
    ww::Sprite* progressFrame = nullptr;
    ww::ProgressTimer* progressBar = nullptr;
    ww::Sprite* wishToken = nullptr;
    ww::Sprite* thinkPopup = nullptr;
    ww::MenuItemImage* loadingBackground = nullptr;
    ww::Menu* loadingBackgroundMenu = nullptr;
    ww::MenuItemImage* loadingClose = nullptr;
    ww::Menu* loadingCloseMenu = nullptr;
    ww::Sprite* loadingPuppy = nullptr;

    // Phase root layers: shown at scale POSXY, hidden at scale 0.
    ww::Layer* dressupLayer = nullptr;
    ww::Layer* bathLayer = nullptr;
    ww::Layer* photographLayer = nullptr;
    ww::Layer* playingLayer = nullptr;
    ww::Layer* eatingLayer = nullptr;

    // --- frame state --------------------------------------------------------------------------
    int thinkPopupNo = 100;  // 1..80, 100 = no wish
    int lastPhase = 0;
    bool showLoadingNext = false;
    bool introVoicePlayed[5] = {};
    unsigned introVoiceId = 0;
    float wideScreenScaleX = 0, wideScreenScaleY = 0;
    ww::Vec2 settingPanelHome;
    ww::Vec2 settingPanelHomeScale{1, 1};
    std::vector<ww::RefPtr<ww::Touch>> touchList;
    ww::Vec2 touchPoint;
    int touchLogCounter = 0;
    int fullAdCounter = 0;
    bool fullAdRepeat = false;
    bool isAppreciationPlaying = false;
    bool isWishFill = false;
    bool isPopupOpen = false;
    bool firstWishScheduled = false;

    // --- moods state --------------------------------------------------------------------------
    int photoIdleStep = 0;
    int photoActionStep = 0;
    bool photoPuppySad = false;
    int bathIdleCounter = 0;
    bool idleGate = false;

    // Each phase's touch steps are virtual: the router's seam, which tests can watch.

    // === phase 1: dress-up (PlayAreaDressUp.cpp) ==============================================
    void createDressupView();
    void P1_callPhase();
    void P1_revealPhase();
    void P1_setScrollViewTouchOFF();
    void P1_CallScrollViews();
    // True when the hat or glasses took the touch, which ends its handling.
    virtual bool P1_touchesBegan(const std::vector<ww::Touch*>& ts);
    virtual void P1_touchesMoved(const std::vector<ww::Touch*>& ts);
    virtual void P1_touchesEnded(const std::vector<ww::Touch*>& ts);
    // Item button that fulfils wish 1..50, or null.
    ww::Node* P1_wishButton(int wish);
    void P1_stopItemActions();
    ww::Sprite* wornGlasses = nullptr;
    ww::Sprite* wornHat = nullptr;
    int wardrobeCategory = 0;
    int wornDressNo = 0, wornGlassesNo = 0, wornBeltNo = 0, wornHatNo = 0, wornShoesNo = 0;
    bool isGlassesWorn = false, isHatWorn = false;

    // === phase 2: bath (PlayAreaBath.cpp) =====================================================
    void createBathView();
    void P2_callPhase();
    void P2_sadExpression();
    virtual void P2_touchesBegan(const std::vector<ww::Touch*>& ts);
    virtual void P2_touchesMoved(const std::vector<ww::Touch*>& ts);
    virtual void P2_touchesEnded(const std::vector<ww::Touch*>& ts);
    ww::Sprite* waterBack = nullptr;
    ww::Sprite* waterFront = nullptr;

    // === phase 3: photograph (PlayAreaPhoto.cpp) ==============================================
    void createPhotographView();
    void P3_callPhase();
    virtual void P3_touchesBegan(const std::vector<ww::Touch*>& ts);
    // Closes the picture preview as its cancel button does, optionally without the sound.
    void P3_closePreview(bool withSound);
    // Menu items of the photograph phase (tags 15 and 20).
    void P3_MenuAction(ww::MenuItem* item);
    // Curtain button that fulfils wish 76..80, or null.
    ww::Node* P3_wishButton(int wish);
    void P3_stopItemActions();
    ww::SkeletonAnimation* photoPuppy = nullptr;
    int wishCurtain = 0;

    // === phase 4: playing (PlayAreaToys.cpp) ==================================================
    void createPlayingView();
    void P4_callPhase();
    void P4_revealPhase();
    void charAnimPlayingView();
    virtual void P4_touchesBegan(const std::vector<ww::Touch*>& ts);
    virtual void P4_touchesMoved(const std::vector<ww::Touch*>& ts);
    virtual void P4_touchesEnded(const std::vector<ww::Touch*>& ts);
    // Toy button that fulfils wish 53..63, or null.
    ww::Node* P4_wishButton(int wish);
    void P4_stopItemActions();
    ww::SkeletonAnimation* playingPuppy = nullptr;

    // === phase 5: eating (PlayAreaFood.cpp) ===================================================
    void createEatingView();
    void P5_callPhase();
    void P5_CallScrollView();
    void p5_idelRandom();
    virtual void P5_touchesBegan(const std::vector<ww::Touch*>& ts);
    // Food button that fulfils wish 64..75, or null.
    ww::Node* P5_wishButton(int wish);
    void P5_stopItemActions();
    ww::SkeletonAnimation* eatingPuppy = nullptr;

private:
    // Design position of side-panel sprite 0..5 on the tablet layout.
    static ww::Vec2 sidePanelPosition(int d);
    // "Side_panel_%d.png", or the highlighted "Side_panel_%d1.png".
    static std::string sidePanelFile(int d, bool highlighted);
    // Frame parts of creation, in PlayArea.cpp.
    void createSidePanel();
    void createProgressMeter();
    // The wide-class relayout done at every switch, and the one for entering the bath.
    void wideRelayout();
    void wideRelayoutForBath();
    void revealPhase();
    void closeLoading();
    // Highlights button `phase`, bounces it and schedules the switch 0.5 s later.
    void selectPhaseButton(int phase);
    void pulseWishButton();
    // The bubble's part of a touch began; true when it took the tap.
    bool tapThinkPopup();
    void setTouchPoint(const std::vector<ww::Touch*>& ts);
};

// True when a phase root layer is shown (its scale above 0).
bool isPhaseShown(const ww::Node* root);
