// The camera system's freeze.
#include "cmn/present/CameraSystem.h"

#include <cstdint>

namespace CameraSystem {

namespace {

std::uint8_t g_cameraFrozen = 0;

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

} // namespace CameraSystem
