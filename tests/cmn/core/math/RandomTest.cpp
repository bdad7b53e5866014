// The general 32-bit generator: its load-time state, seeding and the carries
// of its counter. Expected values come from an independent computation of the
// generator's algorithm.
#include "cmn/core/math/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Sequence = std::array<std::uint32_t, 5>;

Sequence Draw()
{
    Sequence s;
    for (auto& v : s) v = RandomU32();
    return s;
}

// Drawn during static initialisation, before any test can touch the state.
const Sequence kAtLoad = Draw();

const Sequence kSeed0 = {0x559A51EF, 0x274EA7F9, 0xE827F7E5, 0x76B6563A, 0x7F1B3FF4};

}  // namespace

TEST(MathRandom, LoadTimeStateIsThatOfSeedZero) { EXPECT_EQ(kAtLoad, kSeed0); }

TEST(MathRandom, SeedsGiveTheirSequences)
{
    struct Case {
        const char* name;
        std::uint32_t seed;
        Sequence expected;
    };
    const Case cases[] = {
        {"seed 0", 0, kSeed0},
        {"seed 12345", 12345, {0x559B7345, 0x27529CA6, 0xE832845D, 0x76CE1248, 0x7F4AB810}},
        {"all ones", 0xFFFFFFFF, {0x559A51E9, 0x274EA7E4, 0xE827F7AD, 0x76B655BC, 0x7F1B3EF8}},
        // The counter word wraps in the first draw and carries into w4.
        {"counter carry", 0x9020C49B, {0xB65EED91, 0xF9FEC8B1, 0x6F52F9D2, 0x66D71A8F, 0x5F5CC8A1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRandom(c.seed);
        EXPECT_EQ(Draw(), c.expected);
    }
}

TEST(MathRandom, ReseedingRestartsTheSequence)
{
    SeedRandom(77);
    const Sequence first = Draw();
    Draw();
    SeedRandom(77);
    EXPECT_EQ(Draw(), first);
}
