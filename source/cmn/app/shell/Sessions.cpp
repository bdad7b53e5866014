// The game object's sessions: the front end, the online front end and the
// match, each built by BeginSession and torn down by EndSession, with the
// match's set-up and teardown sequences, its simulation loops and its
// simulation-mode changes.
#include "cmn/app/shell/QorSystem.h"

#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/app/framework/AudioHook.h"
#include "cmn/app/framework/EventEmitter.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/shell/MatchPlayerSet.h"
#include "cmn/app/shell/MatchViewportSystem.h"
#include "cmn/app/shell/QorRenderUpdateObject.h"
#include "cmn/app/shell/SimLoops.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/Print.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/core/TickTimer.h"
#include "cmn/core/VorMemory.h"
#include "cmn/fe/UISystems.h"
#include "cmn/present/Presentation.h"
#include "cmn/render/GameRendering.h"

#include <new>
#include <vector>

namespace {

// Nothing is drawn for the first second of a front end.
constexpr std::int32_t kFrontEndRenderSkipTicks = 60;
// The opening presentation holds the first half second of a match.
constexpr std::int32_t kOpeningRenderSkipTicks = 30;

constexpr const char* kFrontEndMovies = "fe/fekiv.bnd";
constexpr const char* kInGameMovies = "fe/gamekiv.bnd";
constexpr const char* kFrontEndMoviesArchive = "preload/fkiv.bnd";
constexpr const char* kFrontEndAudioArchive = "preload/faudio.bnd";
constexpr const char* kLoadScreenArchive = "preload/gloadscr.bnd";
constexpr const char* kMatchMiscArchive = "preload/gmisc.bnd";
constexpr const char* kAiDataArchive = "gamedata/aidata.bnd";
constexpr const char* kMatchAudioArchive = "preload/gaudio.bnd";
constexpr const char* kMiniGameAudioArchive = "preload/gaudiofa.bnd";
constexpr const char* kMiniGameScene = "minigame.scn";

// The browser system's memory and scratch sizes.
constexpr std::int32_t kBrowserMemory = 0x1400000;
constexpr std::int32_t kBrowserScratch = 0x40000;

constexpr int kMatchContacts = 50;
constexpr int kMiniGameCameraPreset = 5;
constexpr int kLoadingScreenMatch = 2;
constexpr int kLoadingScreenMarketing = 1;
constexpr int kGameFlowReplayRestart = 2;

// The overlay's visibility mask of each simulation mode.
constexpr int kOverlayMaskFull = 1;
constexpr int kOverlayMaskReduced = 8;
constexpr int kOverlayMaskHalted = 2;

// The arena's bench when no coach or trainer is shown.
constexpr const char* kBenchModel = "IceGirl";
constexpr const char* kBenchSkin = "icegirl2005";
constexpr const char* kMiniGameArena = "Pond";

SYSTEM::SystemDescription FrontEndDescription()
{
    return {1, 1, 1, 0, 1, 1, 0};
}

SYSTEM::SystemDescription InGameDescription()
{
    return {5, 4, 1, 3, 5, 2, 0};
}

} // namespace

// Game::BeginSession runs first, and only then is the session for mode_ built. A mode other than
// the three named here builds nothing.
void QorSystem::BeginSession()
{
    Game::BeginSession();
    switch (mode_) {
    case kModeFrontEnd: BeginFrontEnd(); break;
    case kModeOnlineFrontEnd: BeginOnlineFrontEnd(); break;
    case kModeMatch: BeginMatch(); break;
    default: break;
    }
}

// The current session is torn down before mode_ moves to nextMode_. The End functions therefore
// still run under the old mode, and they can read nextMode_ to prepare what follows: EndFrontEnd
// mounts the match's archives when a match is next.
void QorSystem::EndSession()
{
    switch (mode_) {
    case kModeFrontEnd: EndFrontEnd(); break;
    case kModeOnlineFrontEnd: EndOnlineFrontEnd(); break;
    case kModeMatch: EndMatch(); break;
    default: break;
    }
    mode_ = nextMode_;
}

// The league allocator is set before the database opens. CloseFrontEndData frees the data holder
// before it closes the database, the reverse of the opening order.
void QorSystem::OpenFrontEndData()
{
    sessions_.setLeagueAllocator(systemAllocator_);
    sessions_.openFrontEndDatabase();
    sessions_.createFrontEndDataHolder();
}

void QorSystem::CloseFrontEndData()
{
    sessions_.freeFrontEndDataHolder();
    sessions_.closeFrontEndDatabase();
}

