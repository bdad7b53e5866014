// The controller-state table as the frame source.
#include "cmn/app/input/ButtonStates.h"

#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
CButtonStates* gInstance = nullptr;
}

void CButtonStates::Create()
{
    if (gInstance)
        return;
    gInstance = new (std::nothrow) CButtonStates();
    SYSTEM::SetInputFrameSource(gInstance);
}

CButtonStates* CButtonStates::Instance()
{
    return gInstance;
}

void DestroyControllerLayer()
{
    if (!gInstance)
        return;
    SYSTEM::SetInputFrameSource(nullptr);
    delete gInstance;
    gInstance = nullptr;
}

void CButtonStates::Update()
{
    InputSystem* input = InputSystem::Instance();
    if (!input)
        return;
    while (input->GetTickCount() > 0) {
        input->LowerTickCount();
        if (queued_ < kQueueSize)
            ++queued_;
    }
}

void CButtonStates::Advance()
{
    pending_ = queued_;
}

void CButtonStates::NextFrame()
{
    if (pending_ > 0) {
        --pending_;
        --queued_;
    }
}

} // namespace INPUT
