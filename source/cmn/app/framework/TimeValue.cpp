// Time value arithmetic. Float work is done in double and stored back as
// 32-bit floats; integer parts are always taken by truncation toward zero.
#include "cmn/app/framework/TimeValue.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace {

// Ticks per second; -1 means unset, which FromSeconds and ToSeconds assert against.
float g_tickRate = -1.0f;

// Tick sums wrap like the 32-bit counter they are instead of overflowing.
std::int32_t WrapTicks(std::int64_t ticks)
{
    // Only the low 32 bits are kept, so 2147483647 + 1 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
}

} // namespace

TimeValue TimeValue::Split(double ticks)
{
    // Truncation keeps the fraction's sign: 2.75 splits into (2, 0.75) and -2.75 into (-2, -0.75).
    const double whole = std::trunc(ticks);
    assert(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max());
    return TimeValue(static_cast<std::int32_t>(whole), static_cast<float>(ticks - whole));
}

TimeValue TimeValue::FromSeconds(float seconds)
{
    assert(g_tickRate > 0.0f);
    // At 60 ticks per second, 0.5 s becomes 30 ticks, that is (30, 0).
    return Split(static_cast<double>(g_tickRate) * static_cast<double>(seconds));
}

TimeValue TimeValue::Add(const TimeValue& other) const
{
    // Fractions are summed in double and any whole part moves to the ticks: 0.75 + 0.5 carries 1
    // and leaves 0.25, while -0.75 + -0.5 carries -1 and leaves -0.25.
    const double sum = static_cast<double>(fraction_) + other.fraction_;
    const double carry = std::trunc(sum);
    return TimeValue(WrapTicks(std::int64_t{ticks_} + other.ticks_ + static_cast<std::int64_t>(carry)),
                     static_cast<float>(sum - carry));
}

TimeValue TimeValue::Subtract(const TimeValue& other) const
{
    const double difference = static_cast<double>(fraction_) - other.fraction_;
    // Here 0.25 - 0.75 = -0.5 truncates to a carry of 0, so (3, 0.25) - (1, 0.75) gives (2, -0.5),
    // not (1, 0.5).
    const double carry = std::trunc(difference);
    return TimeValue(WrapTicks(std::int64_t{ticks_} - other.ticks_ + static_cast<std::int64_t>(carry)),
                     static_cast<float>(difference - carry));
}

TimeValue TimeValue::Multiply(float k) const
{
    // The whole value is scaled before splitting, so (1, 0.5) * 3 = 4.5 gives (4, 0.5).
    return Split((static_cast<double>(ticks_) + fraction_) * k);
}

TimeValue TimeValue::Divide(float k) const
{
    assert(k != 0.0f);
    return Split((static_cast<double>(ticks_) + fraction_) / k);
}

bool TimeValue::LessThan(const TimeValue& other) const
{
    // Strict comparisons use the exact fractions, with no tolerance.
    return ticks_ < other.ticks_ || (ticks_ == other.ticks_ && fraction_ < other.fraction_);
}

bool TimeValue::GreaterThan(const TimeValue& other) const
{
    return ticks_ > other.ticks_ || (ticks_ == other.ticks_ && fraction_ > other.fraction_);
}

bool TimeValue::LessOrEqual(const TimeValue& other) const
{
    if (ticks_ != other.ticks_)
        return ticks_ < other.ticks_;
    // With equal ticks, a fraction up to kTolerance above the other's still counts, which matches
    // Equal.
    return fraction_ < other.fraction_ ||
           static_cast<double>(fraction_) <= static_cast<double>(other.fraction_) + kTolerance;
}

bool TimeValue::GreaterOrEqual(const TimeValue& other) const
{
    if (ticks_ != other.ticks_)
        return ticks_ > other.ticks_;
    return fraction_ > other.fraction_ ||
           static_cast<double>(fraction_) >= static_cast<double>(other.fraction_) - kTolerance;
}

bool TimeValue::Equal(const TimeValue& other) const
{
    // Ticks must match exactly, so (1, -0.25) and (0, 0.75), the same time, compare unequal.
    return ticks_ == other.ticks_ &&
           std::fabs(static_cast<double>(fraction_) - static_cast<double>(other.fraction_)) < kTolerance;
}

float TimeValue::ToTicks() const
{
    return static_cast<float>(static_cast<double>(ticks_) + fraction_);
}

float TimeValue::ToSeconds() const
{
    assert(g_tickRate > 0.0f);
    return static_cast<float>((static_cast<double>(ticks_) + fraction_) / g_tickRate);
}

void TimeValue::SetTickRate(std::int32_t ticksPerSecond)
{
    // The rate is held as a float; GetTickRate truncates it back to an integer.
    g_tickRate = static_cast<float>(ticksPerSecond);
}

std::int32_t TimeValue::GetTickRate()
{
    return static_cast<std::int32_t>(g_tickRate);
}
