// The device system in use.
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace platform {

namespace {
// Only the pointer is stored and never owned; an installed system must outlive its installation
// until null puts the host's own back.
InputDeviceSystem* g_installedDeviceSystem = nullptr;
}

InputDeviceSystem& GetInputDeviceSystem()
{
    return g_installedDeviceSystem ? *g_installedDeviceSystem : HostInputDeviceSystem();
}

void SetInputDeviceSystem(InputDeviceSystem* system)
{
    g_installedDeviceSystem = system;
}

} // namespace platform
