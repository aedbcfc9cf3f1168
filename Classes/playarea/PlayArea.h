// The one gameplay scene: the frame shared by all five activities (side panel, progress meter, wish
// bubble, loading curtain, moods, touch routing), which holds the five activities and calls them
// only through the Activity interface. The frame is in playarea/PlayArea*.cpp by seam, each
// activity in its own folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace ww {
class Menu;
class MenuItem;
class MenuItemImage;
class ProgressTimer;
class Sprite;
}  // namespace ww

class PlayArea : public ww::Layer, public PlayAreaServices {
public:
    using Touches = std::vector<ww::Touch*>;

    // Activities 1..5: dressing up, bath, photo studio, toy room, feeding.
    Activity& activity(int n) { return *activities_[n - 1]; }
    // The order in which the views are built, and the one touches follow.
    static const int kBuildOrder[5];
    static const int kTouchOrder[5];

    // A new scene holding a new play area.
    static ww::Scene* scene();
    static PlayArea* create();
    ~PlayArea() override;
    bool init() override;
    const char* typeName() const override { return "PlayArea"; }
    // The wish bubble's scale at the top of its pulse, times POSXY.
    static constexpr float kWishBubbleLargest = 0.75f;

    // --- frame: view scale, back key, menus (PlayArea.cpp, PlayAreaTouches.cpp) -----------------
    void ScaleMyView_Init();
    void ScaleMyView(float dt);
    // The frame's own scale (the wide-class relayouts set it); the view-scale factor rides on top.
    void setLayoutScale(float sx, float sy);
    // Turns back-key delivery on; scheduled 2 s after creation.
    void keyPadEnable();
    // Shared callback of the play area's image menu items, by tag.
    void MenuAction(ww::MenuItem* item);
    // Turns touch delivery on again (all touches).
    void touchOnOff();
    const std::vector<ww::RefPtr<ww::Touch>>& gettouches() const { return touchList; }
    void settouches(std::vector<ww::RefPtr<ww::Touch>> list) { touchList = std::move(list); }

    void onTouchesBegan(const Touches& ts) override;
    void onTouchesMoved(const Touches& ts) override;
    void onTouchesEnded(const Touches& ts) override;
    void onTouchesCancelled(const Touches& ts) override;
    void onBackKey() override;
    void update(float dt) override;

    // --- what the activities may ask of the frame (PlayAreaActivities.cpp) ----------------------
    void addToFrame(ww::Node* node, int z) override;
    ww::Node* frameNode() override { return this; }
    bool wideClass() const override;
    void drawUnscaled(ww::RenderTexture* rt) override;
    void showWishBubble(bool shown) override;
    ww::Rect windowInFrame() const override;
    std::vector<ww::Rect> frameOverlays() const override;
    ww::Vec2 frameToWorld(ww::Vec2 p) const override { return convertToWorldSpace(p); }
    ww::SkeletonAnimation* bathPuppy() const override;
    void setBathPuppy(ww::SkeletonAnimation* puppy) override;
    int puppy() const override;
    int activityShown() const override;
    void wishBubbleOpaque() override;
    void praise() override { randomAppretiation(); }
    bool praisePlaying() const override { return isAppreciationPlaying; }
    void holdPraise(float seconds) override;
    void touchesBackIn(float seconds) override;
    void runFrameUpdate(bool on) override;
    ww::Vec2 touchAt() const override { return touchPoint; }
    std::vector<ww::RefPtr<ww::Touch>>& fingers() override { return touchList; }
    void fillMeterIn(float after) override;
    int currentWish() const override { return thinkPopupNo; }
    bool puppyBusy() const override { return puppyBusy_; }
    void setPuppyBusy(bool busy) override { puppyBusy_ = busy; }
    ParticleSetup* particles() const override;
    SettingPanel* settingPanel() const override;

