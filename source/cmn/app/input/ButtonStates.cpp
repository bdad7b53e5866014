// The controller-state table as the frame source.
#include "cmn/app/input/ButtonStates.h"

#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
CButtonStates* g_buttonStates = nullptr;
}

void CButtonStates::Create()
{
    if (g_buttonStates)
        return;
    g_buttonStates = new (std::nothrow) CButtonStates();
    SYSTEM::SetInputFrameSource(g_buttonStates);
}

CButtonStates* CButtonStates::Instance()
{
    return g_buttonStates;
}

void DestroyControllerLayer()
{
    if (!g_buttonStates)
        return;
    SYSTEM::SetInputFrameSource(nullptr);
    delete g_buttonStates;
    g_buttonStates = nullptr;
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
