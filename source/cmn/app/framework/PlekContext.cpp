// The scene context: its camera, the scene's load from a file and its render
// calls.
#include "cmn/app/framework/PlekContext.h"

#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/ViewCamera.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/core/VorMemory.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/scene/Scene.h"
#include "cmn/scene/SceneSystem.h"
#include "file/manager/Loader.h"

#include <new>

namespace {

constexpr const char* kPlekContextName = "PlekContext";
constexpr int kSceneFileFlags = 1280;
constexpr int kSceneLoadFlags = 256;

// The whole file and a zero byte after it, or null.
char* ReadSceneFile(const char* fileName, std::uint32_t* size)
{
    // A missing loader is treated as an empty file: the size is 0 and the result is null, the same
    // as for a missing file.
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    *size = loader ? loader->GetFileSize(fileName) : 0;
    if (*size == 0) return nullptr;
    // One extra byte holds the zero written after the load, so a 100-byte file takes 101 bytes and
    // can be read as a C string.
    auto* text = static_cast<char*>(MemAllocNamed(static_cast<int>(*size) + 1, "PlekContext::Scene", kSceneFileFlags));
    if (!text) return nullptr;
    // A failed load frees the buffer here, so the caller never receives a partly filled one.
    if (!loader->LoadInto(fileName, text, *size, kSceneLoadFlags)) {
        MemFree(text);
        return nullptr;
    }
    text[*size] = '\0';
    return text;
}

// The camera takes the view camera's matrix and projection, and the display
// rectangle as its viewport when the layer above gives one.
void SetCameraFromView(ZkglRend::Camera& camera, ViewCamera& view)
{
    camera.SetViewMatrix(view.GetViewMatrix());
    camera.SetPerspective(view.GetFieldOfView(), view.GetAspect(), view.GetNearPlane(), view.GetFarPlane());
    // Without a display-rectangle routine, the camera keeps the viewport it had.
    if (const SYSTEM::DisplayRectRoutine displayRect = SYSTEM::GetDisplayRectSource()) {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        displayRect(&x, &y, &width, &height);
        camera.SetViewport(x, y, width, height, 0.0f, 1.0f);
    }
}

} // namespace

PlekContext::PlekContext(const SYSTEM::SystemDescription& description)
    : System(kPlekContextName, description), registry_(YOM::GetRegistry()), graphicsContext_(Plek::GetSystem())
{
    int result = 0;
    ZkglRend::Device* device = graphicsContext_ ? graphicsContext_->GetDevice() : nullptr;
    // CreateCamera writes the new camera into contextCamera_; without a device the pointer stays
    // null.
    if (device) device->CreateCamera(result, graphicsContext_->GetMainFrameBuffer(), contextCamera_);
}

PlekContext::~PlekContext()
{
    int result = 0;
    if (contextCamera_) graphicsContext_->GetDevice()->DestroyCamera(result, contextCamera_);
    UnloadScene();
}

bool PlekContext::LoadScene(const char* fileName, int flag)
{
    // Any previous scene is released first, so the context owns at most one scene.
    UnloadScene();
    scene_ = new (std::nothrow) Plek::Scene::Scene();
    if (!scene_) return false;
    std::uint32_t size = 0;
    char* text = ReadSceneFile(fileName, &size);
    // The new scene stays in place even when the file is missing or its description fails, so only
    // the return value tells failure.
    const bool described = text && scene_->LoadDescription(text, size, flag);
    // The text is freed once the scene has parsed it; this call is also reached when the read gave
    // null.
    MemFree(text);
    return described;
}

void PlekContext::SelectView(const char* viewName)
{
    if (!scene_) return;
    // CompleteLoad runs on every call, with or without a view name.
    scene_->CompleteLoad();
    if (viewName) scene_->SetViewCamera(viewName, contextCamera_);
}

void PlekContext::UnloadScene()
{
    // The scene's contents are released before the scene object is deleted.
    if (scene_) scene_->ReleaseAll();
    delete scene_;
    scene_ = nullptr;
}

void PlekContext::SetViewFromMember(const SYSTEM::RenderMember& member)
{
    if (!scene_) return;
    // A member without a view camera leaves both cameras as they were.
    if (ViewCamera* view = member.GetViewCamera()) {
        if (contextCamera_) SetCameraFromView(*contextCamera_, *view);
        if (ZkglRend::Camera* defaultCamera = graphicsContext_ ? graphicsContext_->GetPerspectiveCamera() : nullptr)
            SetCameraFromView(*defaultCamera, *view);
    }
    // The member's view name is bound to the context camera on every call, whether or not the
    // cameras changed.
    scene_->SetViewCamera(member.GetViewName(), contextCamera_);
}

void PlekContext::PreRenderMember(SYSTEM::RenderMember& member)
{
    SetViewFromMember(member);
    // The cameras are set before the render, so the scene draws from this member's view.
    if (scene_) scene_->Render();
}

void PlekContext::RenderMember(SYSTEM::RenderMember&)
{
    if (scene_) scene_->NotifyViews();
}
