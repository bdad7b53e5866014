// D3dDevice: the Direct3D device of the platform layer, so far the part the
// graphics device starts with: vertex declarations made from element lists
// and the declaration currently set. Nothing is drawn yet. Results are 0 on
// success and kD3dInvalidCall for arguments the device refuses.
#pragma once

#include "platform/d3d/VertexElement.h"

#include <cstdint>

namespace platform {

constexpr std::int32_t kD3dOk = 0;
constexpr std::int32_t kD3dInvalidCall = static_cast<std::int32_t>(0x8876086Cu);
constexpr std::int32_t kD3dOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

// A copy of an element list, the end element excluded.
class VertexDeclaration {
public:
    int GetElementCount() const { return count_; }
    const VertexElement& GetElement(int index) const { return elements_[index]; }
    void Release();

private:
    friend class D3dDevice;

    static constexpr int kMaxElements = 64;

    VertexDeclaration() = default;
    ~VertexDeclaration() = default;

    VertexElement elements_[kMaxElements] = {};
    int count_ = 0;
};

class D3dDevice {
public:
    // Null without memory.
    static D3dDevice* Create();
    void Release();

    // kD3dInvalidCall for a null list or one without an end element within
    // the first 64 elements; kD3dOutOfMemory without memory.
    std::int32_t CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** declaration);
    std::int32_t SetVertexDeclaration(VertexDeclaration* declaration);
    VertexDeclaration* GetVertexDeclaration() const { return current_; }

private:
    D3dDevice() = default;
    ~D3dDevice() = default;

    VertexDeclaration* current_ = nullptr;
};

} // namespace platform
