// The device singleton and its frame state machine.
#include "cmn/gfx/rend/Device.h"

#include "cmn/gfx/core/GeometryRecords.h"
#include "cmn/gfx/core/RenderMethodRuntime.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/FrameBuffer.h"
#include "cmn/gfx/rend/RenderMethodInstance.h"
#include "cmn/gfx/rend/StateCache.h"
#include "platform/d3d/D3dDevice.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <new>

namespace ZkglRend {

namespace {

// Made by GetDevice and cleared by Shutdown; only Shutdown destroys the object it points to.
Device* g_device = nullptr;

// The main window's size at start.
constexpr int kBackBufferWidth = 800;
// Passed to the FrameBuffer that Init makes as the back buffer, which as shown holds only its
// size.
constexpr int kBackBufferHeight = 600;

// Maps a display mode's bit depth to a display-mode format, for example 16 to kFormatR5G6B5; any
// depth other than 16, 24 or 32 gives kFormatUnknown.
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

// A failed nothrow allocation returns null and leaves g_device null, so the next call tries again.
Device* GetDevice()
{
    if (!g_device)
        g_device = new (std::nothrow) Device();
    return g_device;
}

// An existing d3d_ means the device has started, so a second call returns 1 and changes nothing.
// Each object is made only if the one before it was made, so checking backBuffer_ alone catches a
// failure at any of the three steps.
int Device::Init(int& result, const char*)
{
    if (d3d_) return result = kResultOk;
    d3d_ = platform::D3dDevice::Create();
    stateCache_ = d3d_ ? new (std::nothrow) StateCache(*d3d_) : nullptr;
    backBuffer_ = stateCache_ ? new (std::nothrow) FrameBuffer(kBackBufferWidth, kBackBufferHeight) : nullptr;
    // Any failure undoes everything in reverse order and reports -98. Clearing d3d_ keeps
    // IsStarted false, so Init can be called again.
    if (!backBuffer_ || StartRenderMethods() != kResultOk) {
        StopRenderMethods();
        delete backBuffer_;
        backBuffer_ = nullptr;
        delete stateCache_;
        stateCache_ = nullptr;
        if (d3d_) d3d_->Release();
        d3d_ = nullptr;
        return result = kResultOutOfMemory;
    }
    return result = kResultOk;
}

int Device::CreateCamera(int& result, FrameBuffer* frameBuffer, Camera*& camera)
{
    // Cleared first so that on any failure the caller holds null rather than an old pointer.
    camera = nullptr;
    if (!frameBuffer || !frameBuffer->IsUsable()) return result = kResultFailed;
    camera = new (std::nothrow) Camera(frameBuffer);
    if (!camera) return result = kResultOutOfMemory;
    // DestroyCamera lowers this count again. Device can change it because it is FrameBuffer's
    // friend.
    ++frameBuffer->cameraCount_;
    return result = kResultOk;
}

int Device::DestroyCamera(int& result, Camera* camera)
{
    // A camera with no target changes no count.
    if (camera && camera->GetTarget()) --camera->GetTarget()->cameraCount_;
    delete camera;
    return result = kResultOk;
}

// Each descriptor gets pass-count vertex declarations and programs; a
// declaration the device refuses stays null.
int Device::StartRenderMethods()
{
    ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    const ZkglCore::ScopedString pointerType("ptr");
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d; d = d->GetNext()) {
        const std::uint32_t passes = d->GetPassCount();
        // Value-initialised to null so that StopRenderMethods can tell entries that were made from
        // entries that were not.
        void** declarations = new (std::nothrow) void*[passes]();
        void** programs = declarations ? new (std::nothrow) void*[passes]() : nullptr;
        if (!programs) {
            delete[] declarations;
            return kResultOutOfMemory;
        }
        // Recorded before the pass loop so that a failure partway through still leaves the arrays
        // where StopRenderMethods finds and frees them.
        d->SetCreatedObjects(declarations, programs);
        for (std::uint32_t p = 0; p < passes; ++p) {
            platform::VertexDeclaration* declaration = nullptr;
            // A declaration the device refuses leaves this entry null, and StopRenderMethods skips
            // null entries.
            d3d_->CreateVertexDeclaration(d->GetVertexDeclaration(p), &declaration);
            declarations[p] = declaration;
            programs[p] = new (std::nothrow) RenderMethodInstance(d->GetShaderBlock(p));
            if (!programs[p]) return kResultOutOfMemory;
        }
        // Each descriptor in turn replaces the current declaration, so after the loop the first
        // declaration of the last descriptor in the list is current.
        if (passes) stateCache_->SetVertexDeclaration(static_cast<platform::VertexDeclaration*>(declarations[0]));
        // Without a registry the device objects are still made, but no symbols are defined.
        if (!registry) continue;
        ZkglCore::AssetName name(d->GetName());
        const int defined = registry->Symbols().Define(pointerType.Get(), name, d->GetRoutines());
        // The name is released whether or not Define succeeded.
        ZkglCore::AssetName::Release(name);
        if (defined != kResultOk) return kResultOutOfMemory;
    }
    // The geometry functions are defined once, after every descriptor's symbol.
    if (registry && ZkglRend::DefineGeometryFunctions(*registry) != kResultOk) return kResultOutOfMemory;
    return kResultOk;
}

// Descriptors without arrays are skipped. Forget runs before Release so the state cache keeps no
// pointer to a released declaration.
void Device::StopRenderMethods()
{
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d; d = d->GetNext()) {
        void** declarations = d->GetCreatedDeclarations();
        void** programs = d->GetCreatedPrograms();
        if (!declarations) continue;
        for (std::uint32_t p = 0; p < d->GetPassCount(); ++p) {
            delete static_cast<RenderMethodInstance*>(programs[p]);
            auto* declaration = static_cast<platform::VertexDeclaration*>(declarations[p]);
            if (!declaration) continue;
            stateCache_->Forget(declaration);
            declaration->Release();
        }
        delete[] programs;
        delete[] declarations;
        d->SetCreatedObjects(nullptr, nullptr);
    }
}

