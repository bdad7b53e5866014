// The real routines of the sessions' calls into the layers above the
// application.
#include "cmn/app/shell/SessionServices.h"

#include "cmn/ai/actordata/ActorData.h"
#include "cmn/ai/bench/BenchGeometry.h"
#include "cmn/ai/goalie/GoaliePlay.h"
#include "cmn/ai/goalie/MatchPhysics.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tactics/TacticsSteps.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/audio/MatchAudio.h"
#include "cmn/core/tuning/TuneGenerics.h"
#include "cmn/db/FrontEndDatabase.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/fe/UISystems.h"
#include "cmn/league/FrontEndData.h"
#include "cmn/league/GameClocks.h"
#include "cmn/league/LeagueManager.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/physics/Library.h"
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionShapeLibrary.h"
#include "cmn/physics/game/DetailedBody.h"
#include "cmn/present/CameraSystem.h"
#include "cmn/present/Presentation.h"
#include "cmn/render/GameRendering.h"
#include "cmn/render/LoadingScreen.h"
#include "file/manager/BigFileMount.h"

#include <new>

namespace {

// Front ends start the UI runtime with these two values.
constexpr int kKivStartFlag = 0;
constexpr int kKivStartLast = 0;
// The scale that setMovieScreenScale passes to FE::SetMovieScreenScale, always with 0 as the
// second argument.
constexpr int kMovieScreenScale = 1;

// Makes the database, then the session, then opens the database. If GetDatabase gives null after
// creation, the open is skipped but the session has still been made.
void OpenFrontEndDatabase()
{
    FE::DB::CreateDatabase();
    FE::DB::CreateSession();
    if (FE::DB::Database* database = FE::DB::GetDatabase()) database->Open();
}

// Undoes OpenFrontEndDatabase in reverse. The roster store is unloaded while the database still
// exists, then the session is destroyed before the database.
void CloseFrontEndDatabase()
{
    if (FE::DB::Database* database = FE::DB::GetDatabase()) database->UnloadRosterStore();
    FE::DB::DestroySession();
    FE::DB::DestroyDatabase();
}

// Factory for the objects that the services' create entries build on a system. The SYSTEM::System
// argument only fits the entry's signature and is not used. Nothrow new makes a failed allocation
// return null instead of throwing, so every caller has to check the result.
template <class T>
T* CreateOn(SYSTEM::System&)
{
    return new (std::nothrow) T();
}

// The matching release for objects made with new, as CreateOn's and the framerate monitor are. A
// null pointer is accepted, since deleting null does nothing.
template <class T>
void Destroy(T* object)
{
    delete object;
}

// The record the game's sessions call through. Most entries name the real routine directly.
// Lambdas fill the places where the real call needs fixed arguments, a null check on a singleton,
// a member call on the object passed in, or the game's allocator.
const SessionServices g_defaultSessionServices = {
    .mountBigFile = MountBigFile,
    .unmountBigFile = UnmountBigFile,
    .loadTuneGenerics = [] { TuneGenerics::Load(); },
    .freeTuneGenerics = TuneGenerics::Free,
    .isSkillsMiniGame = IsSkillsMiniGame,
    .setLeagueAllocator = LeagueManager::SetAllocator,
    .openFrontEndDatabase = OpenFrontEndDatabase,
    .closeFrontEndDatabase = CloseFrontEndDatabase,
    .createFrontEndDataHolder = FrontEndDataHolder::Create,
    .freeFrontEndDataHolder = FrontEndDataHolder::Free,
    .refreshFrontEndData = [] { FE::DataManager::GetInstance()->RefreshCurrentData(); },
    .createFrontEndSystem = FE::CreateFrontEndSystem,
    .createInGameSystem = FE::CreateInGameSystem,
    .createBrowserSystem = FE::CreateBrowserSystem,
    .destroyUISystem = Destroy<FE::UISystem>,
    .startKivFrontEnd = [](FE::UISystem& system, const char* package) {
        // Fits the record's two-argument form by supplying the two fixed start values.
        FE::StartKivFrontEnd(system, package, kKivStartFlag, kKivStartLast);
    },
    .stopKivFrontEnd = FE::StopKivFrontEnd,
    .stopBrowserTasks = FE::StopBrowserTasks,
    .startExhibitionGame = FE::StartExhibitionGame,
    .setMovieScreenScale = [] { FE::SetMovieScreenScale(kMovieScreenScale, 0); },
    .startPauseResumeTimer = [] {
        // Does nothing when there is no pause object.
        if (PauseObject* pause = GetPauseObject()) pause->StartResumeTimer();
    },
    .advanceLoadingScreen = [] { AdvanceLoadingScreen(GetLoadingScreen()); },
    .showLoadingText = ShowLoadingText,
    .destroyLoadingText = DestroyLoadingText,
    .createFramerateMonitor = [](const SYSTEM::SystemDescription& description) -> SYSTEM::System* {
        // Unlike CreateOn, this passes the description on to the constructor. It gives null on
        // allocation failure. destroyFramerateMonitor later deletes it through its SYSTEM::System
        // pointer.
        return new (std::nothrow) FramerateMonitor(description);
    },
    .destroyFramerateMonitor = Destroy<SYSTEM::System>,
    .clearScreenOnce = ClearScreenOnce,
    .startGameRendering = StartGameRendering,
    .stopGameRendering = StopGameRendering,
    .registerRenderActors = RegisterRenderActors,
    .setRenderGlueMatchStarted = RenderGlue::SetMatchStarted,
    .bindRenderGlue = RenderGlue::BindScene,
    .resetIceWear = ResetIceWear,
    .getPostProcessCamera = RenderGlue::GetPostProcessCamera,
    .releasePostProcessCameras = RenderGlue::ReleasePostProcessCameras,
    .createFaceTextureSet = CreateFaceTextureSet,
    .loadFaceTextures = LoadFaceTextures,
    .freeFaceTextureSet = FreeFaceTextureSet,
    .setActorSceneAttribute = SetActorSceneAttribute,
    .setActorSceneText = SetActorSceneText,
    .updateMemberView = RenderGlue::UpdateView,
    .renderWorldStepUpdate = RenderWorld::StepUpdate,
    .renderGlueStep = RenderGlue::Step,
    .renderWorldUpdate = RenderWorld::Update,
    .renderPlayersUpdate = RenderWorld::UpdatePlayers,
    .renderArenaUpdate = RenderWorld::UpdateArena,
    .createPresentation = CreateOn<Presentation>,
    .destroyPresentation = Destroy<Presentation>,
    .startOpeningPresentation = StartOpeningPresentation,
    .checkPresentationScripts = [](Presentation& presentation) { presentation.CheckScripts(); },
    .stopPresentation = [](Presentation& presentation) { presentation.Stop(); },
    .continuePresentation = [](Presentation& presentation) { presentation.Continue(); },
    .createGameFlowScripter = CreateOn<GameFlowScripter>,
    .destroyGameFlowScripter = Destroy<GameFlowScripter>,
    .createPresentationCamera = CreateOn<PresentationCamera>,
    .destroyPresentationCamera = Destroy<PresentationCamera>,
    .createCameraManager = CreateOn<CameraManager>,
    .destroyCameraManager = Destroy<CameraManager>,
    .loadCameraData = LoadCameraData,
    .resetCamera = CameraSystem::Reset,
    .requestCamera = CameraSystem::RequestCamera,
    .setOverlayVisibilityMask = SetOverlayVisibilityMask,
    .unloadBehaviourPackages = UnloadBehaviourPackages,
    .getBroadcastCameraState = GetBroadcastCameraState,
    .resetCrowdAndCommentary = ResetCrowdAndCommentary,
    .startMiniGameAudio = StartMiniGameAudio,
    .resetArenaAudio = ResetArenaAudio,
    .commentaryStep = Commentary::Step,
    .setUpBoneTables = InitBoneTables,
    .evaluateBoneTables = BoneTable::SwapAll,
    .releaseBoneTables = DestroyAllBoneTables,
    .initCollisionManager = [](ForwardingAllocator* allocator, int contacts) {
        // The allocator and contact count reach the collision manager only if one exists;
        // otherwise the call is dropped without any report.
        if (CollisionManager* manager = GetCollisionManager()) manager->Init(allocator, contacts);
    },
    .updateCollisionManager = [] {
        // Contacts are reset first, then the shape instances are updated with argument 1. The
        // update runs even when there is no collision manager.
        if (CollisionManager* manager = GetCollisionManager()) manager->ResetContacts();
        UpdateShapeInstances(1);
    },
    .releaseCollisionContacts = [] {
        // Does nothing without a collision manager.
        if (CollisionManager* manager = GetCollisionManager()) manager->Release();
    },
    .loadCollisionShapeLibrary = [] {
        // Loads the library with the game's system allocator, or with null when no game object
        // exists.
        QorSystem* game = QorSystem::Instance();
        LoadCollisionShapeLibrary(game ? game->GetSystemAllocator() : nullptr);
    },
    .releaseCollisionShapeLibrary = ReleaseCollisionBodies,
    .shutdownPhysics = Physics::Shutdown,
    .releaseStepRecords = ReleaseStepRecords,
    .updatePeriodProgress = [](int ending) { UpdatePeriodProgress(ending); },
    .isPlayLive = IsPlayLive,
    .isPlayStopped = IsPlayStopped,
    .isShootout = IsShootout,
    .restoreAllPlayersEnergy = RestoreAllPlayersEnergy,
    .blowWhistle = BlowWhistle,
    .resetActorFrameData = [] { ResetActorFrameData(&g_actorData); },
    .resetAIRecord = ResetAIRecord,
    .actorsStep = Actors::Step,
    .teamCountdownA = Team::CountdownA,
    .teamCountdownB = Team::CountdownB,
    .releaseMatchAI = ReleaseMatchAI,
    .releaseMatchAIRecords = ReleaseMatchAIRecords,
    .resetAIGlobals = ResetAIGlobals,
    .createSkaterPlayObject = CreateSkaterPlayObject,
    .setUpRinkGeometry = SetUpRinkGeometry,
    .createActors = CreateActors,
    .attachActorsToReplay = BindActorCharacters,
    .setActorAppearances = SetActorAppearances,
    .createAIEventDispatcher = CreateAIEventDispatcher,
    .resetMatchAIState = ResetMatchAIState,
    .createMatchPositionRecords = CreateMatchPositionRecords,
    .createTeamObjects = CreateTeamObjects,
    .initCheckReactions = InitCheckReactions,
    .setUpAITuning = SetUpAITuning,
    .readWrapAroundsBlock = ReadWrapAroundsBlock,
    .benchDistance = GetBenchX,
    .predictPuckPath = PredictPuckPath,
    .postTeamPositionMessages = PostTeamPositionMessages,
    .updateMomentum = UpdateMomentum,
    .isStoppageOverridden = IsStoppageOverridden,
    .callStoppage = CallStoppage,
    .aiRulesStep = AIRules::Step,
    .puckUpdate = Puck::Update,
    .createPhysicsWorld = InitMatchPhysics,
    .physicsWorldUpdate = PhysicsWorld::Update,
    .createGoaliePlayRecord = CreateGoaliePlayRecord,
    .goaliePlayFirstStep = GoaliePlayRecord::FirstStep,
    .goaliePlayStep = GoaliePlayRecord::Step,
    .loadFeetMatchTable = LoadFeetMatchTable,
    .resetPlayStateRecords = ResetPlayStateRecords,
    .createContextualShots = CreateContextualShots,
    .playStateStep = PlayStateStep,
    .actorFrame = ActorFrame,
    .padKeyBindingStep = PadKeyBindingStep,
    .restartMatchFlow = RestartMatchFlow,
    .isReplayRestart = IsReplayRestart,
    .setGameFlowState = SetGameFlowState,
    .clearPlayerSlots = ClearPlayerSlots,
    .setUpMultiPlayerAI = SetUpMultiPlayerAI,
    .updateFormationSpots = UpdateFormationSpots,
    .resetPlayerSlotsForPlay = ResetPlayerSlotsForPlay,
    .tacticsStep = Tactics::Step,
    .situationStep = SituationStep,
    .refereeStep = RefereeStep,
    .tacticalPositionStep = TacticalPositionStep,
    .contextualShotsStep = ContextualShotsStep,
    .userControlScan = UserControlScan,
    .resetGameTables = GameData::ResetTables,
    .advanceGameClock = GameClocks::AdvanceStep,
    .resetInputQueue = [] {
        // Clears only the input queue, while resetControllers below calls ResetAll. Both do
        // nothing when there is no button-state instance.
        if (INPUT::CButtonStates* states = INPUT::CButtonStates::Instance()) states->ResetQueue();
    },
    .resetControllers = [] {
        if (INPUT::CButtonStates* states = INPUT::CButtonStates::Instance()) states->ResetAll();
    },
};

} // namespace

// Returns the same statically built record on every call. QorSystem's constructor copies it by
// default.
const SessionServices& GetDefaultSessionServices()
{
    return g_defaultSessionServices;
}
