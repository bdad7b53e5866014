// The software device's vertex declarations.
#include "platform/d3d/D3dDevice.h"

#include <new>

namespace platform {

void VertexDeclaration::Release() { delete this; }

// The nothrow form makes Create return null instead of throwing when memory runs out.
D3dDevice* D3dDevice::Create() { return new (std::nothrow) D3dDevice(); }

void D3dDevice::Release() { delete this; }

std::int32_t D3dDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** declaration)
{
    // The output is cleared before any later failure, so a refused call never leaves a stale
    // pointer behind.
    if (!elements || !declaration) return kD3dInvalidCall;
    *declaration = nullptr;
    // Counts the elements before the end marker: an end at index 3 gives a count of 3, and the
    // marker itself is not copied.
    int count = 0;
    while (count < VertexDeclaration::kMaxElements && !IsDeclEnd(elements[count])) ++count;
    if (count == VertexDeclaration::kMaxElements) return kD3dInvalidCall;
    VertexDeclaration* made = new (std::nothrow) VertexDeclaration();
    if (!made) return kD3dOutOfMemory;
    for (int i = 0; i < count; ++i) made->elements_[i] = elements[i];
    made->count_ = count;
    *declaration = made;
    return kD3dOk;
}

std::int32_t D3dDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    // Only the pointer is kept; the device takes no ownership and never releases it, and null
    // clears the setting.
    current_ = declaration;
    return kD3dOk;
}

} // namespace platform