int Device::BeginFrame(int& result)
{
    // inFrame_ is set before the state check, so it is true even when the call fails.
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
    // Only frames that end successfully are counted; the unsigned counter wraps on overflow.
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
    // The call builds the capability record; this method's own result is 1 whatever that record
    // holds.
    GetCapabilities(result, record);
    return result = kResultOk;
}

int Device::GraphicsFeatureTest(int& result)
{
    return CheckCapabilities(result);
}

int Device::GetCapabilities(int& result, const Capabilities*& record)
{
    // The flag is set before the record is filled, so later calls return the same record even when
    // no modes were found.
    if (!capabilitiesMade_) {
        capabilitiesMade_ = true;
        const int count = platform::GetDisplayModeCount();
        // Stops after kMaxDisplayModes entries; a mode the window system fails to report is
        // skipped and takes no slot.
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
                             // Orders by width, then by height. For example, 1024x768 comes before
                             // 1280x720, which comes before 1280x1024. The stable sort keeps equal
                             // sizes in the order they were reported.
                             return a.width != b.width ? a.width < b.width : a.height < b.height;
                         });
    }
    record = &capabilities_;
    return result = kResultOk;
}

int Device::Shutdown()
{
    // Tears down in the reverse order of Init; an unstarted device skips this step.
    if (d3d_) {
        StopRenderMethods();
        delete backBuffer_;
        backBuffer_ = nullptr;
        delete stateCache_;
        stateCache_ = nullptr;
        d3d_->Release();
        d3d_ = nullptr;
    }
    if (g_device == this)
        g_device = nullptr;
    // The object is gone after this, and the next GetDevice call makes a new one.
    delete this;
    return kResultOk;
}

int WaitForGpu()
{
    // Returns 1 at once, because the device submits nothing.
    return kResultOk;
}

} // namespace ZkglRend
