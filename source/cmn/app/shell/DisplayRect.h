// The display rectangle: the part of the window that the front end and the
// renderer draw into, set whenever the presentation changes.
#pragma once

#include <cstdint>

// 0, 0, 800, 600 until set.
extern std::int32_t g_displayLeft;
extern std::int32_t g_displayTop;
extern std::int32_t g_displayWidth;
extern std::int32_t g_displayHeight;

void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
void GetDisplayRect(std::int32_t* left, std::int32_t* top, std::int32_t* width, std::int32_t* height);
