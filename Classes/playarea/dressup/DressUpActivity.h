// Dressing up: the puppy built from its parts, the wardrobe of five categories and the worn
// clothes; the hat and the glasses follow one finger and turn and grow with two. The view is in
// DressUpActivity.cpp, the wardrobe in DressUpActivityWardrobe.cpp, the gestures in
// DressUpActivityGestures.cpp.
#pragma once
#include "Classes/playarea/Activity.h"
#include "Classes/playarea/dressup/DressUpState.h"
#include "engine/base/Types.h"

namespace ww {
class Sprite;
}
class PlayAreaServices;
namespace wardrobe {
struct Category;
}

class DressUpActivity final : public Activity {
public:
    explicit DressUpActivity(PlayAreaServices& frame) : frame_(frame) {}

    ww::Layer* root() const override { return root_; }
    // Backdrop, puppy, wardrobe, worn clothes, then the panels.
    void build() override;
    void enter() override;
    void leave() override;
    void reveal() override;
    void curtainClosed() override;
    // True when the hat or glasses took the touch, which ends its handling.
    bool touchesBegan(const Touches& ts) override;
    void touchesMoved(const Touches& ts) override;
    void touchesEnded(const Touches& ts) override;
    void touchesCancelled(const Touches& ts) override;
    ww::Node* wishButton(int wish) override;
    void wishWithdrawn() override;
    void wishTapped(int wish) override;
    bool wishTaken(int wish) override;
    CompleteScreen::Outfit worn() const override;

    // One finger's step (dx, dy) applied to the hat or glasses at `at`, held at the box around
    // the puppy's head (play area units); the hat and the glasses are held differently.
    static ww::Vec2 P1_dragInBox(ww::Vec2 at, ww::Vec2 step, int gestureTarget);

private:
    friend struct DressUpActivityTestSeam;

    // Builds the puppy picked from its parts and starts their motions.
    void P1_setCharacter();
    // Items, menus and the five panels.
    void P1_CreateAllScrollViews();
    // Shows the panel of dress.wardrobeCategory and slides its items in.
    void P1_CallScrollViews();
    // Puts the tapped item on, or takes it off when it was the one put on last.
    void P1_ScrollAction(ww::MenuItem* item);
    // Where the panel of category c sits in the phase layer when it opens.
    ww::Vec2 P1_panelPlace(const wardrobe::Category& c) const;
    void P1_setScrollViewTouchON();
    void P1_setScrollViewTouchOFF();
    void P1_setScrollTouchON();
    void P1_setScrollTouchOFF();
    // The worn sprite of a category (DressUpState::Category), null for none.
    ww::Sprite* P1_wornSprite(int category) const;

    // Where a held hat or glasses stood before a step of the fingers.
    struct Pose {
        ww::Vec2 at;
        float rotation, scaleX, scaleY;
    };
    // Moves a worn item back inside the window where its box sticks out.
    void P1_keepOnScreen(ww::Sprite* item) const;
    // A step of the fingers may take a worn item out of those places but never further in: it
    // is carried back inside the window, slides along the meter or the bubble, or stays as it was.
    void P1_keepClear(ww::Sprite* item, const Pose& before) const;

    PlayAreaServices& frame_;
    ww::Layer* root_ = nullptr;
    DressUpState dress;
};
