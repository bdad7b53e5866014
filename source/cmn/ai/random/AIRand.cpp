// The AI random generator.
#include "cmn/ai/random/AIRand.h"

#include "cmn/league/gamedata/GameData.h"

namespace {

constinit std::uint32_t g_aiRandState = 0;

// One step, and the mapping of bits 8-23 of the new state onto [0, n): bits
// 16-31 of x n in 32-bit arithmetic, read as a signed 16-bit number.
std::int32_t DrawAIRand(std::int32_t n)
{
    const std::int32_t product = AIRandRawDraw() * static_cast<std::int16_t>(n);
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(product) >> 16);
}

}  // namespace

std::int32_t AIRandRawDraw()
{
    g_aiRandState = g_aiRandState * 3141592621u + 1u;
    return static_cast<std::int32_t>((g_aiRandState >> 8) & 0xFFFFu);
}

std::int32_t AIRand(std::int32_t n, const char*) { return DrawAIRand(n); }

std::int32_t AIRandBell(std::int32_t n)
{
    std::int32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += DrawAIRand(n);
    return sum >> 2;
}

void SeedAIRand(std::uint32_t seed) { g_aiRandState = seed; }

std::uint32_t GetAIRandState() { return g_aiRandState; }

void SeedAIRandFromGameSettings() { SeedAIRand(g_gameData.match.randomSeed); }
