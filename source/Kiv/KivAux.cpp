// The UI runtime's host settings.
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
