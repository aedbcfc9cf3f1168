// Angle helpers the skeleton's solvers share. Internal to the skeleton runtime.
#pragma once
#include <cmath>

#include "engine/base/Types.h"

namespace ww::skel {

constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

inline void sinCosDeg(float degrees, float& s, float& c) { ::sincosf(degrees * kDegRad, &s, &c); }
inline float atan2Deg(float y, float x) { return std::atan2(y, x) * kRadDeg; }
// The same angle in [-180, 180).
inline float wrapDegrees(float d) {
    if (d >= -180 && d < 180) return d;
    return d - 360.0f * std::floor((d + 180.0f) / 360.0f);
}
// Turns the 2x2 matrix (a, b / c, d) by `degrees` counter-clockwise.
inline void rotateMatrix(float& a, float& b, float& c, float& d, float degrees) {
    float s, co;
    sinCosDeg(degrees, s, co);
    float na = co * a - s * c, nb = co * b - s * d;
    c = s * a + co * c;
    d = s * b + co * d;
    a = na;
    b = nb;
}

}  // namespace ww::skel
