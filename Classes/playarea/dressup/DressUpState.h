// State of the dress-up phase: the puppy built from parts, the wardrobe and its five panels, what
// the puppy wears and the hat and glasses gestures.
#pragma once
#include <map>
#include <string>

namespace ww {
class Layer;
class MenuItemImage;
class ScrollView;
class Sprite;
}  // namespace ww
class MenuTouchDown;

struct DressUpState {
    // Wardrobe categories, in the order of the wardrobe buttons: button d opens category d + 1.
    enum Category { kNone = 0, kDress = 1, kGlasses = 2, kBelt = 3, kHat = 4, kShoes = 5 };
    static constexpr int kCategories = 5;
    static constexpr int kItems = 10;
    // gestureTarget
    enum Target { kNoTarget = 0, kHatTarget = 1, kGlassesTarget = 2 };

    // --- the view --------------------------------------------------------------------------
    ww::Sprite* dressupBackdrop = nullptr;
    ww::Sprite* dressupBottomPanel = nullptr;
    // The puppy's parts by name ("body", "tail", "eye_less_L", ...); only the chosen puppy's.
    std::map<std::string, ww::Sprite*> puppyParts;
    ww::Sprite* cupboards[4] = {};
    ww::Sprite* wardrobeButtons[kCategories] = {};
    ww::Sprite* wornDress = nullptr;
    ww::Sprite* wornBelt = nullptr;
    ww::Sprite* wornShoes = nullptr;
    // Children of the play area itself, above the whole frame.
    ww::Sprite* wornGlasses = nullptr;
    ww::Sprite* wornHat = nullptr;

    // --- the wardrobe panels, indexed by category - 1 --------------------------------------
    ww::MenuItemImage* wardrobeItems[kCategories][kItems] = {};
    MenuTouchDown* wardrobeMenus[kCategories] = {};
    ww::ScrollView* wardrobePanels[kCategories] = {};
    // Panel being opened (a Category), 0 none; back to 0 once the panel can be used.
    int wardrobeCategory = kNone;
    // The panel about to open was asked for by a wardrobe button.
    bool openedByButton = false;
    // The category has not been opened since the phase was entered.
    bool panelFirstOpen[kCategories] = {};

    // --- what the puppy wears --------------------------------------------------------------
    // Item 1..10 worn in each category, 0 for none.
    int wornDressNo = 0, wornGlassesNo = 0, wornBeltNo = 0, wornHatNo = 0, wornShoesNo = 0;
    // Tag of the item put on last, whatever its category; 0 none.
    int lastItemTag = 0;
    bool isGlassesWorn = false, isHatWorn = false;

    // --- hat and glasses gestures ------------------------------------------------------------
    bool isGestureActive = false;
    int gestureTarget = kNoTarget;
    bool hasPreviousAngle = false;
    float previousAngle = 0;  // degrees
    // Bounds of a pinch, as multiples of POSXY set on entering the phase.
    float maxItemScale = 0, minItemScale = 0;
};
