// Angle helpers the skeleton's solvers share, in degrees. The sine, cosine and arctangent are short
// polynomials good to float precision: posing calls them hundreds of times a frame, and the library
// versions were a fifth of a frame's cost. Internal to the skeleton runtime.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Types.h"

namespace ww::skel {

constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

inline void sinCosDeg(float degrees, float& s, float& c) {
    if (!(std::fabs(degrees) < 1e5f)) {
        ::sincosf(degrees * kDegRad, &s, &c);
        return;
    }
    // Nearest right angle k, and what is left of the turn: about 45 degrees at most either way.
    // Rounded by truncating a number made positive, with no branch on the sign (the library's
    // rounding is a call on plain x86-64).
    int k = int(degrees * (1.0f / 90) + 16384.5f) - 16384;
    float r = (degrees - float(k) * 90) * kDegRad, r2 = r * r, r4 = r2 * r2;
    // Taylor series, whose first dropped terms stay below 2e-9 within 45 degrees, summed in pairs
    // rather than nested: a bone's world transform waits on this, and the nesting was a long chain.
    float sn = r * ((1 - r2 * (1.0f / 6)) + r4 * ((1.0f / 120 - r2 * (1.0f / 5040)) + r4 * (1.0f / 362880)));
    float cs = (1 - r2 * 0.5f) + r4 * ((1.0f / 24 - r2 * (1.0f / 720)) + r4 * (1.0f / 40320 - r2 * (1.0f / 3628800)));
    // The quadrant picks and flips them. Done on the bits, not by branching: neighbouring bones point
    // every which way, and a mispredicted branch costs more than the whole polynomial.
    uint32_t sb, cb;
    std::memcpy(&sb, &sn, 4);
    std::memcpy(&cb, &cs, 4);
    const uint32_t swap = 0u - uint32_t(k & 1);
    uint32_t rs = (cb & swap) | (sb & ~swap), rc = (sb & swap) | (cb & ~swap);
    rs ^= uint32_t(k & 2) << 30;
    rc ^= uint32_t((k + 1) & 2) << 30;
    std::memcpy(&s, &rs, 4);
    std::memcpy(&c, &rc, 4);
}

// The direction of (x, y) in degrees, in (-180, 180]; 0 for the origin.
inline float atan2Deg(float y, float x) {
    float ax = std::fabs(x), ay = std::fabs(y);
    float hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
    if (hi == 0 || !std::isfinite(hi)) return std::atan2(y, x) * kRadDeg;
    // atan(t) = t * P(t^2) on [0, 1], P fitted to within 4e-8 of it; summed in pairs for a short chain.
    float t = lo / hi, u = t * t, u2 = u * u, u4 = u2 * u2;
    float p = ((0.999999335f - 0.333298603f * u) + u2 * (0.199465591f - 0.139085962f * u)) +
              u4 * ((0.0964211187f - 0.0559111706f * u) + u2 * (0.0218621679f - 0.00405435245f * u));
    float a = t * p * kRadDeg;
    a = ay > ax ? 90 - a : a;
    a = x < 0 ? 180 - a : a;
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
