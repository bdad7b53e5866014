// The program's general 32-bit pseudo-random generator over six state words.
// At load it holds the state that SeedRandom(0) gives. Not guarded: main
// thread only.
#pragma once

#include <cstdint>

std::uint32_t RandomU32();
void SeedRandom(std::uint32_t seed);
