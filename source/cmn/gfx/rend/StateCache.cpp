// Setting device state through the cache.
#include "cmn/gfx/rend/StateCache.h"

#include "cmn/gfx/rend/Device.h"
#include "platform/d3d/D3dDevice.h"

namespace ZkglRend {

int StateCache::SetVertexDeclaration(platform::VertexDeclaration* declaration)
{
    // The cache compares pointers, so a different declaration object always reaches the device,
    // even when its contents match.
    if (declaration != vertexDeclaration_) {
        device_.SetVertexDeclaration(declaration);
        vertexDeclaration_ = declaration;
    }
    return kResultOk;
}

void StateCache::Forget(const platform::VertexDeclaration* declaration)
{
    // Other declarations leave the cache alone. Clearing the cached one stops the cache from
    // holding a pointer to a freed object; a new declaration at the same address would otherwise
    // be skipped.
    if (declaration != vertexDeclaration_) return;
    device_.SetVertexDeclaration(nullptr);
    vertexDeclaration_ = nullptr;
}

} // namespace ZkglRend
