// Angle helpers the skeleton's solvers share, in degrees. The sine, cosine and arctangent are short
// polynomials good to float precision: posing calls them hundreds of times a frame, and the library
// versions were a fifth of a frame's cost. Internal to the skeleton runtime.
#pragma once
#include <cmath>

#include "engine/base/Types.h"

namespace ww::skel {

constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

inline void sinCosDeg(float degrees, float& s, float& c) {
    if (!(std::fabs(degrees) < 1e6f)) {
        ::sincosf(degrees * kDegRad, &s, &c);
        return;
    }
    // Nearest right angle k, and what is left of the turn: at most 45 degrees either way. (Rounded
    // by hand: the library's rounding is a call on plain x86-64.)
    int k = int(degrees * (1.0f / 90) + (degrees < 0 ? -0.5f : 0.5f));
    float r = (degrees - float(k) * 90) * kDegRad, r2 = r * r;
    // Taylor series, whose first dropped terms stay below 2e-9 within 45 degrees.
    float sn = r * (1 + r2 * (-1.0f / 6 + r2 * (1.0f / 120 + r2 * (-1.0f / 5040 + r2 * (1.0f / 362880)))));
    float cs = 1 + r2 * (-0.5f + r2 * (1.0f / 24 + r2 * (-1.0f / 720 + r2 * (1.0f / 40320 + r2 * (-1.0f / 3628800)))));
    switch (k & 3) {
    case 0: s = sn; c = cs; break;
    case 1: s = cs; c = -sn; break;
    case 2: s = -sn; c = -cs; break;
    default: s = -cs; c = sn; break;
    }
}

// The direction of (x, y) in degrees, in (-180, 180]; 0 for the origin.
inline float atan2Deg(float y, float x) {
    float ax = std::fabs(x), ay = std::fabs(y);
    float hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    if (hi == 0 || !std::isfinite(hi)) return std::atan2(y, x) * kRadDeg;
    float t = lo / hi, base = 0;
    constexpr float kTan15 = 0.26794919f, kSqrt3 = 1.7320508f;
    // Above 15 degrees, atan(t) = 30 degrees + atan((t * sqrt 3 - 1) / (t + sqrt 3)), within 15 of 0.
    if (t > kTan15) {
        t = (t * kSqrt3 - 1) / (t + kSqrt3);
        base = 30;
    }
    float t2 = t * t;
    float a = base + kRadDeg * t * (1 + t2 * (-1.0f / 3 + t2 * (1.0f / 5 + t2 * (-1.0f / 7 + t2 * (1.0f / 9 - t2 * (1.0f / 11))))));
    if (ay > ax) a = 90 - a;
    if (x < 0) a = 180 - a;
    return y < 0 ? -a : a;
}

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
