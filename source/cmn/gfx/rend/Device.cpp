// The device singleton and its frame state machine.
#include "cmn/gfx/rend/Device.h"

#include "cmn/gfx/core/Runtime.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <new>

namespace ZkglRend {

namespace {

Device* g_device = nullptr;

std::uint32_t FormatOfDepth(int bits)
{
    // A 32-bit mode without alpha reports 24 significant bits.
    switch (bits) {
    case 24:
    case 32: return kFormatX8R8G8B8;
    case 16: return kFormatR5G6B5;
    default: return kFormatUnknown;
    }
}

} // namespace

Device* GetDevice()
{
    if (!g_device)
        g_device = new (std::nothrow) Device();
    return g_device;
}

int Device::BeginFrame(int& result)
{
    inFrame_ = true;
    if (frameState_ != FrameState::BetweenFrames)
        return result = kResultBeginNotAllowed;
    frameState_ = FrameState::SceneOpen;
    return result = kResultOk;
}

int Device::EndFrame(int& result)
{
    inFrame_ = false;
    if (frameState_ != FrameState::SceneOpen)
        return result = kResultEndWithoutFrame;
    frameState_ = FrameState::BetweenFrames;
    ++frameCounter_;
    // Blocks removed while the graphics processor may still read them are
    // released by frame.
    if (ZkglCore::Runtime* runtime = ZkglCore::GetRuntime()) runtime->ProcessDeferredReleases();
    return result = kResultOk;
}

int Device::IsInFrame(bool& inFrame) const
{
    inFrame = inFrame_;
    return kResultOk;
}

int Device::CheckCapabilities(int& result)
{
    const Capabilities* record = nullptr;
    GetCapabilities(result, record);
    return result = kResultOk;
}

int Device::GraphicsFeatureTest(int& result)
{
    return CheckCapabilities(result);
}

int Device::GetCapabilities(int& result, const Capabilities*& record)
{
    if (!capabilitiesMade_) {
        capabilitiesMade_ = true;
        const int count = platform::GetDisplayModeCount();
        for (int i = 0; i < count && capabilities_.displayModeCount < Capabilities::kMaxDisplayModes; ++i) {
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
    return result = kResultOk;
}

int Device::Shutdown()
{
    if (g_device == this)
        g_device = nullptr;
    delete this;
    return kResultOk;
}

int WaitForGpu()
{
    return kResultOk;
}

} // namespace ZkglRend
