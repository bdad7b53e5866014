// The scene system's graphics context: start-up, shutdown, the device
// parameter texts and the frame bracket over the device.
#include "cmn/scene/SceneSystem.h"

#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/gfx/rend/FrameBuffer.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/WholeFile.h"

#include <new>

namespace Plek {

namespace {

// Returned by BeginFrame both when there is no device and when the device says it is not inside a
// frame after being asked to begin one.
constexpr int kNotInFrame = -11913;

System* g_system = nullptr;

} // namespace

System* GetSystem()
{
    return g_system;
}

void System::Create()
{
    // A second Create keeps the existing system; if allocation fails, g_system stays null.
    if (!g_system)
        g_system = new (std::nothrow) System();
}

void System::Destroy()
{
    // Deleting does not run Shutdown, so the device and runtime stay as they were unless Shutdown
    // ran first.
    delete g_system;
    g_system = nullptr;
}

bool System::Startup(const char*, const char*)
{
    // The graphics library's names, vertex formats and render methods, then
    // its runtime, before the device that publishes them.
    ZkglCore::RegisterStartupData();
    // The flag is set before the runtime's result is known, so Shutdown releases the start-up data
    // even when the runtime fails to start.
    libraryStarted_ = true;
    if (ZkglCore::Runtime::Startup() != ZkglCore::kResultOk)
        return false;
    runtimeStarted_ = true;
    device_ = ZkglRend::GetDevice();
    // Receives the device's own detail; only the returned codes decide success here.
    int result = 0;
    if (!device_ || device_->Init(result, nullptr) != ZkglRend::kResultOk)
        return false;
    mainFrameBuffer_ = device_->GetBackBuffer();
    // If this first camera fails, the orthographic camera stays null, and Shutdown then destroys
    // both through the device.
    if (device_->CreateCamera(result, mainFrameBuffer_, perspectiveCamera_) != ZkglRend::kResultOk) return false;
    return device_->CreateCamera(result, mainFrameBuffer_, orthographicCamera_) == ZkglRend::kResultOk;
}

void System::Shutdown()
{
    int result = 0;
    if (device_) {
        // Cameras go before the device and the device before the runtime, the reverse of start-up.
        // Each flag or null check keeps a partial start-up from undoing steps that never ran.
        device_->DestroyCamera(result, orthographicCamera_);
        device_->DestroyCamera(result, perspectiveCamera_);
    }
    orthographicCamera_ = nullptr;
    perspectiveCamera_ = nullptr;
    mainFrameBuffer_ = nullptr;
    if (device_)
        device_->Shutdown();
    device_ = nullptr;
    if (runtimeStarted_)
        ZkglCore::Runtime::Shutdown();
    runtimeStarted_ = false;
    if (libraryStarted_)
        ZkglCore::ReleaseStartupData();
    libraryStarted_ = false;
}

ParamText* System::LoadParamFile(const char* fileName)
{
    std::uint32_t size = 0;
    void* block = FileReadWhole(fileName, &size, 0);
    if (!block)
        return nullptr;
    // The read block is adopted, not copied; size is the byte count read, and the text has no
    // terminator.
    ParamText* parameters = new (std::nothrow) ParamText{static_cast<char*>(block), size};
    // When the holder cannot be made, the file's block is freed here, so the caller gets null and
    // owns nothing.
    if (!parameters)
        FileFree(block);
    return parameters;
}

void System::FreeParams(ParamText* parameters)
{
    if (!parameters)
        return;
    // The text goes back through the file layer that allocated it, the holder through delete.
    FileFree(parameters->text);
    delete parameters;
}

bool System::ApplyParams(const ParamText* parameters)
{
    if (!device_)
        return false;
    // A copy: the text may be freed while its values stay in force.
    if (parameters)
        appliedParams_.assign(parameters->text, parameters->size);
    else
        appliedParams_.clear();
    // The viewport spans the whole main frame buffer, for example 0,0 to 1280x720, with depth 0 to
    // 1. This is skipped when start-up made no camera or frame buffer.
    if (perspectiveCamera_ && mainFrameBuffer_)
        perspectiveCamera_->SetViewport(0, 0, mainFrameBuffer_->GetWidth(), mainFrameBuffer_->GetHeight(), 0.0f, 1.0f);
    return true;
}

int System::BeginFrame()
{
    if (!device_)
        return kNotInFrame;
    int result = 0;
    // The begin call's own result is ignored; whether a frame began is read back from IsInFrame.
    device_->BeginFrame(result);
    bool inFrame = false;
    device_->IsInFrame(inFrame);
    return inFrame ? ZkglRend::kResultOk : kNotInFrame;
}

int System::EndFrame()
{
    // Without a device, the end is reported as one without a frame.
    if (!device_)
        return ZkglRend::kResultEndWithoutFrame;
    int result = 0;
    return device_->EndFrame(result);
}

} // namespace Plek
