// The scalar helpers of the AI.
#include "cmn/ai/math/ScalarMath.h"

#include <cmath>

float SinF(float x) { return std::sin(x); }

float CosF(float x) { return std::cos(x); }

void SinCosF(float x, float* sine, float* cosine)
{
    *sine = std::sin(x);
    *cosine = std::cos(x);
}

float Atan2F(float y, float x) { return std::atan2(y, x); }

float AcosF(float x) { return std::acos(x); }

float AsinF(float x) { return std::asin(x); }

float ExpF(float x) { return std::exp(x); }

float LogF(float x) { return std::log(x); }

float FloorF(float x) { return std::floor(x); }

float RoundF(float x) { return std::floor(x + 0.5f); }

std::int32_t CeilToInt(float x)
{
    // Round to nearest (the default mode), then step up when that fell below x.
    const std::int32_t n = static_cast<std::int32_t>(std::lrint(x));
    return std::signbit(static_cast<float>(n) - x) ? n + 1 : n;
}
