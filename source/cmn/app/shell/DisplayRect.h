// The display rectangle: the part of the window that the front end and the
// renderer draw into, set whenever the presentation changes.
#pragma once

#include <cstdint>

// 0, 0, 800, 600 until set.
extern std::int32_t gDisplayLeft;
extern std::int32_t gDisplayTop;
extern std::int32_t gDisplayWidth;
extern std::int32_t gDisplayHeight;

void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
