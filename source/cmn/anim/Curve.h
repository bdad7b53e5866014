// Dravo::Curve: a piecewise-linear curve of (time, value) points, each with
// the reciprocal of the time span to the next point precomputed. Room for 8
// points lies inside the object; a larger capacity moves them to animation
// memory.
#pragma once

#include <cstdint>

namespace Dravo {

class Curve {
public:
    struct Point {
        float time;
        float value;
        float inverseSpan;  // 1 / (next time - time); 0 for the last point and spans whose square is below 0.0001
    };
    static constexpr std::int32_t kInlinePoints = 8;

    Curve() = default;
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    ~Curve();

    // Empties the curve and makes room for n points; false (room for none
    // beyond the inline ones) when the block cannot be had.
    bool SetCapacity(std::int32_t n);
    // Stores point i (ignored outside the capacity) and recomputes the span
    // reciprocal of point i - 1; the curve then has at least i + 1 points.
    void SetPoint(std::int32_t i, float time, float value);

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    const Point& GetPoint(std::int32_t i) const { return points_[i]; }

private:
    Point inline_[kInlinePoints] = {};
    Point* points_ = inline_;
    std::int32_t capacity_ = kInlinePoints;
    std::int32_t count_ = 0;
};

} // namespace Dravo
