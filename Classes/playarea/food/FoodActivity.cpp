// The feeding view: the kitchen table with the puppy, the dish and its canvas, the bite
// brush and spots, and the panel of twelve foods. Feeding itself is in FoodActivityFeeding.cpp.
#include <cstdio>
#include <vector>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MenuTouchDown.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/food/FoodActivity.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Far outside the screen: the panel waits there until it is placed again.

constexpr ww::Vec2 kBiteSpotPositions[FoodState::kBiteSpots] = {
    {344, 315}, {362, 315}, {394, 315}, {352, 290}, {377, 290}};

// Doubles as the length of the slide: P5_CallScrollView starts the content at x = -1550, one whole
// content width left of where it rests.
constexpr float kPanelContentWidth = 1550;
// The panel's x on the wide class and elsewhere.
constexpr float kPanelXWide = -70, kPanelX = 50, kPanelY = 80;
// Foods 10..12 have wide pictures, shown narrower.
constexpr int kFirstNarrowFood = 10;

}  // namespace

// Builds the view with the root at scale 0, so nothing shows until enter() scales it up. enter()
// uses the root, and picking a food uses the food sprite, hit area and particles, without a null
// check, so this has to run before either.
void FoodActivity::build() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();

    root_ = ww::Layer::create();
    root_->setScale(0);
    frame_.addToFrame(root_, 1);

    // The wide class centres its own picture and stretches it by the layout factors; elsewhere the
    // picture stands at a fixed point in its own size.
    if (frame_.wideClass()) {
        food.eatingBackdrop = ww::Sprite::create("eating_i-phone5.png");
        food.eatingBackdrop->setPosition(win.width / 2, win.height / 2);
        food.eatingBackdrop->setScale(2.25f * posX, 2.4f * posY);
    } else {
        food.eatingBackdrop = ww::Sprite::create("eating_i-pad.png");
        food.eatingBackdrop->setPosition(512, 386);
        food.eatingBackdrop->setScale(1.0f);
    }
    root_->addChild(food.eatingBackdrop, 0);

    food.eatingBottomPanel = ww::Sprite::create("bath_Bottom_panel.png");
    if (frame_.wideClass())
        food.eatingBottomPanel->setScale(1.25f * posXY, posXY);
    else
        food.eatingBottomPanel->setScale(posXY);
    food.eatingBottomPanel->setPosition(win.width / 2, 88);
    root_->addChild(food.eatingBottomPanel, 10);

    const bool first = frame_.puppy() == 1;
    food.eatingPuppy = ww::SkeletonAnimation::create(first ? "dog_1.json" : "dog_2.json",
                                                     first ? "dog_1.atlas" : "dog_2.atlas", 1.0f);
    // The puppy may be null, and the code that animates it checks for that. At z 6 it draws over
    // the dish and canvas (5) and under the bottom panel (10).
    if (food.eatingPuppy) {
        food.eatingPuppy->setToSetupPose();
        food.eatingPuppy->setTimeScale(0.6f);
        food.eatingPuppy->setScale(0.8f * posX, posY);
        food.eatingPuppy->setPosition(first ? ww::Vec2(465, 245) : ww::Vec2(400, 248));
        root_->addChild(food.eatingPuppy, 6);
    }

    // The timer is known by its name: sadExpression() cancels it and wake() restarts it under the
    // same string, so the three must match.
    every("p5_idelRandom", 0.2f, [this] { p5_idelRandom(); });

    // The panel has to exist first, since P5_CallScrollView returns at once without one.
    p5_CreateAllScrollViews();
    P5_CallScrollView();

    // The file is only a first picture; each pick sets the texture, place and width of the food
    // before showing it.
    food.foodSprite = ww::Sprite::create("use_food1.png");
    food.foodSprite->setPosition(364, 289);
    food.foodSprite->setVisible(false);
    root_->addChild(food.foodSprite, 6);

    // Scale 0 is what keeps this from answering taps, not the invisibility: the touch test looks
    // at scale and box alone. A pick raises it to 1.
    food.foodHitArea = ww::Sprite::create("use_food1.png");
    food.foodHitArea->setPosition(364, 289);
    food.foodHitArea->setScale(0);
    food.foodHitArea->setVisible(false);
    root_->addChild(food.foodHitArea, 6);

    food.eatingDish = ww::Sprite::create("eating_dish.png");
    food.eatingDish->setPosition(365, 280);
    root_->addChild(food.eatingDish, 5);

    // Added after the dish at the same z, so it draws over it.
    food.plateCanvas = ww::RenderTexture::create(int(win.width), int(win.height));
    if (food.plateCanvas) {
        food.plateCanvasHold = food.plateCanvas;
        food.plateCanvas->setPosition(win.width / 2, win.height / 2);
        root_->addChild(food.plateCanvas, 5, FoodState::kPlateCanvasTag);
    }

    // Drawn only into the canvas, where its blend cuts holes; on screen it waits off the edge.
    food.biteBrush = ww::Sprite::create("levelselect_particle_img.png");
    food.biteBrush->setScale(0.5f * posX, 0.5f * posY);
    food.biteBrush->setPosition(5454, 456645);
    food.biteBrush->setColor(ww::colors::White);
    food.biteBrush->setBlendFunc(ww::BlendFunc::erase());
    root_->addChild(food.biteBrush, -1);

    // The spots start at scale 0, so bites do not count until a pick raises them to 0.7. They are
    // never shown; only their boxes matter.
    for (int i = 0; i < FoodState::kBiteSpots; ++i) {
        ww::Sprite* spot = ww::Sprite::create("CloseSelected.png");
        spot->setScale(0);
        spot->setVisible(false);
        spot->setPosition(kBiteSpotPositions[i]);
        root_->addChild(spot, 7);
        food.biteSpots[i] = spot;
    }

    food.eatParticle = ww::ParticleSystem::create("new_eat.plist");
    food.eatParticle->setPosition(frame_.touchAt());
    // Stopped at once so that no crumbs fly before the first bite on a food restarts the system.
    food.eatParticle->stopSystem();
    root_->addChild(food.eatParticle, 20);
}

