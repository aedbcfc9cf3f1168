// Feeding: the kitchen table with the puppy, the dish and its canvas, and the panel of twelve foods.
// The view is in FoodActivity.cpp, feeding itself in FoodActivityFeeding.cpp.
#pragma once
#include "Classes/playarea/Activity.h"
#include "Classes/playarea/food/FoodState.h"
#include "engine/base/Types.h"

class PlayAreaServices;

class FoodActivity final : public Activity {
public:
    explicit FoodActivity(PlayAreaServices& frame) : frame_(frame) {}

    ww::Layer* root() const override { return root_; }
    void build() override;
    void enter() override;
    // Places the food panel and slides it in, the wished food pulsing.
    void reveal() override { P5_CallScrollView(); }
    // A bite at the touch, the spots it reaches, and the chewing when it lands on the food.
    bool touchesBegan(const Touches& ts) override;
    void wake() override;
    bool turnsSad() const override { return true; }
    void sadExpression() override;
    ww::Node* wishButton(int wish) override;
    void wishWithdrawn() override;

private:
    friend struct FoodActivityTestSeam;

    // The twelve food buttons, their touch-down menu and the scroll view holding it.
    void p5_CreateAllScrollViews();
    void P5_CallScrollView();
    // A food button: the food goes on the dish.
    void P5_ScrollAction(ww::MenuItem* item);
    // Draws the food into the plate canvas; runs the frame after a pick.
    void p5_ForEat();
    // One tick of the eating puppy's idle schedule, every 0.2 s.
    void p5_idelRandom();
    void p5_ideldown();
    void p5_EatingVocal();
    void p5_forlidelreset();
    void dogDownAnimation();
    // Erases one bite shape, picked at random, from the plate canvas at `at` (the eating layer's units).
    void p5_biteCanvas(ww::Vec2 at);

    PlayAreaServices& frame_;
    ww::Layer* root_ = nullptr;
    FoodState food;
};
