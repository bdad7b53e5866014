// ZkglRend::FrameBuffer: a surface that cameras render into. As yet it holds
// its size in pixels, whether cameras may render into it, and how many do.
#pragma once

namespace ZkglRend {

class FrameBuffer {
public:
                      FrameBuffer(int width, int height) : width_(width), height_(height) {}

    int               GetWidth() const { return width_; }
    int               GetHeight() const { return height_; }
    // A buffer marked unusable takes no new camera.
    bool              IsUsable() const { return usable_; }
    void              SetUsable(bool usable) { usable_ = usable; }
    int               GetCameraCount() const { return cameraCount_; }

private:
    friend class Device;

    int               width_;
    int               height_;
    bool              usable_ = true;
    int               cameraCount_ = 0;
};

} // namespace ZkglRend
