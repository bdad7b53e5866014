// The input system's global instance and its tick count.
#include "cmn/app/input/InputSystem.h"

#include "cmn/app/framework/LayerServices.h"

#include <new>

namespace INPUT {

namespace {

InputSystem* g_inputSystem = nullptr;

void TickInstance()
{
    if (g_inputSystem)
        g_inputSystem->Tick();
}

} // namespace

void InputSystem::Create(SYSTEM::System&)
{
    if (!g_inputSystem)
        g_inputSystem = new (std::nothrow) InputSystem();
}

void InputSystem::Destroy()
{
    delete g_inputSystem;
    g_inputSystem = nullptr;
}

InputSystem* InputSystem::Instance()
{
    return g_inputSystem;
}

void InputSystem::Tick()
{
    if (tickCount_ < kMaxTicks)
        ++tickCount_;
}

void InputSystem::LowerTickCount()
{
    if (tickCount_ > 0)
        --tickCount_;
}

void InstallInputServices()
{
    SYSTEM::SetInputServices({&InputSystem::Create, &TickInstance, &InputSystem::Destroy});
}

} // namespace INPUT
