// The bath: its part of the play area, behind the frame's activity interface.
#pragma once

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayArea.h"

class BathActivity final : public Activity {
public:
    explicit BathActivity(PlayArea& area) : area_(area) {}
    ww::Layer* root() const override { return area_.bathLayer; }
    void build() override { area_.createBathView(); }
    void enter() override { area_.P2_enterPhase(); }
    void leave() override { area_.P2_leavePhase(); }
    bool touchesBegan(const Touches& ts) override { return area_.P2_touchesBegan(ts); }
    void touchesMoved(const Touches& ts) override { area_.P2_touchesMoved(ts); }
    void touchesEnded(const Touches& ts) override { area_.P2_touchesEnded(ts); }
    void touchesCancelled(const Touches& ts) override { area_.P2_touchesEnded(ts); }
    void wake() override { area_.P2_wake(); }
    void sadExpression() override { area_.P2_sadExpression(); }
    bool turnsSad() const override { return true; }
    // The tub is wide: the bath's picture is drawn narrower, and the button with it.
    float curtainPictureScaleXWide() const override { return 0.4f; }
    float curtainCloseScaleXWide() const override { return 0.8f; }

private:
    PlayArea& area_;
};
