// The pause object singleton.
#include "cmn/fe/PauseObject.h"

#include <new>

namespace {
PauseObject* g_pauseObject = nullptr;
}

void PauseObject::Create()
{
    // A second Create keeps the existing object.
    if (!g_pauseObject)
        g_pauseObject = new (std::nothrow) PauseObject();
}

void PauseObject::Destroy()
{
    delete g_pauseObject;
    // Clearing the pointer lets a later Create make a fresh object.
    g_pauseObject = nullptr;
}

PauseObject* GetPauseObject()
{
    return g_pauseObject;
}
