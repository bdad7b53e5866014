// ZkglRend::Device: the graphics device singleton and its frame cycle.
// As yet it draws nothing: frames are bracketed and counted, and the device
// never loses itself, so the lost-device reset path is never taken.
#pragma once

namespace ZkglRend {

// Result codes; operations write them into their first out-parameter and
// return them (1 success, 0 or negative an error).
enum : int {
    RESULT_OK = 1,
    RESULT_NOT_SUPPORTED = -99,
    RESULT_END_WITHOUT_FRAME = -11285,
    RESULT_BEGIN_NOT_ALLOWED = -11288,
};

class Device {
public:
    // Between frames to scene open; -11288 when a frame is open already.
    int               BeginFrame(int& result);
    // Ends the scene and presents it, then runs the graphics runtime's
    // deferred releases for the frame; -11285 without an open frame.
    int               EndFrame(int& result);
    int               IsInFrame(bool& inFrame) const;
    // 1 when the device passed its capability check, else -99.
    int               CheckCapabilities(int& result) const;
    unsigned          GetFrameCount() const { return frameCounter_; }
    // Shuts the device down and destroys the singleton.
    int               Shutdown();

private:
    enum class FrameState { SceneOpen = 0, BetweenFrames = 2 };

    FrameState        frameState_ = FrameState::BetweenFrames;
    bool              inFrame_ = false;
    unsigned          frameCounter_ = 0;
};

// The singleton, made on first use; null when memory for it cannot be had.
Device* GetDevice();

// Waits until the graphics processor has finished the submitted frames.
int WaitForGpu();

} // namespace ZkglRend
