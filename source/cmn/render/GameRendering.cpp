// The game rendering's session calls (places only, as yet).
#include "cmn/render/GameRendering.h"

namespace {

constexpr const char* kFramerateMonitorName = "FramerateMonitor";

} // namespace

void StartGameRendering() {}
void StopGameRendering() {}
void RegisterRenderActors() {}
void ClearScreenOnce() {}
void ResetIceWear() {}
void SetActorSceneAttribute(int, int) {}
void SetActorSceneText(int, const char*) {}

FaceTextureSet* CreateFaceTextureSet()
{
    return nullptr;
}

void LoadFaceTextures(FaceTextureSet*) {}
void FreeFaceTextureSet(FaceTextureSet*) {}
void ShowLoadingText(const char*) {}
void DestroyLoadingText() {}

namespace RenderGlue {

void SetMatchStarted(bool) {}
void BindScene(Plek::Scene::Scene*) {}

ZkglRend::Camera* GetPostProcessCamera(int)
{
    return nullptr;
}

void ReleasePostProcessCameras() {}
void UpdateView(SYSTEM::RenderMember&) {}
void Step() {}

} // namespace RenderGlue

namespace RenderWorld {

void StepUpdate() {}
void Update() {}
void UpdatePlayers() {}
void UpdateArena() {}

} // namespace RenderWorld

FramerateMonitor::FramerateMonitor(const SYSTEM::SystemDescription& description)
    : System(kFramerateMonitorName, description)
{
}
