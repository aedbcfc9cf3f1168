// The photo studio: its part of the play area, behind the frame's activity interface.
#pragma once

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayArea.h"

class PhotoActivity final : public Activity {
public:
    explicit PhotoActivity(PlayArea& area) : area_(area) {}
    ww::Layer* root() const override { return area_.photographLayer; }
    void build() override { area_.createPhotographView(); }
    void enter() override { area_.P3_enterPhase(); }
    void leave() override { area_.P3_leavePhase(); }
    bool touchesBegan(const Touches& ts) override { return area_.P3_touchesBegan(ts); }
    bool backKey() override { return area_.P3_backKey(); }
    bool menuAction(ww::MenuItem* item) override { return area_.P3_MenuAction(item); }
    void wake() override { area_.P3_wake(); }
    void sadExpression() override { area_.P3_sadExpression(); }
    ww::Node* wishButton(int wish) override { return area_.P3_wishButton(wish); }
    void wishWithdrawn() override { area_.P3_stopItemActions(); }
    bool wishTaken(int wish) override { return area_.P3_wishTaken(wish); }
    bool turnsSad() const override { return true; }

private:
    PlayArea& area_;
};
