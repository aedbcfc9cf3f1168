// The one seedable source of uniform unsigned 32-bit random numbers for the whole game.
#pragma once
#include <cstdint>

namespace ww::random {

void seed(uint64_t s);
uint32_t next();
// Uniform in [0, 1].
float unit();
// Uniform integer in [lo, hi], both included.
int range(int lo, int hi);

}  // namespace ww::random
