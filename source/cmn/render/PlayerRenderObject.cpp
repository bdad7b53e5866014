// The choice of a player view's render object by its scene name.
#include "cmn/render/PlayerRenderObject.h"

#include <cstring>
#include <new>

PlayerRenderObject* CreatePlayerRenderObject(const char* sceneName)
{
    if (sceneName && std::strstr(sceneName, "stub")) return new (std::nothrow) PlayerRenderStub();
    return new (std::nothrow) PlayerRenderObject();
}
