// The UI runtime's host settings and the calls of a running movie.
#include "Kiv/KivAux.h"

#include <cstdio>

namespace {
char g_fontPath[260] = "";
}

void KivAuxSetFontPath(const char* folder)
{
    std::snprintf(g_fontPath, sizeof g_fontPath, "%s", folder ? folder : "");
}

const char* KivAuxGetFontPath()
{
    return g_fontPath;
}

bool KivQueueButtonEvent(int, int, int)
{
    return false;
}

bool KivGetVariable(const char*, char* text, int capacity)
{
    if (text && capacity > 0) text[0] = '\0';
    return false;
}

bool KivCallFunction(const char*)
{
    return false;
}
