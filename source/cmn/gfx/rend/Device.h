// ZkglRend::Device: the graphics device singleton, its frame cycle and its
// cameras. As yet it draws nothing: frames are bracketed and counted, and the
// device never loses itself, so the lost-device reset path is never taken.
// Its capability record lists the display's modes. Starting it makes its back
// buffer, gives every registered render method its device objects and
// publishes what loaded geometry imports.
#pragma once

#include <cstdint>

namespace platform {
class D3dDevice;
}

namespace ZkglRend {

class Camera;
class FrameBuffer;
class StateCache;

// Result codes; operations write them into their first out-parameter and
// return them (1 success, 0 or negative an error).
enum : int {
    kResultFailed = 0,
    kResultOk = 1,
    kResultOutOfMemory = -98,
    kResultNotSupported = -99,
    kResultEndWithoutFrame = -11285,
    kResultBeginNotAllowed = -11288,
};

// Pixel formats of display-mode entries.
enum : std::uint32_t {
    kFormatUnknown = 0,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
};

struct DisplayModeEntry {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t format;
};

// What the device found the adapter able to do.
struct Capabilities {
    static constexpr int kMaxDisplayModes = 64;

    std::int32_t displayModeCount = 0;
    DisplayModeEntry displayModes[kMaxDisplayModes] = {};
};

// Called on the lost-device reset path, before the device is reset.
using ResetCallback = void (*)();

class Device {
public:
    // Starts the software device and its state cache, makes the vertex
    // declarations and programs of every registered render method (the first
    // declaration of each becomes current), and defines, in the graphics
    // runtime's registry, each method's routine table as the "ptr" symbol of
    // its name and the functions geometry imports; slots already waiting for
    // them are filled. 1 (also when already started); -98 without memory.
    int               Init(int& result, const char* parameters);
    bool              IsStarted() const { return d3d_ != nullptr; }
    StateCache*       GetStateCache() const { return stateCache_; }
    // The frame buffer the screen shows, of the window's default size while
    // the device does not draw; null until started.
    FrameBuffer*      GetBackBuffer() const { return backBuffer_; }
    // A new camera rendering into the frame buffer, which counts it; 0 and
    // no camera for a null or unusable frame buffer, -98 without memory.
    int               CreateCamera(int& result, FrameBuffer* frameBuffer, Camera*& camera);
    // Uncounts and destroys it; nothing for null. 1.
    int               DestroyCamera(int& result, Camera* camera);
    // Between frames to scene open; -11288 when a frame is open already.
    int               BeginFrame(int& result);
    // Ends the scene and presents it, then runs the graphics runtime's
    // deferred releases for the frame; -11285 without an open frame.
    int               EndFrame(int& result);
    int               IsInFrame(bool& inFrame) const;
    // 1 when the device passed its capability check, else -99.
    int               CheckCapabilities(int& result);
    // The second capability test, read through the capability record: 1
    // when passed, else -99. The device has every feature it tests.
    int               GraphicsFeatureTest(int& result);
    // Makes the capability record on first use, from the display modes the
    // window system reports (the first kMaxDisplayModes of them), and hands
    // it out; the record lives as long as the device.
    int               GetCapabilities(int& result, const Capabilities*& record);
    // Replaces the routine called before a reset; null calls none.
    void              SetResetCallback(ResetCallback routine) { resetCallback_ = routine; }
    ResetCallback     GetResetCallback() const { return resetCallback_; }
    unsigned          GetFrameCount() const { return frameCounter_; }
    // Releases the render methods' device objects, shuts the device down
    // and destroys the singleton.
    int               Shutdown();

private:
    enum class FrameState { SceneOpen = 0, BetweenFrames = 2 };

    int               StartRenderMethods();
    void              StopRenderMethods();

    FrameState        frameState_ = FrameState::BetweenFrames;
    bool              inFrame_ = false;
    unsigned          frameCounter_ = 0;
    bool              capabilitiesMade_ = false;
    Capabilities      capabilities_;
    ResetCallback     resetCallback_ = nullptr;
    platform::D3dDevice* d3d_ = nullptr;
    StateCache*       stateCache_ = nullptr;
    FrameBuffer*      backBuffer_ = nullptr;
};

// The singleton, made on first use; null when memory for it cannot be had.
Device* GetDevice();

// Waits until the graphics processor has finished the submitted frames.
int WaitForGpu();

} // namespace ZkglRend
