// State of the playing phase: the toy room, its toys and the ball physics.
#pragma once

namespace ww {
class SkeletonAnimation;
}

struct ToysState {
    ww::SkeletonAnimation* playingPuppy = nullptr;
};
