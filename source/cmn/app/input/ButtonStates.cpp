// The controller-state table as the frame source.
#include "cmn/app/input/ButtonStates.h"

#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
CButtonStates* gButtonStates = nullptr;
}

void CButtonStates::Create()
{
    if (gButtonStates)
        return;
    gButtonStates = new (std::nothrow) CButtonStates();
    SYSTEM::SetInputFrameSource(gButtonStates);
}

CButtonStates* CButtonStates::Instance()
{
    return gButtonStates;
}

void DestroyControllerLayer()
{
    if (!gButtonStates)
        return;
    SYSTEM::SetInputFrameSource(nullptr);
    delete gButtonStates;
    gButtonStates = nullptr;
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
