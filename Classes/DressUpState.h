// State of the dress-up phase: the puppy built from parts and what it wears.
#pragma once

namespace ww {
class Sprite;
}

struct DressUpState {
    ww::Sprite* wornGlasses = nullptr;
    ww::Sprite* wornHat = nullptr;
    // Wardrobe panel being opened: 1 dress, 2 glasses, 3 belt, 4 hat, 5 shoes; 0 none.
    int wardrobeCategory = 0;
    // Item 1..10 worn in each category, 0 for none.
    int wornDressNo = 0, wornGlassesNo = 0, wornBeltNo = 0, wornHatNo = 0, wornShoesNo = 0;
    bool isGlassesWorn = false, isHatWorn = false;
};
