// The input system's global instance and its tick count.
#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
InputSystem* gInputSystem = nullptr;
}

void InputSystem::Create(SYSTEM::System&)
{
    if (!gInputSystem)
        gInputSystem = new (std::nothrow) InputSystem();
}

void InputSystem::Destroy()
{
    delete gInputSystem;
    gInputSystem = nullptr;
}

InputSystem* InputSystem::Instance()
{
    return gInputSystem;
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

} // namespace INPUT
