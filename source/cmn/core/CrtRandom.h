// The program's own copy of the classic C run-time random generator: one
// shared 15-bit sequence (0 to 32767) seeded by CrtSrand, so results never
// depend on the host's C library. Not guarded: main thread only.
#pragma once

#include <cstdint>

constexpr int kCrtRandMax = 32767;

// state = state x 214013 + 2531011; the result is bits 16 to 30 of the state.
int CrtRand();
// The sequence restarts from the seed; before any call the seed is 1.
void CrtSrand(std::uint32_t seed);