// Each step here is undone by LeaveUISystem in reverse order: the flow listener comes off, the
// system leaves the game's list, and it is then destroyed.
void QorSystem::JoinUISystem(FE::UISystem& system)
{
    AddSystem(system);
    system.AddFlowListener(&sessionFlow_);
    system.SetRenders(true);
}

// The pointer is taken by reference so it is left null once destroyed. A null pointer returns at
// once, so ending a session whose system was never made does nothing.
void QorSystem::LeaveUISystem(FE::UISystem*& system)
{
    if (!system) return;
    system->RemoveFlowListener(&sessionFlow_);
    RemoveSystem(*system);
    sessions_.destroyUISystem(system);
    system = nullptr;
}

// Calls the given member of the audio hook's event sink, for example
// StartAudio(&SYSTEM::AudioEventSink::StartGame). With no hook, or a hook without a sink, nothing
// is called.
void QorSystem::StartAudio(void (SYSTEM::AudioEventSink::*start)())
{
    SYSTEM::AudioHook* hook = SYSTEM::GetAudioHook();
    if (SYSTEM::AudioEventSink* sink = hook ? hook->GetEventSink() : nullptr) (sink->*start)();
}

void QorSystem::BeginFrontEnd()
{
    SetFrontEndSizeClasses();
    // The movies archive stays mounted for the whole front end; EndFrontEnd unmounts it after the
    // UI system has left.
    frontEndMoviesArchive_ = sessions_.mountBigFile(kFrontEndMoviesArchive, true);
    sessions_.loadTuneGenerics();
    OpenFrontEndData();
    uiSystem_ = sessions_.createFrontEndSystem(FrontEndDescription(), legalScreens_);
    if (uiSystem_) {
        JoinUISystem(*uiSystem_);
        sessions_.startKivFrontEnd(*uiSystem_, kFrontEndMovies);
    }
    sessions_.refreshFrontEndData();
    // The audio archive is mounted only around the StartFrontEnd call and is unmounted straight
    // after it.
    Fsm::MemoryFile* audio = sessions_.mountBigFile(kFrontEndAudioArchive, true);
    StartAudio(&SYSTEM::AudioEventSink::StartFrontEnd);
    sessions_.unmountBigFile(audio, true);
    SYSTEM::CreateEventEmitter();
    // A loading screen left from before is stopped and drawing turned off. The skip below then
    // holds drawing for 60 ticks.
    if (loadingScreenShown_) {
        services_.stopLoadingScreen();
        SetRenderEnabled(false);
    }
    frontEndStarted_ = false;
    // legalScreens_ was already handed to createFrontEndSystem above, so clearing it here affects
    // only later front ends.
    legalScreens_ = false;
    SetRenderSkipTicks(kFrontEndRenderSkipTicks);
    if (GameApplication* app = GetGameApplication()) app->SetPresentationMode(kPresentationFrontEnd);
}

void QorSystem::EndFrontEnd()
{
    sessions_.freeTuneGenerics();
    SYSTEM::DestroyEventEmitter();
    StartAudio(&SYSTEM::AudioEventSink::FadeOutStreams);
    // The movies are stopped while the system is still joined; LeaveUISystem then removes and
    // destroys it.
    if (uiSystem_) sessions_.stopKivFrontEnd(*uiSystem_);
    LeaveUISystem(uiSystem_);
    UnmountSessionArchive(frontEndMoviesArchive_);
    // When a match follows, its four archives are mounted while the front-end data is still open.
    // BeginMatch unmounts each of them once it no longer needs it.
    if (nextMode_ == kModeMatch) {
        loadScreenArchive_ = sessions_.mountBigFile(kLoadScreenArchive, true);
        miscArchive_ = sessions_.mountBigFile(kMatchMiscArchive, true);
        aiDataArchive_ = sessions_.mountBigFile(kAiDataArchive, true);
        matchAudioArchive_ =
            sessions_.mountBigFile(sessions_.isSkillsMiniGame() ? kMiniGameAudioArchive : kMatchAudioArchive, true);
    }
    CloseFrontEndData();
    sessions_.setLeagueAllocator(nullptr);
    // Only a following online front end clears the flag; a following match keeps it.
    if (nextMode_ == kModeOnlineFrontEnd) loadingScreenShown_ = false;
}

