// The device singleton and its frame state machine.
#include "cmn/gfx/rend/Device.h"

#include "cmn/gfx/core/Runtime.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <new>

namespace ZkglRend {

namespace {

Device* gDevice = nullptr;

std::uint32_t FormatOfDepth(int bits)
{
    // A 32-bit mode without alpha reports 24 significant bits.
    switch (bits) {
    case 24:
    case 32: return FORMAT_X8R8G8B8;
    case 16: return FORMAT_R5G6B5;
    default: return FORMAT_UNKNOWN;
    }
}

} // namespace

Device* GetDevice()
{
    if (!gDevice)
        gDevice = new (std::nothrow) Device();
    return gDevice;
}

int Device::BeginFrame(int& result)
{
    inFrame_ = true;
    if (frameState_ != FrameState::BetweenFrames)
        return result = RESULT_BEGIN_NOT_ALLOWED;
    frameState_ = FrameState::SceneOpen;
    return result = RESULT_OK;
}

int Device::EndFrame(int& result)
{
    inFrame_ = false;
    if (frameState_ != FrameState::SceneOpen)
        return result = RESULT_END_WITHOUT_FRAME;
    frameState_ = FrameState::BetweenFrames;
    ++frameCounter_;
    // Blocks removed while the graphics processor may still read them are
    // released by frame.
    if (ZkglCore::Runtime* runtime = ZkglCore::GetRuntime()) runtime->ProcessDeferredReleases();
    return result = RESULT_OK;
}

int Device::IsInFrame(bool& inFrame) const
{
    inFrame = inFrame_;
    return RESULT_OK;
}

int Device::CheckCapabilities(int& result)
{
    const Capabilities* record = nullptr;
    GetCapabilities(result, record);
    return result = RESULT_OK;
}

int Device::GetCapabilities(int& result, const Capabilities*& record)
{
    if (!capabilitiesMade_) {
        capabilitiesMade_ = true;
        const int count = platform::GetDisplayModeCount();
        for (int i = 0; i < count && capabilities_.displayModeCount < Capabilities::MAX_DISPLAY_MODES; ++i) {
            platform::DisplayMode mode{};
            if (!platform::GetDisplayModeAt(i, &mode))
                continue;
            capabilities_.displayModes[capabilities_.displayModeCount++] = {mode.width, mode.height,
                                                                             FormatOfDepth(mode.bits)};
        }
        // The adapter lists its modes from the smallest up; the window system
        // may list them the other way round.
        std::stable_sort(capabilities_.displayModes, capabilities_.displayModes + capabilities_.displayModeCount,
                         [](const DisplayModeEntry& a, const DisplayModeEntry& b) {
                             return a.width != b.width ? a.width < b.width : a.height < b.height;
                         });
    }
    record = &capabilities_;
    return result = RESULT_OK;
}

int Device::Shutdown()
{
    if (gDevice == this)
        gDevice = nullptr;
    delete this;
    return RESULT_OK;
}

int WaitForGpu()
{
    return RESULT_OK;
}

} // namespace ZkglRend
