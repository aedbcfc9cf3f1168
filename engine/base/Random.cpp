/*
 * Keeps one global 64-bit state that each draw advances, so equal seeds followed by equal calls
 * give equal sequences.
 */
#include "engine/base/Random.h"

namespace ww::random {

namespace {
// PCG32: small state, good statistics, identical output on every platform.
uint64_t state = 0x853c49e6748fea9bULL;
constexpr uint64_t kInc = 0xda3e39cb94b95bdbULL;
}  // namespace

void seed(uint64_t s) {
    state = 0;
    next();
    state += s;
    next();
}

uint32_t next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + kInc;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a rotation of 0 into a left shift of 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

// 24 bits fit a float exactly, so the largest draw gives exactly 1.
float unit() { return float(next() >> 8) / float((1u << 24) - 1); }

int range(int lo, int hi) {
    // An empty or single-value range returns lo without advancing the sequence.
    if (hi <= lo) return lo;
    return lo + int(next() % uint32_t(hi - lo + 1));
}

}  // namespace ww::random
