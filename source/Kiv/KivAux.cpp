// The UI runtime's host settings.
#include "Kiv/KivAux.h"

#include <cstdio>

namespace {
char gFontPath[260] = "";
}

void KivAuxSetFontPath(const char* folder)
{
    std::snprintf(gFontPath, sizeof gFontPath, "%s", folder ? folder : "");
}

const char* KivAuxGetFontPath()
{
    return gFontPath;
}
