// The controller-state table as the frame source.
#include "cmn/app/input/ButtonStates.h"

#include "cmn/app/input/InputSystem.h"

#include <new>

namespace INPUT {

namespace {
CButtonStates* g_instance = nullptr;
}

void CButtonStates::Create()
{
    if (g_instance)
        return;
    g_instance = new (std::nothrow) CButtonStates();
    SYSTEM::SetInputFrameSource(g_instance);
}

CButtonStates* CButtonStates::Instance()
{
    return g_instance;
}

void DestroyControllerLayer()
{
    if (!g_instance)
        return;
    SYSTEM::SetInputFrameSource(nullptr);
    delete g_instance;
    g_instance = nullptr;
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
