// Points of a piecewise-linear curve.
#include "cmn/anim/Curve.h"

#include "cmn/anim/AnimAlloc.h"

namespace Dravo {

Curve::~Curve()
{
    // Only a separately allocated block is freed; the inline points are part of the object.
    if (points_ != inline_) AnimFree(points_);
}

bool Curve::SetCapacity(std::int32_t n)
{
    // Any earlier block is released first, so the curve is empty even when the call fails.
    if (points_ != inline_) AnimFree(points_);
    points_ = inline_;
    capacity_ = kInlinePoints;
    count_ = 0;
    // Up to 8 points use the inline room; a negative n returns false.
    if (n <= kInlinePoints) return n >= 0;
    // The size is computed in 64 bits, so a huge n is refused instead of wrapping.
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(n)} * sizeof(Point);
    auto* points = bytes > UINT32_MAX
                       ? nullptr
                       : static_cast<Point*>(AnimAlloc(static_cast<std::uint32_t>(bytes), "Dravo::Curve", 1));
    if (!points) return false;
    for (std::int32_t i = 0; i < n; ++i) points[i] = Point{};
    points_ = points;
    capacity_ = n;
    return true;
}

void Curve::SetPoint(std::int32_t i, float time, float value)
{
    if (i < 0 || i >= capacity_) return;
    points_[i] = Point{time, value, 0.0f};
    if (i >= count_) count_ = i + 1;
    if (i > 0) {
        const float span = time - points_[i - 1].time;
        // A span whose square is below 0.0001 (under 0.01 in length) gets 0 instead of a huge
        // reciprocal. Times 1.0 and 1.5 give 2. A point keeps 0 until the next point is set.
        points_[i - 1].inverseSpan = span * span < 0.0001f ? 0.0f : 1.0f / span;
    }
}

} // namespace Dravo
