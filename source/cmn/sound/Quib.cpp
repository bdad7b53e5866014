// The sound command interface's allocator, start, stop and lock.
#include "cmn/sound/Quib.h"

#include "cmn/core/CriticalSection.h"

namespace Quib {

namespace {

ForwardingAllocator* g_quibAllocator = nullptr;
CriticalSection g_quibLock;
bool g_quibRunning = false;

} // namespace

int SetAllocator(ForwardingAllocator* allocator)
{
    // The allocator is refused between Init and Shutdown; while stopped, any pointer, null
    // included, is accepted.
    if (g_quibRunning) return kResultAllocatorLocked;
    g_quibAllocator = allocator;
    return 0;
}

ForwardingAllocator* GetAllocator()
{
    return g_quibAllocator;
}

int Init()
{
    // Init on a running interface does not make the lock again, and Shutdown while stopped deletes
    // nothing.
    if (!g_quibRunning) g_quibLock.Init();
    g_quibRunning = true;
    return 0;
}

int Shutdown()
{
    if (g_quibRunning) g_quibLock.Delete();
    g_quibRunning = false;
    return 0;
}

bool IsRunning()
{
    return g_quibRunning;
}

void Lock()
{
    // Before Init and after Shutdown, Lock and Unlock do nothing.
    if (g_quibRunning) g_quibLock.Enter();
}

void Unlock()
{
    if (g_quibRunning) g_quibLock.Leave();
}

} // namespace Quib
