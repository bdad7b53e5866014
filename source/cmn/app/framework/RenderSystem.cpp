// The render system: creation of the graphics context, clear settings and
// the frame bracket.
#include "cmn/app/framework/RenderSystem.h"

#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/scene/SceneSystem.h"

#include <new>

namespace SYSTEM {

namespace {

// The declarations file handed to the context's Startup, together with the scene config file from
// the creation record.
constexpr const char* kStructureDeclarations = "qfmstruc.txt";
// The camera perspective applied only after the context starts up successfully.
constexpr float kFieldOfView = 60.0f;
constexpr float kAspect = 1.3333334f;
constexpr float kNearPlane = 10.0f;
constexpr float kFarPlane = 5000.0f;

RenderSystem* g_renderSystem = nullptr;

} // namespace

RenderSystem* GetRenderSystem()
{
    return g_renderSystem;
}

// A second call while a render system exists does nothing. A failed allocation leaves the global
// null.
void RenderSystem::Create(const RenderCreationRecord& record)
{
    if (!g_renderSystem)
        g_renderSystem = new (std::nothrow) RenderSystem(record);
}

void RenderSystem::Destroy()
{
    // With no render system, deleting null does nothing, and GetRenderSystem returns null
    // afterwards.
    delete g_renderSystem;
    g_renderSystem = nullptr;
}

RenderSystem::RenderSystem(const RenderCreationRecord& record)
{
    Plek::System::Create();
    context_ = Plek::GetSystem();
    if (!context_ || !context_->Startup(kStructureDeclarations, record.sceneConfigFile))
        return;
    context_->ApplyParams(nullptr);
    context_->GetPerspectiveCamera()->SetPerspective(kFieldOfView, kAspect, kNearPlane, kFarPlane);
    // hasDevice_ is set last, so if there is no context or Startup fails, BeginFrame, EndFrame and
    // the capability check never touch the device.
    hasDevice_ = true;
}

RenderSystem::~RenderSystem()
{
    // Shutdown runs whenever a context was obtained, even if its Startup failed.
    if (context_) {
        context_->Shutdown();
        Plek::System::Destroy();
    }
}

void RenderSystem::SetClearMode(bool enable)
{
    if (!enable) {
        clearFlags_ = kClearFlagsAll;
        return;
    }
    clearFlags_ = kClearFlagsEnabled;
    // The result starts as not supported, so without a device the stencil bit is dropped: 0xD &
    // ~0x4 gives 0x9.
    int result = ZkglRend::kResultNotSupported;
    // The device writes its answer into result.
    if (hasDevice_)
        context_->GetDevice()->CheckCapabilities(result);
    if (result == ZkglRend::kResultNotSupported)
        clearFlags_ &= ~kClearFlagStencil;
}

void RenderSystem::BeginFrame()
{
    if (!hasDevice_)
        return;
    context_->BeginFrame();
    // The clear reads the current colour and flags, so SetClearColour and SetClearMode take effect
    // from the next BeginFrame.
    context_->GetPerspectiveCamera()->Clear(clearColour_, clearFlags_);
}

void RenderSystem::EndFrame()
{
    if (hasDevice_)
        context_->EndFrame();
}

} // namespace SYSTEM
