// The program's general 32-bit pseudo-random generator: a chain of sums over
// the state words, stirred by a counter that carries up through the words.
#include "cmn/core/math/Random.h"

#include <array>

namespace {

using State = std::array<std::uint32_t, 6>;  // w0 output word ... w5 counter word

constexpr State SeededState(std::uint32_t s)
{
    return {s - 0x0DD2F1AAu, s - 0x77CED917u, s - 0x39DB22D1u, s + 0x0702C49Cu, s - 0x61CAC083u, s + 0x6FDF3B64u};
}

constinit State g_state = SeededState(0);

}  // namespace

std::uint32_t RandomU32()
{
    State& w = g_state;
    w[4] += w[5];
    const std::uint32_t carry = w[4] < w[5] ? 1u : 0u;
    w[3] += w[4] + carry;
    w[2] += w[3] + carry;
    w[1] += w[2] + carry;
    w[0] += w[1] + carry;
    // The counter carries from w5 up through w1 into the output word.
    for (int i = 5; i >= 1; --i)
        if (++w[i] != 0) return w[0];
    return ++w[0];
}

void SeedRandom(std::uint32_t seed) { g_state = SeededState(seed); }
