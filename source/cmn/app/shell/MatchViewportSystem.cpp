// The match's viewport system: its construction, step and scene.
#include "cmn/app/shell/MatchViewportSystem.h"

#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/app/shell/MatchPlayerSet.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/Ptr32.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/scene/Scene.h"
#include "cmn/scene/SceneSystem.h"

#include <new>

namespace {

// The shared view name of both main viewports and the scripter, and the prefix of the "primary_*"
// view cameras that LoadScene sets on the scene.
constexpr const char* kViewPrimary = "primary";
// Kept mounted across the scene load and the player set's construction, then unmounted once the
// new set exists.
constexpr const char* kSceneArchive = "preload/gscene.bnd";
constexpr const char* kBackBufferCameraPath = "defaultgame/postProcess/backBufferCopy/cameraPointer";
constexpr int kSceneLoadFlag = 0;

// Walks of the match's lists start with these buckets.
constexpr int kMatchTaskOrder[] = {0, 1, 4, 2, 3};
constexpr int kMatchUpdateOrder[] = {0, 1, 2, 3};
constexpr int kMatchListenerOrder[] = {3, 4, 0, 1, 2};

} // namespace

SYSTEM::SystemDescription MatchViewportSystem::Description()
{
    return {5, 4, 1, 3, 5, 2, 15};
}

// The three views are named before the replay buffer exists. Raw allocation is switched on only
// around the buffer's allocation and off right after. A nothrow failure leaves replay_ null, and
// AttachReplay then attaches nothing.
MatchViewportSystem::MatchViewportSystem(QorSystem& game)
    : ViewportSystem(Description()), game_(game), scripter_(*this), replayMonitor_(*this)
{
    GetMainGameCoreViewport().SetViewName(kViewPrimary);
    GetMainReplayViewport().SetViewName(kViewPrimary);
    scripter_.SetViewName(kViewPrimary);
    SYSTEM::SystemAllocator* allocator = game_.GetSystemAllocator();
    if (allocator) allocator->SetRawAllocation(true);
    replay_ = new (std::nothrow) REPLAY::ReplayBuffer(REPLAY::MatchReplayConfiguration(&GetReplayHolder(), allocator));
    if (allocator) allocator->SetRawAllocation(false);
    AttachReplay();
    // Made last, after the replay is attached, and given back through the same session services in
    // the destructor.
    cameraManager_ = game_.GetSessionServices().createCameraManager(*this);
}

MatchViewportSystem::~MatchViewportSystem()
{
    // The players go first. Both viewports drop the replay object before the buffer is deleted, so
    // neither is left pointing at a freed buffer.
    delete players_;
    game_.GetSessionServices().destroyCameraManager(cameraManager_);
    GetMainGameCoreViewport().SetReplayObject(nullptr);
    GetMainReplayViewport().SetReplayObject(nullptr);
    delete replay_;
}

void MatchViewportSystem::AttachReplay()
{
    // A buffer without a heap is not hooked up, so the holder's recorder and the viewports' replay
    // objects are left as they were.
    if (!replay_ || !replay_->HasHeap()) return;
    GetReplayHolder().recorder = replay_;
    GetMainGameCoreViewport().SetReplayObject(replay_);
    GetMainReplayViewport().SetReplayObject(replay_);
}

void MatchViewportSystem::ResetViewports()
{
    ViewportSystem::ResetViewports();
    // The buffer is reset after the base's reset and then attached again, since HasHeap is tested
    // anew on each attach.
    if (replay_) replay_->Reset();
    AttachReplay();
}

// Unlike the base step there is no frame-due test: a frame is recorded
// whenever the step lock is down, after each "SimLoop1" tick.
void MatchViewportSystem::Step()
{
    // The game applies its mode before time advances and the tasks run. A positive stepLock skips
    // this step's replay frame; a frame is recorded only at zero or below.
    game_.SetSimulationMode();
    AdvanceSteppedTime();
    RunTasks();
    if (game_.Simulation().stepLock <= 0) StepReplayFrame();
}

