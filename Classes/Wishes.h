// The puppy's eighty wishes: which phase fulfils each, which item it names, and how the button
// that fulfils it pulses. The wish bubble, the panels' slides and the fulfilment checks read this.
#pragma once

namespace wishes {

constexpr int kNone = 100;
constexpr int kFirst = 1, kLast = 80;

// The group a wish belongs to.
enum class Kind { Dress, Belt, Shoes, Glasses, Hat, Bath, Picture, Toy, Food, Curtain };

struct Group {
    Kind kind;
    int first, last;  // wish numbers
    int phase;        // 1..5
    int firstItem;    // item number of the first wish (toys count from 0, everything else from 1)
    // Wardrobe category of a dress-up group (1 dress, 2 glasses, 3 belt, 4 hat, 5 shoes), else 0.
    int wardrobeCategory;
    bool hasButton;              // a button pulses while the wish is current
    float pulseUp, pulseDown;    // its pulse, as multiples of POSXY
};

// The groups in wish order.
extern const Group kGroups[10];

// The group of wish n, or null when n names no wish (100 among them).
const Group* groupOf(int wish);
// The phase that fulfils wish n, 0 for none.
int phaseOf(int wish);
// The item wish n names within its group (dress 1..10, toy 0..10, food 1..12, curtain 1..5), -1 for none.
int itemOf(int wish);
// The wish that names `item` of group `kind`, kNone when there is none.
int wishFor(Kind kind, int item);
// True when wish n is of group `kind`.
bool is(int wish, Kind kind);

}  // namespace wishes
