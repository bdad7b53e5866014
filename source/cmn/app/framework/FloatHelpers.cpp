// The float helpers.
#include "cmn/app/framework/FloatHelpers.h"

#include <cmath>
#include <limits>

void SplitFloat(float x, std::int32_t* integer, float* fraction)
{
    const float whole = std::trunc(x);
    *fraction = x - whole;
    // A conversion of a value outside the range is undefined, so it stops
    // at the range's ends.
    constexpr float kLowest = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    if (std::isnan(whole))
        *integer = 0;
    else if (whole < kLowest)
        *integer = std::numeric_limits<std::int32_t>::min();
    else if (whole >= -kLowest)
        *integer = std::numeric_limits<std::int32_t>::max();
    else
        *integer = static_cast<std::int32_t>(whole);
}

float AbsFloat(float x) { return std::fabs(x); }
