// The scene context: the scene's load from a file and its render calls.
#include "cmn/app/framework/PlekContext.h"

#include "cmn/core/VorMemory.h"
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
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    *size = loader ? loader->GetFileSize(fileName) : 0;
    if (*size == 0) return nullptr;
    auto* text = static_cast<char*>(MemAllocNamed(static_cast<int>(*size) + 1, "PlekContext::Scene", kSceneFileFlags));
    if (!text) return nullptr;
    if (!loader->LoadInto(fileName, text, *size, kSceneLoadFlags)) {
        MemFree(text);
        return nullptr;
    }
    text[*size] = '\0';
    return text;
}

} // namespace

PlekContext::PlekContext(const SYSTEM::SystemDescription& description) : System(kPlekContextName, description) {}

PlekContext::~PlekContext()
{
    UnloadScene();
}

bool PlekContext::LoadScene(const char* fileName, int flag)
{
    UnloadScene();
    scene_ = new (std::nothrow) Plek::Scene::Scene();
    if (!scene_) return false;
    std::uint32_t size = 0;
    char* text = ReadSceneFile(fileName, &size);
    const bool described = text && scene_->LoadDescription(text, size, flag);
    MemFree(text);
    return described;
}

void PlekContext::SelectView(const char* viewName)
{
    if (!scene_) return;
    scene_->CompleteLoad();
    const Plek::System* context = Plek::GetSystem();
    if (viewName && context) scene_->SetViewCamera(viewName, context->GetPerspectiveCamera());
}

void PlekContext::UnloadScene()
{
    if (scene_) scene_->ReleaseAll();
    delete scene_;
    scene_ = nullptr;
}

void PlekContext::PreRenderMember(SYSTEM::RenderMember&)
{
    if (scene_) scene_->Render();
}

void PlekContext::RenderMember(SYSTEM::RenderMember&)
{
    if (scene_) scene_->NotifyViews();
}
