// The display rectangle.
#include "cmn/app/shell/DisplayRect.h"

std::int32_t gDisplayLeft = 0;
std::int32_t gDisplayTop = 0;
std::int32_t gDisplayWidth = 800;
std::int32_t gDisplayHeight = 600;

void SetDisplayRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    gDisplayLeft = left;
    gDisplayTop = top;
    gDisplayWidth = width;
    gDisplayHeight = height;
}
