// The input system's global instance and its tick count.
#include "cmn/app/input/InputSystem.h"

#include "cmn/app/framework/LayerServices.h"

#include <new>

namespace INPUT {

namespace {

InputSystem* gInstance = nullptr;

void TickInstance()
{
    if (gInstance)
        gInstance->Tick();
}

} // namespace

void InputSystem::Create(SYSTEM::System&)
{
    if (!gInstance)
        gInstance = new (std::nothrow) InputSystem();
}

void InputSystem::Destroy()
{
    delete gInstance;
    gInstance = nullptr;
}

InputSystem* InputSystem::Instance()
{
    return gInstance;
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