void QorSystem::BeginOnlineFrontEnd()
{
    OpenFrontEndData();
    if (loadingScreenShown_) services_.stopLoadingScreen();
    // Unlike the offline front end, the online one turns drawing on.
    SetRenderEnabled(true);
    Fsm::MemoryFile* audio = sessions_.mountBigFile(kFrontEndAudioArchive, true);
    StartAudio(&SYSTEM::AudioEventSink::StartOnlineFrontEnd);
    sessions_.unmountBigFile(audio, true);
    if (GameApplication* app = GetGameApplication()) app->SetPresentationMode(kPresentationOnlineFrontEnd);
    // The browser gets the front end's description plus its own memory and scratch sizes. It is
    // enabled and the exhibition game started only when it was made.
    browserSystem_ = sessions_.createBrowserSystem(FrontEndDescription(), kBrowserMemory, kBrowserScratch);
    if (browserSystem_) {
        JoinUISystem(*browserSystem_);
        browserSystem_->SetEnabled(true);
        sessions_.startExhibitionGame(*browserSystem_);
    }
    frontEndStarted_ = true;
}

void QorSystem::EndOnlineFrontEnd()
{
    if (browserSystem_) sessions_.stopBrowserTasks(*browserSystem_);
    LeaveUISystem(browserSystem_);
    StartAudio(&SYSTEM::AudioEventSink::FadeOutStreams);
    CloseFrontEndData();
    loadingScreenShown_ = false;
}

// A null archive is ignored. The pointer is nulled after unmounting, so a second call does
// nothing.
void QorSystem::UnmountSessionArchive(Fsm::MemoryFile*& archive)
{
    if (!archive) return;
    sessions_.unmountBigFile(archive, true);
    archive = nullptr;
}

void QorSystem::BeginMatch()
{
    SetMatchSizeClasses();
    miniGame_ = sessions_.isSkillsMiniGame();
    // A mini game starts in full simulation and any other match in reduced. The same mode fills
    // each of the first three fields.
    const std::int32_t mode = miniGame_ ? SimulationState::kFull : SimulationState::kReduced;
    simulation_ = SimulationState{mode, mode, mode, 0, false, false};
    sessions_.createFrontEndDataHolder();

    // A failed allocation is fatal; no path below checks matchSystem_ again.
    matchSystem_ = new (std::nothrow) MatchViewportSystem(*this);
    if (!matchSystem_) FatalError("QorSystem: the match viewport system cannot be made\n");
    AddSystem(*matchSystem_);
    // The viewport system stays disabled while the scene, the match set-up and the simulation
    // loops are built. It is enabled only after CreateSimLoops.
    matchSystem_->SetEnabled(false);
    framerateMonitor_ = sessions_.createFramerateMonitor(MatchViewportSystem::Description());
    if (framerateMonitor_) {
        AddSystem(*framerateMonitor_);
        framerateMonitor_->SetEnabled(true);
    }
    uiSystem_ = sessions_.createInGameSystem(InGameDescription());
    if (uiSystem_) {
        JoinUISystem(*uiSystem_);
        sessions_.startKivFrontEnd(*uiSystem_, kInGameMovies);
    }

    matchSystem_->ResetViewports();
    // Outside a mini game the match starts reduced, so replay stays off until SetSimulationMode
    // switches to full.
    if (!miniGame_) matchSystem_->SetReplayEnabled(false);
    StartAudio(&SYSTEM::AudioEventSink::StartGame);
    // The match audio archive is needed only for the StartGame call just above it.
    UnmountSessionArchive(matchAudioArchive_);
    matchSystem_->DisableGameCoreViewport();
    matchSystem_->SetEnabled(false);
    BeginLoadingScreen(GetTimerTicks(), kLoadingScreenMatch);
    sessions_.setMovieScreenScale();
    sessions_.advanceLoadingScreen();
    // A mini game loads its own scene instead of the set-up's scene file.
    matchSystem_->LoadScene(miniGame_ ? kMiniGameScene : GetSetUp().sceneFile);
    // SetUpMatch runs before CreateSimLoops, so the loops' tasks exist only for a match that is
    // already set up.
    SetUpMatch();
    CreateSimLoops();
    if (MatchPlayerSet* players = matchSystem_->GetMatchPlayers()) players->CreateAiReplay(*matchSystem_);
    matchSystem_->SetEnabled(true);
    matchSystem_->EnableGameCoreViewport();

    // The presentation is made once the viewport is enabled. The loading screen is stopped after
    // that, and then the three remaining match archives are unmounted.
    CreatePresentation();
    services_.stopLoadingScreen();
    UnmountSessionArchive(aiDataArchive_);
    UnmountSessionArchive(miscArchive_);
    UnmountSessionArchive(loadScreenArchive_);
    sessions_.resetCrowdAndCommentary();
    if (miniGame_) sessions_.startMiniGameAudio();
    sessions_.startPauseResumeTimer();
    CheckHeaps();
}

