/*
 * Translates wish numbers to phases and items, and back, from one table of ranges. The lookups by
 * wish go through groupOf, where the first matching row wins, so ranges must not overlap.
 */
#include "Classes/Wishes.h"

namespace wishes {

const Group kGroups[10] = {
    {Kind::Dress, 1, 10, 1, 1, 1, true, 0.3f, 0.25f},
    {Kind::Belt, 11, 20, 1, 1, 3, true, 0.55f, 0.5f},
    {Kind::Shoes, 21, 30, 1, 1, 5, true, 0.9f, 0.8f},
    {Kind::Glasses, 31, 40, 1, 1, 2, true, 0.8f, 0.7f},
    {Kind::Hat, 41, 50, 1, 1, 4, true, 0.7f, 0.6f},
    {Kind::Bath, 51, 51, 2, 1, 0, false, 0, 0},
    {Kind::Picture, 52, 52, 3, 1, 0, false, 0, 0},
    {Kind::Toy, 53, 63, 4, 0, 0, true, 0.75f, 0.65f},
    {Kind::Food, 64, 75, 5, 1, 0, true, 0.85f, 0.75f},
    {Kind::Curtain, 76, 80, 3, 1, 0, true, 1.1f, 1.0f},
};

const Group* groupOf(int wish) {
    for (const Group& g : kGroups)
        if (wish >= g.first && wish <= g.last) return &g;
    return nullptr;
}

int phaseOf(int wish) {
    const Group* g = groupOf(wish);
    return g ? g->phase : 0;
}

// Wish 75 lies in the food row: 75 - 64 + 1 = item 12.
int itemOf(int wish) {
    const Group* g = groupOf(wish);
    return g ? wish - g->first + g->firstItem : -1;
}

int wishFor(Kind kind, int item) {
    for (const Group& g : kGroups) {
        if (g.kind != kind) continue;
        // Toy 10 gives 10 - 0 + 53 = 63; toy 11 would give 64, past the row's end, hence kNone.
        const int n = item - g.firstItem + g.first;
        return n >= g.first && n <= g.last ? n : kNone;
    }
    return kNone;
}

bool is(int wish, Kind kind) {
    const Group* g = groupOf(wish);
    return g && g->kind == kind;
}

}  // namespace wishes
