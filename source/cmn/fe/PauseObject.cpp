// The pause object singleton.
#include "cmn/fe/PauseObject.h"

#include <new>

namespace {
PauseObject* gPauseObject = nullptr;
}

void PauseObject::Create()
{
    if (!gPauseObject)
        gPauseObject = new (std::nothrow) PauseObject();
}

void PauseObject::Destroy()
{
    delete gPauseObject;
    gPauseObject = nullptr;
}

PauseObject* GetPauseObject()
{
    return gPauseObject;
}
