// The toy room: its part of the play area, behind the frame's activity interface.
#pragma once

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayArea.h"

class ToysActivity final : public Activity {
public:
    explicit ToysActivity(PlayArea& area) : area_(area) {}
    ww::Layer* root() const override { return area_.playingLayer; }
    void build() override { area_.createPlayingView(); }
    void enter() override { area_.P4_enterPhase(); }
    void leave() override { area_.P4_leavePhase(); }
    void reveal() override { area_.P4_revealPhase(); }
    bool touchesBegan(const Touches& ts) override { return area_.P4_touchesBegan(ts); }
    void touchesMoved(const Touches& ts) override { area_.P4_touchesMoved(ts); }
    void touchesEnded(const Touches& ts) override { area_.P4_touchesEnded(ts); }
    void touchesCancelled(const Touches& ts) override { area_.P4_touchesEnded(ts); }
    void update(float dt) override { area_.P4_update(dt); }
    void sadExpression() override { area_.sadExpression(); }
    ww::Node* wishButton(int wish) override { return area_.P4_wishButton(wish); }
    void wishWithdrawn() override { area_.P4_stopItemActions(); }
    bool turnsSad() const override { return true; }

private:
    PlayArea& area_;
};
