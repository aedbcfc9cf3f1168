// State of the photograph phase: the studio, its curtains, the camera and the preview.
#pragma once

namespace ww {
class SkeletonAnimation;
}

struct PhotoState {
    ww::SkeletonAnimation* photoPuppy = nullptr;
    // Curtain 1..5 chosen in the studio; 0 before the studio is built.
    int wishCurtain = 0;
    // The picture preview is open (the back key closes it).
    bool isPopupOpen = false;
    // The posing puppy's cycle of idle (4..19) and action (1..3) steps.
    int photoIdleStep = 0;
    int photoActionStep = 0;
    bool photoPuppySad = false;
};
