// Feeding: its part of the play area, behind the frame's activity interface.
#pragma once

#include "Classes/playarea/Activity.h"
#include "Classes/playarea/PlayArea.h"

class FoodActivity final : public Activity {
public:
    explicit FoodActivity(PlayArea& area) : area_(area) {}
    ww::Layer* root() const override { return area_.eatingLayer; }
    void build() override { area_.createEatingView(); }
    void enter() override { area_.P5_enterPhase(); }
    void reveal() override { area_.P5_CallScrollView(); }
    bool touchesBegan(const Touches& ts) override { return area_.P5_touchesBegan(ts); }
    void wake() override { area_.P5_wake(); }
    void sadExpression() override { area_.P5_sadExpression(); }
    ww::Node* wishButton(int wish) override { return area_.P5_wishButton(wish); }
    void wishWithdrawn() override { area_.P5_stopItemActions(); }
    bool turnsSad() const override { return true; }

private:
    PlayArea& area_;
};
