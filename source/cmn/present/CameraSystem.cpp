// The camera system's freeze.
#include "cmn/present/CameraSystem.h"

#include <cstdint>

namespace CameraSystem {

namespace {

// The value -1 stands for no requested preset.
constexpr int kNoPreset = -1;

// 0 means not frozen; any other value means frozen.
std::uint8_t g_cameraFrozen = 0;
int g_cameraPreset = kNoPreset;
// Counts UpdateOnce calls. Reset does not clear it, so the count runs for the whole program.
int g_oneOffUpdates = 0;

} // namespace

void Freeze()
{
    g_cameraFrozen = 1;
}

void Unfreeze()
{
    g_cameraFrozen = 0;
}

bool IsFrozen()
{
    return g_cameraFrozen != 0;
}

void Reset()
{
    g_cameraFrozen = 0;
    g_cameraPreset = kNoPreset;
}

void RequestCamera(int preset)
{
    // The preset is not range-checked, and the last request wins.
    g_cameraPreset = preset;
}

int GetRequestedCamera()
{
    return g_cameraPreset;
}

void UpdateOnce(int, int)
{
    ++g_oneOffUpdates;
}

int GetOneOffUpdateCount()
{
    return g_oneOffUpdates;
}

} // namespace CameraSystem
