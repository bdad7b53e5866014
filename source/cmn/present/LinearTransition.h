// LinearTransitionFloat: x mapped from [x0, x1] onto [y0, y1], held at the
// ends outside the range; y0 for an empty range.
#pragma once

inline float LinearTransitionFloat(float x, float x0, float x1, float y0, float y1)
{
    if (x1 == x0) return y0;
    float t = (x - x0) / (x1 - x0);
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return y0 + (y1 - y0) * t;
}
