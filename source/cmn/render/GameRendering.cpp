// The game rendering's session calls (places only, as yet).
#include "cmn/render/GameRendering.h"

namespace {

// The name that the FramerateMonitor gives its System base.
constexpr const char* kFramerateMonitorName = "FramerateMonitor";

// Starts at 1, the in-play mode; the setter stores any value unchecked.
int g_loadingTextMode = 1;
// Stays 0 until SetReplayMode is called.
int g_renderWorldReplayMode = 0;

} // namespace

// These calls have empty bodies; they only mark their places in the sessions.
void StartGameRendering() {}
void StopGameRendering() {}
void RegisterRenderActors() {}
void ClearScreenOnce() {}
void ResetIceWear() {}
void SetActorSceneAttribute(int, int) {}
void SetActorSceneText(int, const char*) {}

FaceTextureSet* CreateFaceTextureSet()
{
    // Always null, so LoadFaceTextures and FreeFaceTextureSet get null from their callers.
    return nullptr;
}

void LoadFaceTextures(FaceTextureSet*) {}
void FreeFaceTextureSet(FaceTextureSet*) {}
void ShowLoadingText(const char*) {}
void DestroyLoadingText() {}

void SetLoadingTextMode(int mode)
{
    g_loadingTextMode = mode;
}

int GetLoadingTextMode()
{
    return g_loadingTextMode;
}

namespace RenderGlue {

void SetMatchStarted(bool) {}
void BindScene(Plek::Scene::Scene*) {}

ZkglRend::Camera* GetPostProcessCamera(int)
{
    // Null for any index; the index is not checked.
    return nullptr;
}

void ReleasePostProcessCameras() {}
void UpdateView(SYSTEM::RenderMember&) {}
void Step() {}

} // namespace RenderGlue

namespace RenderWorld {

void StepUpdate() {}

void SetReplayMode(int mode)
{
    g_renderWorldReplayMode = mode;
}

int GetReplayMode()
{
    return g_renderWorldReplayMode;
}

void Update() {}
void UpdatePlayers() {}
void UpdateArena() {}

} // namespace RenderWorld

// The base gets the fixed name and the caller's description; the monitor adds no state of its own.
FramerateMonitor::FramerateMonitor(const SYSTEM::SystemDescription& description)
    : System(kFramerateMonitorName, description)
{
}
