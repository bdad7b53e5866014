// The device singleton and its frame state machine.
#include "cmn/gfx/rend/Device.h"

#include "cmn/gfx/core/Runtime.h"

#include <new>

namespace ZkglRend {

namespace {
Device* gDevice = nullptr;
}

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

int Device::CheckCapabilities(int& result) const
{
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
