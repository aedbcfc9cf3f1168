// The sad looks the play area's puppies share.
#pragma once
#include "engine/base/Random.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace moods {

inline constexpr const char* kSadLeft = "idle_sad_looking_left_side_EB";
inline constexpr const char* kSadUp = "idle_sad_looking_up_side_EB";

// The playing and eating puppies share one table.
inline const char* const kSadTable[9] = {"idle_sad", kSadLeft, "idle_sad_EB", kSadLeft, kSadUp,
                                         kSadUp,     kSadUp,   kSadUp,        kSadUp};
inline const char* const kPhotoSadTable[9] = {"idle_sad", kSadLeft, "idle_sad_EB", kSadLeft, kSadUp,
                                              kSadLeft,   kSadLeft, kSadUp,        "idle_sad"};

// Queues the sad look on a puppy, then the resting loop. `table` maps random mod 9 to a look.
inline void queueSadLook(ww::SkeletonAnimation* puppy, const char* const table[9]) {
    puppy->clearTrack(0);
    puppy->addAnimation(0, table[ww::random::next() % 9u], false, 0);
    puppy->addAnimation(0, "idle", true, 0);
}

}  // namespace moods
