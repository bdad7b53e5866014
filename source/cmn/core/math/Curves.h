// Curve helpers: a cubic polynomial with its adaptive integral, and a
// piecewise-linear table of rows in ascending x.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

// c.x + c.y x + c.z x^2 + c.w x^3; the coefficients are a Vector4 so that
// Vector4::ScaleInPlace scales the polynomial.
struct Cubic {
    ZK::Math::Vector4 c;

    float Evaluate(float x) const;
    // Adaptive Simpson integral over [a, b] (exact for a cubic at the first
    // level); callers start with depth 0.
    float Integrate(float a, float b, float tolerance, int depth) const;
};

struct CurveTable {
    struct Row {
        float x, y;
        float inverseStep;  // 1 / (next row's x - x), 0 for a zero step or the last row
    };

    Row* rows = nullptr;
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    float minX = 0.0f;
    float maxX = 0.0f;

    // Allocates the rows; false (capacity 0) when they cannot be had. The
    // table must not hold rows.
    bool Init(std::int32_t rowCount);
    void Free();
    // Appends a row; rows are expected in ascending x. A full table refuses
    // the row, reports it and returns false.
    bool Push(float x, float y);
};
