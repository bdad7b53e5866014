// CAngle, the angle type of the AI: radians in one float, kept in [0, 2 pi)
// by WrapAngle. Every constructor and arithmetic operator wraps its result
// once, so a value lies in [0, 2 pi) except that a tiny negative result may
// round to 2 pi itself; plain copies do not wrap. Comparisons compare the
// stored values and never wrap: 6.2 is greater than 0.1 although the two are
// 0.38 apart. For the turning difference take operator- and test it against
// pi (IsNonNegative).
#pragma once

#include "cmn/core/math/Angle.h"

class CAngle {
public:
    // Angles closer than this are near each other (IsNear).
    static constexpr float kTolerance = 0.0001f;

    constexpr CAngle() = default;
    constexpr explicit CAngle(float radians) : value_(WrapAngle(radians)) {}
    static constexpr CAngle FromDegrees(float degrees) { return CAngle(degrees * ZK::Math::kDegreesToRadians); }

    constexpr void Set(float radians) { value_ = WrapAngle(radians); }
    constexpr float Value() const { return value_; }
    // Not wrapped.
    constexpr float Degrees() const { return value_ * ZK::Math::kRadiansToDegrees; }
    // The fraction of a turn, in [0, 1) but 1.0 for a value rounded to 2 pi.
    constexpr float TurnFraction() const { return value_ / ZK::Math::kTwoPi; }

    constexpr CAngle& operator+=(CAngle other) { return *this = CAngle(value_ + other.value_); }
    constexpr CAngle& operator-=(CAngle other) { return *this = CAngle(value_ - other.value_); }
    constexpr CAngle& operator*=(float s) { return *this = CAngle(value_ * s); }
    // The direction difference from b to a, in [0, 2 pi).
    friend constexpr CAngle operator-(CAngle a, CAngle b) { return CAngle(a.value_ - b.value_); }
    friend constexpr CAngle operator+(CAngle a, CAngle b) { return CAngle(a.value_ + b.value_); }
    // Wrapped twice, so -0 and values rounding to 2 pi come back inside.
    friend constexpr CAngle operator-(CAngle a) { return CAngle(CAngle(-a.value_).value_); }
    friend constexpr CAngle operator*(float s, CAngle a) { return CAngle(s * a.value_); }
    friend constexpr CAngle operator*(CAngle a, float s) { return CAngle(s * a.value_); }

    friend constexpr bool operator<(CAngle a, CAngle b) { return a.value_ < b.value_; }
    friend constexpr bool operator>(CAngle a, CAngle b) { return a.value_ > b.value_; }
    friend constexpr bool operator<=(CAngle a, CAngle b) { return a.value_ <= b.value_; }
    friend constexpr bool operator>=(CAngle a, CAngle b) { return a.value_ >= b.value_; }
    // Exact comparisons with a plain float.
    constexpr bool operator==(float radians) const { return value_ == radians; }
    constexpr bool operator!=(float radians) const { return value_ != radians; }
    constexpr bool IsNear(float radians) const
    {
        const float d = value_ - radians;
        return (d < 0.0f ? -d : d) < kTolerance;
    }
    // In [0, pi): the angle read as signed is not negative.
    constexpr bool IsNonNegative() const { return value_ >= 0.0f && value_ < ZK::Math::kPi; }
    // In [pi, 2 pi): the angle read as signed is negative.
    constexpr bool IsNegative() const { return value_ >= ZK::Math::kPi; }
    // The size of the angle read as signed, in [0, pi]: the angle up to pi,
    // else wrap(2 pi - angle).
    constexpr float Magnitude() const { return value_ <= ZK::Math::kPi ? value_ : WrapAngle(ZK::Math::kTwoPi - value_); }

    float Sin() const;
    float Cos() const;
    void SinCos(float* sine, float* cosine) const;

private:
    float value_ = 0.0f;
};

// The constant angles that the AI compares against and copies, as the
// program stores them (225 and 315 degrees are a step above the nearest
// float of their exact values).
inline constexpr CAngle kZeroAngle{0.0f};
inline constexpr CAngle kAngle5Degrees{0.0872664626f};
inline constexpr CAngle kAngle10Degrees{0.1745329252f};
inline constexpr CAngle kAngle15Degrees{0.2617993878f};
inline constexpr CAngle kAngle20Degrees{0.3490658504f};
inline constexpr CAngle kAngle22Point5Degrees{0.3926990817f};
inline constexpr CAngle kAngle30Degrees{0.5235987756f};
inline constexpr CAngle kAngle45Degrees{0.7853981634f};
inline constexpr CAngle kAngle60Degrees{1.0471975512f};
inline constexpr CAngle kAngle90Degrees{1.5707963268f};
inline constexpr CAngle kAngle135Degrees{2.3561944902f};
inline constexpr CAngle kAngle180Degrees{3.1415926536f};
inline constexpr CAngle kAngle225Degrees{3.9269910f};
inline constexpr CAngle kAngle270Degrees{4.7123889804f};
inline constexpr CAngle kAngle315Degrees{5.4977875f};
