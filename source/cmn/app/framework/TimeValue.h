// TimeValue: the program's one representation of time and durations, a whole
// number of ticks plus a fraction of a tick at one process-wide tick rate.
#pragma once

#include <cstdint>

class TimeValue {
public:
    // Comparisons treat fractions this close (in ticks) as equal.
    static constexpr float kTolerance = 0.0001f;

                      TimeValue() = default;
                      TimeValue(std::int32_t ticks, float fraction) : ticks_(ticks), fraction_(fraction) {}

    // The tick rate must have been set before seconds are converted.
    static TimeValue  FromSeconds(float seconds);

    void              Clear() { ticks_ = 0; fraction_ = 0.0f; }
    void              Set(std::int32_t ticks, float fraction) { ticks_ = ticks; fraction_ = fraction; }

    // Results keep the fraction strictly inside (-1, 1) with the sign of the
    // fractional sum it came from; ticks are never borrowed to make it positive.
    TimeValue         Add(const TimeValue& other) const;
    TimeValue         Subtract(const TimeValue& other) const;
    TimeValue         Multiply(float k) const;
    TimeValue         Divide(float k) const;
    void              Increment() { ++ticks_; }
    void              Decrement() { --ticks_; }

    // Ticks first, then fractions; the operands are not normalised, so
    // (1, -0.25) is greater than (0, 0.75).
    bool              LessThan(const TimeValue& other) const;
    bool              GreaterThan(const TimeValue& other) const;
    bool              LessOrEqual(const TimeValue& other) const;
    bool              GreaterOrEqual(const TimeValue& other) const;
    bool              Equal(const TimeValue& other) const;
    bool              NotEqual(const TimeValue& other) const { return !Equal(other); }

    std::int32_t      Ticks() const { return ticks_; }
    float             Fraction() const { return fraction_; }
    float             ToTicks() const;
    float             ToSeconds() const;

    // Ticks per second for the whole program; -1 until set.
    static void       SetTickRate(std::int32_t ticksPerSecond);
    static std::int32_t GetTickRate();

    TimeValue&        operator+=(const TimeValue& other) { return *this = Add(other); }
    TimeValue         operator+(const TimeValue& other) const { return Add(other); }
    TimeValue         operator-(const TimeValue& other) const { return Subtract(other); }
    TimeValue         operator*(float k) const { return Multiply(k); }
    TimeValue         operator/(float k) const { return Divide(k); }
    bool              operator<(const TimeValue& other) const { return LessThan(other); }
    bool              operator>(const TimeValue& other) const { return GreaterThan(other); }
    bool              operator<=(const TimeValue& other) const { return LessOrEqual(other); }
    bool              operator>=(const TimeValue& other) const { return GreaterOrEqual(other); }
    bool              operator==(const TimeValue& other) const { return Equal(other); }

private:
    // Whole ticks by truncation toward zero; the rest becomes the fraction.
    static TimeValue  Split(double ticks);

    std::int32_t      ticks_ = 0;
    float             fraction_ = 0.0f;
};

inline TimeValue operator*(float k, const TimeValue& t) { return t.Multiply(k); }
