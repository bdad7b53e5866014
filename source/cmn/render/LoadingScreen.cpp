// The loading screen.
#include "cmn/render/LoadingScreen.h"

#include "cmn/core/TickTimer.h"

#include <cstring>
#include <new>

namespace {

// The one screen, owned here; StartLoadingScreen and StopLoadingScreen are the only places that
// replace it.
LoadingScreen* g_loadingScreen = nullptr;
// Separate from g_loadingScreen: stopping the screen does not clear it.
bool g_loadingScreenActive = false;

} // namespace

LoadingScreen::LoadingScreen(const char* configName) : startTime_(GetTimerTicks())
{
    // strncpy into the zeroed array with room for one less byte keeps the terminator. A
    // 70-character name keeps 63; a null name leaves the name empty.
    if (configName) std::strncpy(configName_, configName, kConfigNameSize - 1);
}

LoadingScreen* StartLoadingScreen(const char* configName)
{
    // Any running screen is deleted first, so pointers held to it dangle.
    StopLoadingScreen();
    g_loadingScreen = new (std::nothrow) LoadingScreen(configName);
    return g_loadingScreen;
}

void StopLoadingScreen()
{
    delete g_loadingScreen;
    g_loadingScreen = nullptr;
}

LoadingScreen* GetLoadingScreen()
{
    return g_loadingScreen;
}

void AdvanceLoadingScreen(LoadingScreen* screen)
{
    // A null screen is ignored.
    if (screen) screen->Advance();
}

void SetLoadingScreenActive(bool active)
{
    g_loadingScreenActive = active;
}

bool IsLoadingScreenActive()
{
    return g_loadingScreenActive;
}