void QorSystem::CreatePresentation()
{
    // Raw allocation is switched on only around createPresentation.
    systemAllocator_->SetRawAllocation(true);
    presentation_ = sessions_.createPresentation(*matchSystem_);
    systemAllocator_->SetRawAllocation(false);
    if (presentation_) sessions_.startOpeningPresentation(*presentation_);
    // The opening presentation holds drawing for 30 ticks.
    SetRenderSkipTicks(kOpeningRenderSkipTicks);
    gameFlowScripter_ = sessions_.createGameFlowScripter(*matchSystem_);
    presentationCamera_ = sessions_.createPresentationCamera(*matchSystem_);
    sessions_.loadCameraData();
    sessions_.resetCamera();
    // A mini game always asks for camera preset 5; any other match uses the user's camera setting.
    sessions_.requestCamera(miniGame_ ? kMiniGameCameraPreset : g_userSettings.camera);
    services_.unfreezeCamera();
    if (CameraManager* manager = matchSystem_->GetCameraManager()) manager->SetCameraObject(presentationCamera_);
    // With no presentation camera, both viewports are given a null camera.
    ViewCamera* camera = presentationCamera_ ? &presentationCamera_->GetCamera() : nullptr;
    matchSystem_->GetMainGameCoreViewport().SetViewCamera(camera);
    matchSystem_->GetScripterViewport().SetViewCamera(camera);
}

void QorSystem::SetUpMatch()
{
    const SessionServices& s = sessions_;
    // The allocator forwards to whichever allocator is current at set-up. TearDownMatch deletes it
    // only after physics and collisions are released.
    matchAllocator_ =
        new (std::nothrow) ForwardingAllocator(VorMemory::Instance()->GetCurrentAllocator(), "QorSystem::Match");
    s.initCollisionManager(matchAllocator_, kMatchContacts);
    s.createSkaterPlayObject();
    s.setUpBoneTables();
    s.resetGameTables();
    s.loadCollisionShapeLibrary();
    s.createPhysicsWorld();
    s.setUpRinkGeometry(miniGame_ ? kRinkMiniGame : kRinkNormal);
    s.createGoaliePlayRecord();
    s.startGameRendering();
    s.loadFeetMatchTable();
    s.createActors();
    const MatchPlayerSet* players = matchSystem_ ? matchSystem_->GetMatchPlayers() : nullptr;
    // With no player set, an empty vector gives an empty span. The temporary vector lives only
    // until the end of this statement, so the span is valid only during the call.
    s.attachActorsToReplay(players ? players->GetCharacters() : std::vector<PlayerAnimation*>{});
    s.setActorAppearances();
    s.registerRenderActors();
    s.setRenderGlueMatchStarted(true);
    s.createAIEventDispatcher();
    s.resetMatchAIState();
    s.createMatchPositionRecords();
    s.resetPlayStateRecords();
    s.createTeamObjects();
    s.restoreAllPlayersEnergy();
    s.blowWhistle();
    // For a replay restart, the game flow state is set to 2 in place of restarting the match flow.
    if (s.isReplayRestart()) s.setGameFlowState(kGameFlowReplayRestart);
    else s.restartMatchFlow();
    s.initCheckReactions();
    // Set so that SimLoop0's first live step clears this flag instead of posting team position
    // messages.
    simulation_.firstStep = true;
    s.resetActorFrameData();
    s.clearPlayerSlots();
    s.resetAIRecord();
    s.resetInputQueue();
}

void QorSystem::CreateSimLoops()
{
    // The two tasks and the render update object all hang off matchSystem_. If any of the three
    // could not be made, the error is fatal.
    simLoop0_ = new (std::nothrow) SimLoop0(*matchSystem_, *this);
    simLoop1_ = new (std::nothrow) SimLoop1(*matchSystem_, *this);
    renderUpdate_ = new (std::nothrow) QorRenderUpdateObject(*matchSystem_, *this);
    if (!simLoop0_ || !simLoop1_ || !renderUpdate_) FatalError("QorSystem: the simulation loops cannot be made\n");
}

