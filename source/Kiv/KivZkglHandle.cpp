// Release of graphics-library names held in instantiated objects.
#include "Kiv/KivZkglHandle.h"

#include "cmn/gfx/core/String.h"

void DestroyAndFreeZkglHandle(ZkglCore::String* handle)
{
    if (!handle || handle->IsNull()) return;
    ZkglCore::String::Release(*handle);
    *handle = ZkglCore::String();
}
