// RenderMethodInstance: the device's program made from one pass's compiled
// shader block of a render method. As yet it only keeps the block; reading
// its techniques and passes comes with the renderer.
#pragma once

namespace ZkglRend {

class RenderMethodInstance {
public:
    explicit RenderMethodInstance(const void* block) : block_(block) {}

    const void* GetBlock() const { return block_; }

private:
    const void* block_;
};

} // namespace ZkglRend
