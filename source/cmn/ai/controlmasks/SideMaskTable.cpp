// The control-mask table.
#include "cmn/ai/controlmasks/SideMaskTable.h"

#include <cassert>

// Answers button-pattern tests against per-side masks. SetMasks stores both masks of either side,
// and SetSide picks which side every later test reads. Each test reduces to IsWithin, which holds
// when every bit of entry i's pattern is also set in the mask.
void CSideMaskTable::SetSide(std::int32_t side)
{
    assert(side == 0 || side == 1);
    side_ = side;
}

void CSideMaskTable::SetMasks(std::int32_t side, std::uint16_t first, std::uint16_t second)
{
    assert(side == 0 || side == 1);
    first_[side] = first;
    second_[side] = second;
}

bool CSideMaskTable::IsWithin(std::int32_t i, std::uint16_t mask) const
{
    assert(i >= 0 && i < count_);
    const std::uint16_t pattern = patterns_[i];
    // Example: pattern 0x0006 with mask 0x0007 gives 0x0006, so it lies within; with mask 0x0005
    // it gives 0x0004, so it does not.
    return (pattern & mask) == pattern;
}

bool CSideMaskTable::IsInFirst(std::int32_t i) const { return IsWithin(i, first_[side_]); }

bool CSideMaskTable::IsInFirstNotSecond(std::int32_t i) const
{
    return IsWithin(i, first_[side_]) && !IsWithin(i, second_[side_]);
}

bool CSideMaskTable::IsInSecondNotFirst(std::int32_t i) const
{
    return !IsWithin(i, first_[side_]) && IsWithin(i, second_[side_]);
}
