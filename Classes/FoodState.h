// State of the eating phase: the table, the food panel and the plate canvas.
#pragma once

namespace ww {
class SkeletonAnimation;
}

struct FoodState {
    ww::SkeletonAnimation* eatingPuppy = nullptr;
};
