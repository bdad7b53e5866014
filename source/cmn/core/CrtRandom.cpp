// The classic linear congruential generator of the C run-time.
#include "cmn/core/CrtRandom.h"

namespace {

std::uint32_t g_crtRandState = 1;

} // namespace

int CrtRand()
{
    g_crtRandState = g_crtRandState * 214013u + 2531011u;
    return static_cast<int>((g_crtRandState >> 16) & 0x7FFF);
}

void CrtSrand(std::uint32_t seed)
{
    g_crtRandState = seed;
}
