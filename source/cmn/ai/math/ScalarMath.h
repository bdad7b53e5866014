// The scalar helpers of the AI: single-precision trigonometry and exponents,
// minimum, maximum and clamp with their tie rules, and the float-to-integer
// conversions. The guarded arc functions are the maths library's (SafeAcos,
// SafeAsin).
#pragma once

#include "cmn/core/math/Angle.h"

#include <cstdint>

float SinF(float x);
float CosF(float x);
void SinCosF(float x, float* sine, float* cosine);
// In (-pi, pi], not wrapped.
float Atan2F(float y, float x);
float AcosF(float x);
float AsinF(float x);
float ExpF(float x);
float LogF(float x);
float FloorF(float x);
// floor(x + 0.5).
float RoundF(float x);

inline float DegToRad(float x) { return x * ZK::Math::kDegreesToRadians; }
inline float RadToDeg(float x) { return x * ZK::Math::kRadiansToDegrees; }

// On equality the second argument.
inline float MinF(float a, float b) { return a < b ? a : b; }
inline float MaxF(float a, float b) { return a > b ? a : b; }
// min(value, hi), then raised to lo: lo when lo > hi.
inline float Clamp(float value, float lo, float hi)
{
    const float r = MinF(value, hi);
    return r < lo ? lo : r;
}
// -0 stays -0.
inline float AbsF(float x) { return x >= 0.0f ? x : -x; }
// +1 for 0 and -0.
inline float SignF(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
// True for 0 and -0, false for NaN.
inline bool IsNonNegative(float x) { return x >= 0.0f; }

// The ceiling of x for every finite x in the 32-bit range.
std::int32_t CeilToInt(float x);
// Towards zero.
inline std::int32_t TruncToInt(float x) { return static_cast<std::int32_t>(x); }
// The low 16 bits of v read as a signed integer.
inline float Int16ToFloat(std::int32_t v) { return static_cast<float>(static_cast<std::int16_t>(v)); }
