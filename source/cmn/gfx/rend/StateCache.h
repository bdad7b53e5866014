// StateCache: the device state the graphics device set last; a setter passes
// a value on to the device only when it differs from the current one.
#pragma once

namespace platform {
class D3dDevice;
class VertexDeclaration;
}

namespace ZkglRend {

class StateCache {
public:
    explicit StateCache(platform::D3dDevice& device) : device_(device) {}

    // 1.
    int SetVertexDeclaration(platform::VertexDeclaration* declaration);
    platform::VertexDeclaration* GetVertexDeclaration() const { return vertexDeclaration_; }
    // Forgets a declaration that is going away.
    void Forget(const platform::VertexDeclaration* declaration);

private:
    platform::D3dDevice& device_;
    platform::VertexDeclaration* vertexDeclaration_ = nullptr;
};

} // namespace ZkglRend