    // --- phase switching and loading curtain (PlayAreaPhases.cpp) -----------------------------
    // Shows the phase `whichPhase`, behind the curtain when showLoadingNext is set.
    void callPhase();
    void Loading_Action();
    void showFullAdd();
    void showFullAdd1();
    // Plays the intro line of phase 1..5 once per visit.
    void playIntroVoice(int phase) override;
    // Root layer of phase 1..5 at scale POSXY.
    void showPhaseRoot(int phase);

    // --- wish bubble (PlayAreaWish.cpp; the numbers in Wishes.h) -------------------------------
    int generateThinkPopupNo();
    void setThinkPopup();
    void setThinkPopupPosition();
    void showPopup();
    void reSetPopup();
    // The steps a phase runs when the wished thing was done.
    void fulfilWish() override;
    // True when wish n (1..80) belongs to phase 1..5.
    static bool wishBelongsToPhase(int wish, int phase);

    // --- moods, idles and praise (PlayAreaMoods.cpp) ------------------------------------------
    void randomAppretiation();
    void appreciationStop();
    void setHeartParticle();

    // --- progress meter (PlayAreaProgress.cpp) ------------------------------------------------
    // One fill step: the large one when isWishFill is set, else the ordinary one.
    void fillProgress();
    // Moves the meter by `amount` points (negative drains) over `seconds`, from the value reached.
    void changeProgress(float amount, float seconds);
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
    // Carries the host's view-scale animation, apart from the frame's own scale and actions.
    ww::Node* viewScaleCarrier = nullptr;

    // Phase root layers: shown at scale POSXY, hidden at scale 0.

    // --- frame state --------------------------------------------------------------------------
    int thinkPopupNo = 100;  // 1..80, 100 = no wish
    int lastPhase = 0;
    bool showLoadingNext = false;
    bool introVoicePlayed[5] = {};
    unsigned introVoiceId = 0;
    float wideScreenScaleX = 0, wideScreenScaleY = 0;
    ww::Vec2 layoutScale{1, 1};
    ww::Vec2 settingPanelHome;
    ww::Vec2 settingPanelHomeScale{1, 1};
    std::vector<ww::RefPtr<ww::Touch>> touchList;
    ww::Vec2 touchPoint;
    int touchLogCounter = 0;
    int fullAdCounter = 0;
    bool fullAdRepeat = false;
    bool isAppreciationPlaying = false;
    bool isWishFill = false;
    bool firstWishScheduled = false;


protected:
    // Activity n (1..5) as the frame makes it at creation; tests may wrap it.
    virtual std::unique_ptr<Activity> makeActivity(int n);

private:
    // Design position of side-panel sprite 0..5 on the tablet layout.
    static ww::Vec2 sidePanelPosition(int d);
    // "Side_panel_%d.png", or the highlighted "Side_panel_%d1.png".
    static std::string sidePanelFile(int d, bool highlighted);
    // Frame parts of creation, in PlayArea.cpp.
    void createSidePanel();
    void createProgressMeter();
    // The frame's scale with the view-scale factor applied.
    void applyLayoutScale();
    // The wide-class relayout done at every switch.
    void wideRelayout();
    void revealPhase();
    void closeLoading();
    // Highlights button `phase`, bounces it and schedules the switch 0.5 s later.
    void selectPhaseButton(int phase);
    // Pictures and opacities of the five buttons, with `phase` highlighted.
    void highlightPhaseButton(int phase);
    void pulseWishButton();
    // The bubble's part of a touch began; true when it took the tap.
    bool tapThinkPopup();
    void setTouchPoint(const Touches& ts);
    // The frame's steps for touches that lifted or were lost, around the activity's `step`.
    void endTouches(const Touches& ts, void (Activity::*step)(const Touches&));

    // Makes the five activities (PlayAreaActivities.cpp).
    void createActivities();
    // The puppies of the activities that turn sad do so `after` s from now, and every 25 s on.
    void scheduleSadExpressions(float after);

    std::unique_ptr<Activity> activities_[5];
    bool puppyBusy_ = false;
};

// True when a phase root layer is shown (its scale above 0).
bool isPhaseShown(const ww::Node* root);
