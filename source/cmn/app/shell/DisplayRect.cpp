// The display rectangle.
#include "cmn/app/shell/DisplayRect.h"

std::int32_t g_displayLeft = 0;
std::int32_t g_displayTop = 0;
std::int32_t g_displayWidth = 800;
std::int32_t g_displayHeight = 600;

// Stores the values as given, with no check of sign or against the window's size.
void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    g_displayLeft = left;
    g_displayTop = top;
    g_displayWidth = width;
    g_displayHeight = height;
}

// All four out-pointers are written, so none may be null.
void GetDisplayRect(std::int32_t* left, std::int32_t* top, std::int32_t* width, std::int32_t* height)
{
    *left = g_displayLeft;
    *top = g_displayTop;
    *width = g_displayWidth;
    *height = g_displayHeight;
}
