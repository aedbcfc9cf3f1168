// Dressing up: its part of the play area, behind the frame's activity interface.
#pragma once

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayArea.h"

class DressUpActivity final : public Activity {
public:
    explicit DressUpActivity(PlayArea& area) : area_(area) {}
    ww::Layer* root() const override { return area_.dressupLayer; }
    void build() override { area_.createDressupView(); }
    void enter() override { area_.P1_enterPhase(); }
    void leave() override { area_.P1_leavePhase(); }
    void reveal() override { area_.P1_revealPhase(); }
    void curtainClosed() override { area_.P1_curtainClosed(); }
    bool touchesBegan(const Touches& ts) override { return area_.P1_touchesBegan(ts); }
    void touchesMoved(const Touches& ts) override { area_.P1_touchesMoved(ts); }
    void touchesEnded(const Touches& ts) override { area_.P1_touchesEnded(ts); }
    void touchesCancelled(const Touches& ts) override { area_.P1_touchesCancelled(ts); }
    ww::Node* wishButton(int wish) override { return area_.P1_wishButton(wish); }
    void wishWithdrawn() override { area_.P1_stopItemActions(); }
    void wishTapped(int wish) override { area_.P1_wishTapped(wish); }
    bool wishTaken(int wish) override { return area_.P1_wishTaken(wish); }

private:
    PlayArea& area_;
};
