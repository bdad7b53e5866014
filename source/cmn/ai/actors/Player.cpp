// The team players.
#include "cmn/ai/actors/Player.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr std::int32_t kLowestAttributeRating = 50;
constexpr std::int32_t kHighestAttributeRating = 100;

}  // namespace

std::int32_t tPlayer::GetAttribute(std::int32_t n) const
{
    assert(n >= 0 && n < kAttributeCount);
    return attributes_[0][n];
}

std::int32_t tPlayer::GetAttributeRating(std::int32_t n) const
{
    assert(n >= 0 && n < kAttributeCount);
    std::int32_t sum = 0;
    for (const auto& row : attributes_) sum += row[n];
    return std::clamp(sum, kLowestAttributeRating, kHighestAttributeRating);
}
