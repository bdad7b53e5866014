// Small float helpers of the framework: the split of a value into its whole
// part and its fraction, and the absolute value.
#pragma once

#include <cstdint>

// integer = x truncated toward zero (held to the 32-bit range, 0 for NaN),
// fraction = x minus its whole part, so both carry x's sign.
void SplitFloat(float x, std::int32_t* integer, float* fraction);
float AbsFloat(float x);