void QorSystem::SetSimulationMode()
{
    // No change is made while stepLock is non-zero, which is between a SimLoop0 tick and the
    // SimLoop1 tick after it, so a mode changes only between whole step pairs. For example, a
    // request for halted from full sets previous to full, sets the mask to 2, stops the
    // presentation and turns replay off.
    if (simulation_.stepLock != 0 || simulation_.requested == simulation_.current) return;
    simulation_.previous = simulation_.current;
    simulation_.current = simulation_.requested;
    switch (simulation_.current) {
    case SimulationState::kReduced: sessions_.setOverlayVisibilityMask(kOverlayMaskReduced); break;
    case SimulationState::kHalted: sessions_.setOverlayVisibilityMask(kOverlayMaskHalted); break;
    default: sessions_.setOverlayVisibilityMask(kOverlayMaskFull); break;
    }
    // Only halted stops the presentation; reduced and full both continue it.
    if (presentation_ && simulation_.current == SimulationState::kHalted) sessions_.stopPresentation(*presentation_);
    else if (presentation_) sessions_.continuePresentation(*presentation_);
    if (!matchSystem_) return;
    // Replay runs only in full simulation; the other two modes turn it off.
    if (simulation_.current != SimulationState::kFull) {
        matchSystem_->SetReplayEnabled(false);
        return;
    }
    // While the game flow holds a replay, frames go to the scratch block.
    if (REPLAY::ReplayBuffer* replay = matchSystem_->GetReplayBuffer())
        replay->SetMode(replayHold_ ? REPLAY::kReplayScratch : REPLAY::kReplayRecord, nullptr);
    matchSystem_->SetReplayEnabled(true);
}

void QorSystem::SetMatchSceneAttributes()
{
    // A mini game marks its players absent, sets participation to 0 and names the arena. A normal
    // match sets only the bench model and skin.
    if (miniGame_) {
        // No team data names the contestants yet: all four are absent.
        for (int player = 0; player < kSceneMiniGamePlayers; ++player)
            sessions_.setActorSceneAttribute(kSceneMiniGamePlayer0 + player, kAbsentMiniGamePlayer);
        sessions_.setActorSceneAttribute(kSceneParticipation, 0);
        sessions_.setActorSceneText(kSceneArenaName, kMiniGameArena);
        return;
    }
    // Without the game's team data no coach or trainer is chosen.
    sessions_.setActorSceneText(kSceneBenchModel, kBenchModel);
    sessions_.setActorSceneText(kSceneBenchSkin, kBenchSkin);
}

void QorSystem::EndMatch()
{
    // The minimum frame time is cleared before anything is torn down.
    SetMinimumFrameTicks(0);
    if (GameApplication* app = GetGameApplication()) app->LeavePresentationMode(false);
    sessions_.resetControllers();
    sessions_.clearScreenOnce();
    BeginLoadingScreen(0, kLoadingScreenMarketing);
    sessions_.advanceLoadingScreen();
    // The loops and the presentation are destroyed before the scene and the match's services are
    // released. matchSystem_ is removed and deleted last, after every object that was built on it.
    DestroyMatchObjects();
    sessions_.unloadBehaviourPackages();
    sessions_.destroyPresentationCamera(presentationCamera_);
    presentationCamera_ = nullptr;
    if (uiSystem_) sessions_.stopKivFrontEnd(*uiSystem_);
    LeaveUISystem(uiSystem_);
    matchSystem_->TearDownScene();
    StartAudio(&SYSTEM::AudioEventSink::Stop);
    TearDownMatch();
    if (framerateMonitor_) {
        RemoveSystem(*framerateMonitor_);
        sessions_.destroyFramerateMonitor(framerateMonitor_);
        framerateMonitor_ = nullptr;
    }
    RemoveSystem(*matchSystem_);
    delete matchSystem_;
    matchSystem_ = nullptr;
    sessions_.freeFrontEndDataHolder();
}

void QorSystem::DestroyMatchObjects()
{
    // The destroy routines get the pointers even when they are null; the pointers are cleared only
    // after everything has been released.
    sessions_.destroyPresentation(presentation_);
    sessions_.destroyGameFlowScripter(gameFlowScripter_);
    delete simLoop0_;
    delete simLoop1_;
    delete renderUpdate_;
    presentation_ = nullptr;
    gameFlowScripter_ = nullptr;
    simLoop0_ = nullptr;
    simLoop1_ = nullptr;
    renderUpdate_ = nullptr;
}

void QorSystem::TearDownMatch()
{
    const SessionServices& s = sessions_;
    // The match's AI, rendering, bones, shapes and physics are released before the match allocator
    // is deleted, because the collision manager was initialised with it.
    s.releaseMatchAI();
    s.stopGameRendering();
    s.releaseBoneTables();
    s.releaseCollisionShapeLibrary();
    s.releaseMatchAIRecords();
    s.shutdownPhysics();
    s.releaseCollisionContacts();
    s.resetAIGlobals();
    delete matchAllocator_;
    matchAllocator_ = nullptr;
}
