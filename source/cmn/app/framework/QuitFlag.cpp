// The quit flag.
#include "cmn/app/framework/QuitFlag.h"

namespace {
bool gQuit = false;
}

void RequestQuit()
{
    gQuit = true;
}

bool QuitRequested()
{
    return gQuit;
}

void ClearQuitRequest()
{
    gQuit = false;
}
