// State of the eating phase: the table, the food panel, the plate canvas and the puppy's meal.
#pragma once
#include "engine/base/Ref.h"

namespace ww {
class Layer;
class MenuItemImage;
class ParticleSystem;
class RenderTexture;
class ScrollView;
class SkeletonAnimation;
class Sprite;
}  // namespace ww
class MenuTouchDown;

struct FoodState {
    static constexpr int kFoods = 12;
    static constexpr int kBiteSpots = 5;
    // Food button i (1..12) carries this tag plus i.
    static constexpr int kFoodTagBase = 1000;
    static constexpr int kPlateCanvasTag = 1001;

    ww::Sprite* eatingBackdrop = nullptr;
    ww::Sprite* eatingBottomPanel = nullptr;
    ww::SkeletonAnimation* eatingPuppy = nullptr;
    // Holds the picked food for the one frame before it is drawn into the canvas.
    ww::Sprite* foodSprite = nullptr;
    // Invisible; its box is where a tap makes the puppy chew (scale 0: nothing on the plate).
    ww::Sprite* foodHitArea = nullptr;
    ww::Sprite* eatingDish = nullptr;
    // A window-sized picture over the dish: the food lives here as pixels and bites erase them.
    ww::RenderTexture* plateCanvas = nullptr;
    ww::RefPtr<ww::Ref> plateCanvasHold;
    ww::Sprite* biteBrush = nullptr;
    // Invisible; a spot's box counts while its scale is above 0 and bitten spots are at 0.
    ww::Sprite* biteSpots[kBiteSpots] = {};
    ww::ParticleSystem* eatParticle = nullptr;
    // [0] is button 1.
    ww::MenuItemImage* foodButtons[kFoods] = {};
    MenuTouchDown* foodMenu = nullptr;
    ww::ScrollView* foodScrollView = nullptr;

    // Wish of the food on the dish (its group's number for food i).
    int currentFoodWish = 0;
    // Tag of the food button used last, 0 before the first pick.
    int lastFoodTag = 0;
    // The look down at a new food plays once until it is over.
    bool isLookingAtFood = false;
    // The pick sound has played since the last food was finished.
    bool toolPicked = false;
    // Sound id of the last yummy line.
    unsigned bathSoundId = 0;
    // Ticks of the eating puppy's idle schedule, 0..39; every touch on the view sets it to 0.
    int eatIdleCounter = 0;
};