// Makes the buttons in food order, so that index, tag and picture number agree, then lays them out
// in one menu and puts that menu into the scroll view.
void FoodActivity::p5_CreateAllScrollViews() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();

    std::vector<ww::MenuItem*> items;
    for (int i = 1; i <= FoodState::kFoods; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "panel_food%d.png", i);
        ww::MenuItemImage* button =
            ww::MenuItemImage::create(name, name, [this](ww::MenuItem* item) { P5_ScrollAction(item); });
        // Food 1 gets 1001 and food 12 gets 1012; P5_ScrollAction subtracts the base again to
        // learn which food was pressed.
        button->setTag(FoodState::kFoodTagBase + i);
        button->setScale(0.75f * posXY);
        food.foodButtons[i - 1] = button;
        items.push_back(button);
    }
    // Replaces the even scale set in the loop above for foods 10..12, which sit at indexes 9..11.
    for (int i = kFirstNarrowFood; i <= FoodState::kFoods; ++i) food.foodButtons[i - 1]->setScale(0.55f * posX, 0.75f * posY);

    food.foodMenu = MenuTouchDown::createWithArray(items);
    food.foodMenu->alignItemsHorizontallyWithPadding(50);
    food.foodMenu->setPosition(775, 60);

    // The wide view is 240 units wider. As it also starts 120 further left (-70 against 50), the
    // extra is shared equally between both sides.
    const ww::Size view = frame_.wideClass() ? ww::Size{win.width + 240 - 100, 150} : ww::Size{win.width - 100, 150};
    food.foodScrollView = ww::ScrollView::create(view);
    food.foodScrollView->setPosition(frame_.wideClass() ? kPanelXWide : kPanelX, kPanelY);
    root_->addChild(food.foodScrollView, 1000);
    food.foodScrollView->setDirection(ww::ScrollView::Direction::Horizontal);
    food.foodScrollView->setContentSize({kPanelContentWidth, 100});
    food.foodScrollView->addChild(food.foodMenu);
}

// Brings the panel back from the off-screen point where enter() parks it and glides its content in
// from the left within 1.3 s. build() and reveal() both call it.
void FoodActivity::P5_CallScrollView() {
    ww::ScrollView* panel = food.foodScrollView;
    if (!panel) return;
    panel->setPosition(frame_.wideClass() ? kPanelXWide : kPanelX, kPanelY);
    ww::Node* content = panel->getContainer();
    // A second call (every entry to the phase) replaces the slide and the pulse of the first.
    content->stopAllActions();
    content->setPositionX(-kPanelContentWidth);

    if (wishes::is(frame_.currentWish(), wishes::Kind::Food)) {
        // Foods 1..6 are reached with the content at 0, later ones with it moved 750 left. A wish
        // for food 8 slides to (-750, 0) and pulses foodButtons[7].
        const int item = wishes::itemOf(frame_.currentWish());
        content->runAction(ww::MoveTo::create(1.3f, item <= 6 ? ww::Vec2(0, 0) : ww::Vec2(-750, 0)));
        const float posXY = POSXY();
        ww::MenuItemImage* button = food.foodButtons[item - 1];
        // Ends the endless pulse of an earlier call, which would otherwise run beside the new one
        // and pull at the same scale.
        button->stopAllActions();
        button->runAction(ww::RepeatForever::create(ww::Sequence::create(
            {ww::ScaleTo::create(0.3f, 0.85f * posXY), ww::ScaleTo::create(0.3f, 0.75f * posXY)})));
    } else {
        content->runAction(ww::MoveTo::create(1.3f, {0, 0}));
    }
}

// Shows the view with an empty plate. The panel stays out of sight until reveal() places it, so
// the order is build(), enter(), reveal().
void FoodActivity::enter() {
    frame_.playIntroVoice(5);
    root_->setScale(POSXY());
    // The dish is empty on every return; the spots and the hit area keep their state.
    if (food.foodSprite) food.foodSprite->setVisible(false);
    if (food.plateCanvas) food.plateCanvas->clear(0, 0, 0, 0);
    if (food.foodScrollView) food.foodScrollView->setPosition(OFFSCREEN_POINT);
}

// Item numbers start at 1 and the array at 0, hence the - 1. A wish of another kind has no button
// here and gives null.
ww::Node* FoodActivity::wishButton(int wish) {
    if (!wishes::is(wish, wishes::Kind::Food)) return nullptr;
    return food.foodButtons[wishes::itemOf(wish) - 1];
}

// The wish is not passed in, so all twelve buttons are stopped instead of looking up the pulsing
// one. This also ends a press bounce that is still running.
void FoodActivity::wishWithdrawn() {
    for (ww::MenuItemImage* b : food.foodButtons)
        if (b) b->stopAllActions();
}
