// State of the bath phase: tub, tools, foam, water drops and the bath puppy.
#pragma once

namespace ww {
class Sprite;
}

struct BathState {
    ww::Sprite* waterBack = nullptr;
    ww::Sprite* waterFront = nullptr;
    // Ticks of the bath puppy's idle schedule, 0..39.
    int bathIdleCounter = 0;
    // Holds the idle schedule while the puppy is busy with a tool.
    bool idleGate = false;
};
