// ZkglRend::FrameBuffer: a surface that cameras render into. As yet it holds
// only its size in pixels.
#pragma once

namespace ZkglRend {

class FrameBuffer {
public:
                      FrameBuffer(int width, int height) : width_(width), height_(height) {}

    int               GetWidth() const { return width_; }
    int               GetHeight() const { return height_; }

private:
    int               width_;
    int               height_;
};

} // namespace ZkglRend
