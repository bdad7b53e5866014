// The trigonometry of CAngle.
#include "cmn/ai/math/Angle.h"

#include <cmath>

float CAngle::Sin() const { return std::sin(value_); }

float CAngle::Cos() const { return std::cos(value_); }

// Writes through both pointers without checks, from the stored wrapped radians.
void CAngle::SinCos(float* sine, float* cosine) const
{
    *sine = std::sin(value_);
    *cosine = std::cos(value_);
}