void MatchViewportSystem::LoadScene(const char* sceneFile)
{
    const SessionServices& services = game_.GetSessionServices();
    // The three orders are set before anything of the scene is loaded.
    SetTaskOrder(kMatchTaskOrder);
    SetUpdateOrder(kMatchUpdateOrder);
    SetListenerOrder(kMatchListenerOrder);

    Fsm::MemoryFile* sceneArchive = services.mountBigFile(kSceneArchive, true);
    PlekContext::LoadScene(sceneFile, kSceneLoadFlag);
    const Plek::System* context = Plek::GetSystem();
    // Read right after the scene load. With no Plek system it is null, and the "orthogonal" view
    // then gets a null camera.
    ZkglRend::Camera* orthographic = context ? context->GetOrthographicCamera() : nullptr;
    if (game_.HasFrontEndStarted()) services.showLoadingText("Loading...");
    SYSTEM::SystemAllocator* allocator = game_.GetSystemAllocator();
    if (allocator) allocator->SetRawAllocation(true);
    // The old set is deleted before the new one is made, so a reload never holds two. A nothrow
    // failure leaves players_ null, which GetMatchPlayers then returns.
    delete players_;
    players_ = new (std::nothrow)
        MatchPlayerSet(MatchPlayerSet::kMatchPlayers, *this, game_.IsSkillsMiniGame(), services);
    if (allocator) allocator->SetRawAllocation(false);
    services.unmountBigFile(sceneArchive, true);

    game_.SetMatchSceneAttributes();
    FaceTextureSet* faces = nullptr;
    // Faces exist only outside the skills mini-game. They are made and loaded before the render
    // glue is bound and the view selected, and freed right after that. In the mini-game faces
    // stays null and nothing is freed.
    if (!game_.IsSkillsMiniGame()) {
        faces = services.createFaceTextureSet();
        services.loadFaceTextures(faces);
    }
    services.bindRenderGlue(GetScene());
    services.resetIceWear();
    services.resetArenaAudio();
    const SYSTEM::RenderMember* first = GetFirstInChain();
    // Selects the first render member's view, or passes null when the chain is empty.
    SelectView(first ? first->GetViewName() : nullptr);
    if (!game_.IsSkillsMiniGame()) services.freeFaceTextureSet(faces);

    Plek::Scene::Scene* scene = GetScene();
    YOM::RegisteredDataObject* backBufferCamera = nullptr;
    // Created whether or not a scene exists, and released at the end in either case.
    YOM::CreateDataObject(&backBufferCamera, YOM::kTypePointer, kBackBufferCameraPath);
    if (scene) {
        scene->PostCommand9();
        scene->SetViewCamera("orthogonal", orthographic);
        // The registry keeps pointers in 4-byte slots.
        const auto* copyCamera =
            backBufferCamera ? static_cast<const Ptr32<ZkglRend::Camera>*>(backBufferCamera->Value()) : nullptr;
        // The slot's 4-byte value is turned back into a camera pointer by Get. A missing object
        // gives the view a null camera.
        scene->SetViewCamera("primary_backBuffer", copyCamera ? copyCamera->Get() : nullptr);
        scene->SetViewCamera("primary_postProcess", services.getPostProcessCamera(0));
        scene->SetViewCamera("primary_otransitions", services.getPostProcessCamera(1));
    }
    if (game_.HasFrontEndStarted()) services.showLoadingText("Still Loading...");
    EnableGameCoreViewport();
    if (backBufferCamera) YOM::ReleaseDataObject(backBufferCamera);
}

void MatchViewportSystem::TearDownScene()
{
    const SessionServices& services = game_.GetSessionServices();
    // Nulled before the scene unloads, so GetMatchPlayers answers null after teardown and a later
    // delete in the destructor or LoadScene does nothing.
    delete players_;
    players_ = nullptr;
    UnloadScene();
    services.releasePostProcessCameras();
    services.destroyLoadingText();
}
