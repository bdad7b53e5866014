// Power-of-two tests and rounding of sizes and offsets up to an alignment.
#pragma once

template <typename T>
constexpr bool IsPowerOfTwo(T value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The first multiple of alignment (a power of two) that is not below value.
template <typename T>
constexpr T AlignUp(T value, T alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
