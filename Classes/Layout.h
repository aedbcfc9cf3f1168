// Layout factors: design coordinates (1024 x 768 landscape, 768 x 1024 portrait) times these give
// window positions. Read from the window size at every use; 1.0 after an exact-fit launch.
#pragma once
#include "engine/base/Types.h"
#include "engine/scene/Director.h"

inline float POSX() {
    ww::Size s = ww::Director::get().getWinSize();
    return s.width / (s.width < s.height ? 768.0f : 1024.0f);
}

inline float POSY() {
    ww::Size s = ww::Director::get().getWinSize();
    return s.height / (s.width > s.height ? 768.0f : 1024.0f);
}

inline float POSXY() { return (POSX() + POSY()) / 2; }

// Far outside any screen, in unscaled layer units: a node that must vanish without being hidden or
// removed is moved (parked) here and brought back by setting its position.
inline constexpr ww::Vec2 OFFSCREEN_POINT{15151515, 515151};
