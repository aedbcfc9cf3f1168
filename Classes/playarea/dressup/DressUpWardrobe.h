// The five wardrobe categories of the dress-up phase: pictures, tags, the panel layouts, the slide
// to a wished item, and what putting an item on sounds and looks like.
#pragma once
#include <string>

#include "Classes/playarea/dressup/DressUpState.h"
#include "Classes/Wishes.h"
#include "engine/base/Types.h"

namespace ww {
class Action;
class FiniteTimeAction;
}  // namespace ww

namespace wardrobe {

struct Category {
    int category;           // DressUpState::Category
    wishes::Kind wish;      // the wish group its items fulfil
    const char* itemFile;   // printf pattern of the item button's picture
    bool itemFileByPuppy;   // the pattern takes the puppy's number before the item's
    const char* wornFile;   // printf pattern of the worn picture: puppy (when by puppy), item
    bool wornFileByPuppy;
    int firstTag;           // tag of item 1; item n has firstTag + n - 1
    float itemScale;        // of the item button, times POSXY
    // The panel: gap between items, the menu's place in the content, the content's width.
    float gap;
    ww::Vec2 menuPosition;
    float contentWidth;
    // The slide: the content starts at x = slideFrom and glides to (0, 0), or to slideTo for a
    // wish in the second half of the category.
    float slideFrom;
    ww::Vec2 slideTo;
    float pulseUp, pulseDown;    // a wished item's pulse, times POSXY
    float bounceUp, bounceRest;  // the bounce of an item put on, times POSXY
    const char* sound;
    ww::Vec2 burstAt;            // of the sparkle, in design units
};

// Indexed by category - 1.
extern const Category kCategories[DressUpState::kCategories];

// The category of 1..5, or null.
const Category* byCategory(int category);
// The category of an item tag and the item's number 1..10; null for a tag of no item.
const Category* byTag(int tag, int* item);
// The category whose items fulfil wish n, or null.
const Category* byWish(int wish);
// Picture names for puppy 1 or 2 and item 1..10.
std::string itemFile(const Category& c, int puppy, int item);
std::string wornFile(const Category& c, int puppy, int item);

// Wardrobe button d's wave: one short swell a second passes over the five buttons every 4.2 s.
ww::Action* buttonWave(int d);
// Two quick swells of a button that was chosen.
ww::FiniteTimeAction* bounceTwice();

}  // namespace wardrobe
