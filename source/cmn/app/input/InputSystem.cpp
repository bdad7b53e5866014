// The input system's global instance and its tick count.
#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
InputSystem* gInstance = nullptr;
}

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

} // namespace INPUT
