// The quit flag.
#include "cmn/app/framework/QuitFlag.h"

namespace {
// One flag for the whole process; once raised, only ClearQuitRequest lowers it.
bool g_quit = false;
}

void RequestQuit()
{
    g_quit = true;
}

bool QuitRequested()
{
    return g_quit;
}

void ClearQuitRequest()
{
    g_quit = false;
}
