// The game object's sessions against recording fakes: the front end, the
// online front end and the match (and the skills mini-game) begun and ended
// in the game's order; the two simulation loops alternating per simulation
// mode, and a mode change waiting for step lock 0; the real services
// reaching the layers' stand-ins; and a run of the game
// that starts in the front end and goes to a match through the session-flow
// listener.
#include "GameObjectFixture.h"
#include "RecordingServices.h"

#include "cmn/app/framework/EventEmitter.h"
#include "cmn/app/framework/FrameClock.h"
#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/shell/MatchPlayerSet.h"
#include "cmn/app/shell/MatchViewportSystem.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/core/VorHeap.h"
#include "cmn/db/FrontEndDatabase.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/fe/UISystems.h"
#include "cmn/league/FrontEndData.h"
#include "cmn/league/LeagueManager.h"
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/present/CameraSystem.h"
#include "cmn/render/PlayerRenderObject.h"
#include "cmn/scene/Scene.h"
#include "cmn/scene/SceneSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace shelltest;
using Calls = std::vector<std::string>;

// A game after Init and Start, its start-up calls taken.
class Sessions : public GameObjectFixture {
protected:
    // Builds a started game for every test: the base fixture first, then memory, the command line
    // and the current application, and only then the game, so that Init and Start run with all
    // three in place.
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        StartMemory();
        ProcessCommandLine(0, nullptr);   // legal screens requested
        SetCurrentApplication(&app_);
        game_.emplace(GameSetUpRecord{}, kRecordingServices, kRecordingSessionServices);
        // The capture pair swallows whatever Init and Start print; the captured text is thrown
        // away.
        testing::internal::CaptureStdout();
        game_->Init();
        game_->Start();
        testing::internal::GetCapturedStdout();
        // A fatal failure here skips the test body, but TearDown still runs, and game_ already
        // holds a game for it to shut down.
        ASSERT_EQ(game_->GetStartUpFailure(), nullptr);
        // Read back by the match's begin as "requestCamera 3".
        g_userSettings.camera = 3;
        // Clears the record so each test's expectations start from an empty call list.
        TakeCalls();
    }
    // Undoes SetUp in reverse: the game is shut down and destroyed before the application is
    // cleared and the base fixture ends.
    void TearDown() override
    {
        game_->Shutdown();
        game_.reset();
        SetCurrentApplication(nullptr);
        GameObjectFixture::TearDown();
    }

    // From the front end to the next mode, with the front end's calls taken.
    void LeaveFrontEnd(std::int32_t nextMode)
    {
        // Expects the game to be in the front end, as SetUp leaves it; the caller then begins the
        // session of nextMode itself.
        game_->BeginSession();
        game_->SetNextMode(nextMode);
        game_->EndSession();
        TakeCalls();
    }
    // Each call is one simulation loop, and the loops alternate between "SimLoop0" and "SimLoop1".
    // A match session must have begun, since GetMatchSystem is null once the match has ended.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) game_->GetMatchSystem()->Step();
    }

    GameApplication app_{true};
    // Held in an optional so SetUp can build the game after memory and the application are ready,
    // and TearDown can destroy it before the application is cleared.
    std::optional<QorSystem> game_;
};

// The match's set-up calls before "setUpRinkGeometry", whose argument is 0 in a match and 1 in the
// skills mini-game, so the calls on either side of it are kept as two lists.
const Calls kMatchSetUp = {
    "initCollisionManager allocator 50", "createSkaterPlayObject", "setUpBoneTables", "resetGameTables",
    "loadCollisionShapeLibrary", "createPhysicsWorld"};
// Follows "setUpRinkGeometry". It holds "restartMatchFlow", which the mini-game's begin leaves out
// when a replay restart is faked.
const Calls kMatchSetUpAfterRink = {
    "createGoaliePlayRecord", "startGameRendering", "loadFeetMatchTable", "createActors", "attachActorsToReplay",
    "setActorAppearances", "registerRenderActors", "setRenderGlueMatchStarted 1", "createAIEventDispatcher",
    "resetMatchAIState", "createMatchPositionRecords", "resetPlayStateRecords", "createTeamObjects",
    "restoreAllPlayersEnergy", "blowWhistle", "restartMatchFlow", "initCheckReactions", "resetActorFrameData",
    "clearPlayerSlots", "resetAIRecord", "resetInputQueue"};

// The AI's steps that the match's players bring.
const Calls kPlayerSetUp = {"setUpAITuning", "setUpMultiPlayerAI", "readWrapAroundsBlock", "createContextualShots"};

// Concatenates the lists in order, so an empty part adds nothing: Join({{"a"}, {}, {"b"}}) gives
// {"a", "b"}. That is how fullLoop0 drops its conditional calls.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(Sessions, TheFrontEndIsTheFirstSessionAndItsEndMountsTheMatchArchives)
{
    // SetUp leaves the game in the front-end mode with the loading screen up, before any session
    // has begun.
    EXPECT_EQ(game_->GetMode(), QorSystem::kModeFrontEnd);
    ASSERT_TRUE(game_->IsLoadingScreenShown());
    game_->BeginSession();
    // The exact order matters. The front-end audio archive is mounted only for
    // "audio.StartFrontEnd" and unmounted right after, and the loading screen stops last.
    EXPECT_EQ(TakeCalls(), (Calls{"mountBigFile preload/fkiv.bnd", "loadTuneGenerics", "setLeagueAllocator",
                                  "openFrontEndDatabase", "createFrontEndDataHolder", "legal screens 1",
                                  "createFrontEndSystem 1,1,1,0,1,1,0", "startKivFrontEnd fe/fekiv.bnd",
                                  "refreshFrontEndData", "mountBigFile preload/faudio.bnd", "audio.StartFrontEnd",
                                  "unmountBigFile preload/faudio.bnd", "stopLoadingScreen"}));
    ASSERT_NE(game_->GetUISystem(), nullptr);
    EXPECT_EQ(game_->GetUISystem()->FlowListenerCount(), 1);
    EXPECT_TRUE(game_->GetUISystem()->Renders());
    EXPECT_NE(SYSTEM::GetEventEmitter(), nullptr);
    EXPECT_EQ(game_->GetRenderSkipTicks(), 60) << "nothing is drawn for the first second";
    EXPECT_FALSE(game_->IsRenderEnabled()) << "the loading screen was shown";
    EXPECT_FALSE(game_->AreLegalScreensEnabled());
    EXPECT_FALSE(game_->HasFrontEndStarted());
    EXPECT_EQ(app_.GetPresentationMode(), kPresentationFrontEnd);

    // Ending with the match as the next mode mounts the four match archives. The match's begin
    // unmounts them again: gaudio after "audio.StartGame", then aidata, gmisc and gloadscr near
    // its end.
    game_->SetNextMode(QorSystem::kModeMatch);
    game_->EndSession();
    EXPECT_EQ(TakeCalls(), (Calls{"freeTuneGenerics", "audio.FadeOutStreams", "stopKivFrontEnd",
                                  "destroyUISystem createFrontEndSystem", "unmountBigFile preload/fkiv.bnd",
                                  "mountBigFile preload/gloadscr.bnd", "mountBigFile preload/gmisc.bnd",
                                  "mountBigFile gamedata/aidata.bnd", "mountBigFile preload/gaudio.bnd",
                                  "freeFrontEndDataHolder", "closeFrontEndDatabase", "setLeagueAllocator(null)"}));
    // The front end's UI system and event emitter are gone, and the loading screen is up again for
    // the match's load.
    EXPECT_EQ(game_->GetUISystem(), nullptr);
    EXPECT_EQ(SYSTEM::GetEventEmitter(), nullptr);
    EXPECT_EQ(game_->GetMode(), QorSystem::kModeMatch);
    EXPECT_TRUE(game_->IsLoadingScreenShown());
}

TEST_F(Sessions, TheOnlineFrontEndRunsTheExhibitionInTheBrowserSystem)
{
    game_->BeginSession();
    TakeCalls();
    // Leaving the ordinary front end for the online one.
    game_->SetNextMode(QorSystem::kModeOnlineFrontEnd);
    game_->EndSession();
    const Calls ending = TakeCalls();
    // CallsStartingWith keeps the calls that begin with the prefix, so an empty result means no
    // archive was mounted.
    EXPECT_TRUE(CallsStartingWith(ending, "mountBigFile").empty()) << "no match archives";
    EXPECT_FALSE(game_->IsLoadingScreenShown());
    EXPECT_EQ(game_->GetMode(), QorSystem::kModeOnlineFrontEnd);

    game_->BeginSession();
    // Unlike the ordinary front end, this mounts no front-end package archive and starts no Kiv
    // front end. A browser system is created with its memory call, and the exhibition game is
    // started.
    EXPECT_EQ(TakeCalls(), (Calls{"setLeagueAllocator", "openFrontEndDatabase", "createFrontEndDataHolder",
                                  "mountBigFile preload/faudio.bnd", "audio.StartOnlineFrontEnd",
                                  "unmountBigFile preload/faudio.bnd", "browser memory 0x1400000 0x40000",
                                  "createBrowserSystem 1,1,1,0,1,1,0", "startExhibitionGame"}));
    ASSERT_NE(game_->GetBrowserSystem(), nullptr);
    EXPECT_EQ(game_->GetBrowserSystem()->FlowListenerCount(), 1);
    EXPECT_TRUE(game_->GetBrowserSystem()->IsEnabled());
    // Rendering is on at once here, while the ordinary front end begins with it off behind the
    // loading screen.
    EXPECT_TRUE(game_->IsRenderEnabled());
    EXPECT_TRUE(game_->HasFrontEndStarted());
    EXPECT_EQ(app_.GetPresentationMode(), kPresentationOnlineFrontEnd);

    game_->SetNextMode(QorSystem::kModeFrontEnd);
    game_->EndSession();
    // The browser's tasks stop before its system is destroyed. The database closes after the data
    // holder is freed, as in the ordinary front end's end.
    EXPECT_EQ(TakeCalls(), (Calls{"stopBrowserTasks", "destroyUISystem createBrowserSystem", "audio.FadeOutStreams",
                                  "freeFrontEndDataHolder", "closeFrontEndDatabase"}));
    EXPECT_EQ(game_->GetBrowserSystem(), nullptr);
    EXPECT_EQ(game_->GetMode(), QorSystem::kModeFrontEnd);
}

TEST_F(Sessions, AMatchIsSetUpAndTornDownInTheGamesOrder)
{
    LeaveFrontEnd(QorSystem::kModeMatch);
    game_->BeginSession();
    const Calls begin = TakeCalls();
    // Join splices the shared blocks in at their places: the players' AI set-up inside the scene
    // load, and the match set-up around the rink geometry, whose argument is 0 for a match.
    EXPECT_EQ(begin, Join({{"createFrontEndDataHolder", "createCameraManager",
                            "createFramerateMonitor 5,4,1,3,5,2,15", "createInGameSystem 5,4,1,3,5,2,0",
                            "startKivFrontEnd fe/gamekiv.bnd", "audio.StartGame", "unmountBigFile preload/gaudio.bnd",
                            "startLoadingScreen loadScrToGameConfig.bin", "setMovieScreenScale",
                            "advanceLoadingScreen", "mountBigFile preload/gscene.bnd"},
                           kPlayerSetUp,
                           {"unmountBigFile preload/gscene.bnd", "setActorSceneText 11 IceGirl",
                            "setActorSceneText 12 icegirl2005", "createFaceTextureSet", "loadFaceTextures",
                            "bindRenderGlue", "resetIceWear", "resetArenaAudio", "freeFaceTextureSet"},
                           kMatchSetUp, {"setUpRinkGeometry 0"}, kMatchSetUpAfterRink,
                           {"createPresentation", "startOpeningPresentation", "createGameFlowScripter",
                            "createPresentationCamera", "loadCameraData", "resetCamera", "requestCamera 3",
                            "unfreezeCamera", "stopLoadingScreen", "unmountBigFile gamedata/aidata.bnd",
                            "unmountBigFile preload/gmisc.bnd", "unmountBigFile preload/gloadscr.bnd",
                            "resetCrowdAndCommentary", "startPauseResumeTimer"}}));

    // The match's main and scripter viewports share the presentation camera and the "primary"
    // view. Only the main and replay viewports get the replay buffer.
    MatchViewportSystem* match = game_->GetMatchSystem();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->IsEnabled());
    EXPECT_TRUE(match->GetMainGameCoreViewport().IsEnabled());
    EXPECT_STREQ(match->GetMainGameCoreViewport().GetViewName(), "primary");
    EXPECT_STREQ(match->GetScripterViewport().GetViewName(), "primary");
    ASSERT_NE(game_->GetPresentationCamera(), nullptr);
    ViewCamera* camera = &game_->GetPresentationCamera()->GetCamera();
    EXPECT_EQ(match->GetMainGameCoreViewport().GetViewCamera(), camera);
    EXPECT_EQ(match->GetScripterViewport().GetViewCamera(), camera);
    ASSERT_NE(match->GetCameraManager(), nullptr);
    EXPECT_EQ(match->GetCameraManager()->GetCameraObject(), game_->GetPresentationCamera());
    EXPECT_EQ(game_->GetUISystem()->FlowListenerCount(), 1);
    EXPECT_NE(game_->GetFramerateMonitor(), nullptr);
    REPLAY::ReplayBuffer* replay = match->GetReplayBuffer();
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(replay->HasHeap());
    EXPECT_EQ(match->GetReplayHolder().recorder, replay);
    EXPECT_EQ(match->GetMainGameCoreViewport().GetReplayObject(), replay);
    EXPECT_EQ(match->GetMainReplayViewport().GetReplayObject(), replay);
    EXPECT_EQ(match->GetScripterViewport().GetReplayObject(), nullptr);
    MatchPlayerSet* players = match->GetMatchPlayers();
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->PlayerCount(), MatchPlayerSet::kMatchPlayers);
    ASSERT_NE(players->GetAiReplay(), nullptr);
    EXPECT_STREQ(players->GetAiReplay()->GetName(), "QorAiReplay");
    EXPECT_EQ(players->GetAiReplay()->GetParent(), match);
    EXPECT_FALSE(match->IsReplayEnabled()) << "no recording in reduced simulation";
    // A match begins in reduced simulation with step lock 0 and its first step still pending. The
    // simulation-loop test starts from this state.
    EXPECT_EQ(game_->Simulation().current, SimulationState::kReduced);
    EXPECT_EQ(game_->Simulation().stepLock, 0);
    EXPECT_TRUE(game_->Simulation().firstStep);
    EXPECT_EQ(game_->GetRenderSkipTicks(), 30) << "the opening holds the first half second";

    game_->SetNextMode(QorSystem::kModeFrontEnd);
    game_->EndSession();
    // Teardown starts with the controllers and a loading screen, then destroys the presentation
    // and UI before the audio, AI, rendering and physics it used. The camera manager and the
    // front-end data holder go last.
    EXPECT_EQ(TakeCalls(), (Calls{"resetControllers", "clearScreenOnce", "startLoadingScreen engMarketing.bin",
                                  "advanceLoadingScreen", "destroyPresentation", "destroyGameFlowScripter",
                                  "unloadBehaviourPackages", "destroyPresentationCamera", "stopKivFrontEnd",
                                  "destroyUISystem createInGameSystem", "releasePostProcessCameras",
                                  "destroyLoadingText", "audio.Stop", "releaseMatchAI", "stopGameRendering",
                                  "releaseBoneTables", "releaseCollisionShapeLibrary", "releaseMatchAIRecords",
                                  "shutdownPhysics", "releaseCollisionContacts", "resetAIGlobals",
                                  "destroyFramerateMonitor", "destroyCameraManager", "freeFrontEndDataHolder"}));
    EXPECT_EQ(game_->GetMatchSystem(), nullptr);
    EXPECT_EQ(game_->GetUISystem(), nullptr);
    EXPECT_EQ(game_->GetFramerateMonitor(), nullptr);
    // Once the match has ended, the application returns to no presentation mode.
    EXPECT_EQ(app_.GetPresentationMode(), kPresentationNone);
    EXPECT_EQ(game_->GetMode(), QorSystem::kModeFrontEnd);
}

TEST_F(Sessions, EveryMatchGivesBackWhatItTook)
{
    // The first match leaves the registry's folders of its values behind.
    int freeAfter[2];
    // Each pass goes front end, match, front end, and then reads the free total of heap 0. The
    // second pass is compared with the first rather than with the state before any match.
    for (int& free : freeAfter) {
        LeaveFrontEnd(QorSystem::kModeMatch);
        game_->BeginSession();
        game_->SetNextMode(QorSystem::kModeFrontEnd);
        game_->EndSession();
        free = VorHeap::GetTotalFree(0);
    }
    // Equal totals mean the second match returned everything it allocated.
    EXPECT_EQ(freeAfter[1], freeAfter[0]);
    EXPECT_TRUE(VorHeap::Validate(0));
}

TEST_F(Sessions, TheSkillsMiniGameLoadsItsOwnSceneAndStartsInFullSimulation)
{
    // Both fakes are set before the front end ends, because that ending already picks the match's
    // audio archive.
    g_fakes.miniGame = true;
    g_fakes.replayRestart = true;
    game_->BeginSession();
    game_->SetNextMode(QorSystem::kModeMatch);
    game_->EndSession();
    // With the mini-game faked, the only archive matching this prefix is gaudiofa.bnd, not
    // gaudio.bnd.
    EXPECT_EQ(CallsStartingWith(TakeCalls(), "mountBigFile preload/gaudio"),
              (Calls{"mountBigFile preload/gaudiofa.bnd"}));

    game_->BeginSession();
    const Calls begin = TakeCalls();
    EXPECT_EQ(CallsStartingWith(begin, "setActorScene"),
              (Calls{"setActorSceneAttribute 0 54", "setActorSceneAttribute 1 54", "setActorSceneAttribute 2 54",
                     "setActorSceneAttribute 3 54", "setActorSceneAttribute 4 0", "setActorSceneText 13 Pond"}));
    EXPECT_TRUE(CallsStartingWith(begin, "loadFaceTextures").empty());
    // The mini-game's rink geometry argument is 1, against 0 for a match.
    EXPECT_EQ(CallsStartingWith(begin, "setUpRinkGeometry"), (Calls{"setUpRinkGeometry 1"}));
    EXPECT_EQ(CallsStartingWith(begin, "setGameFlowState"), (Calls{"setGameFlowState 2"}));
    EXPECT_TRUE(CallsStartingWith(begin, "restartMatchFlow").empty()) << "the replay restarts the flow";
    EXPECT_EQ(CallsStartingWith(begin, "requestCamera"), (Calls{"requestCamera 5"}));
    EXPECT_EQ(CallsStartingWith(begin, "startMiniGameAudio"), (Calls{"startMiniGameAudio"}));
    const SYSTEM::ObjectList<PlayerViewUpdate>& players = game_->GetMatchSystem()->GetMatchPlayers()->GetPlayers();
    int stubs = 0;
    // dynamic_cast yields null for any pose object that is not a stub, and the bool adds as 0 or
    // 1, so stubs counts the stub players.
    for (int i = 0; i < players.Count(); ++i)
        stubs += dynamic_cast<PlayerRenderStub*>(players.GetAt(i)->GetPoseObject()) != nullptr;
    EXPECT_EQ(players.Count(), MatchPlayerSet::kMatchPlayers);
    EXPECT_EQ(stubs, 37) << "the mini-game's absent players";
    // The mini-game starts in full simulation, so current, requested and previous all read full,
    // and recording is on from the start.
    EXPECT_EQ(game_->Simulation().current, SimulationState::kFull);
    EXPECT_EQ(game_->Simulation().requested, SimulationState::kFull);
    EXPECT_EQ(game_->Simulation().previous, SimulationState::kFull);
    EXPECT_TRUE(game_->GetMatchSystem()->IsReplayEnabled());
    // Ends without naming a next mode; TearDown then shuts the game down.
    game_->EndSession();
}

TEST_F(Sessions, TheSimulationLoopsAlternateAndDoWhatTheSimulationModeAllows)
{
    LeaveFrontEnd(QorSystem::kModeMatch);
    game_->BeginSession();
    TakeCalls();
    // Set after the begin's calls are taken, so it bears only on the steps below.
    g_fakes.playLive = true;
    // The head of every "SimLoop0" step, reduced or full.
    const Calls reducedLoop0 = {"updatePeriodProgress", "renderWorldStepUpdate", "renderGlueStep",
                                "checkPresentationScripts", "tacticsStep"};
    // The whole of a reduced "SimLoop1" step, and the start of a full one.
    const Calls countdowns = {"teamCountdownA 0", "teamCountdownA 1", "teamCountdownB 0", "teamCountdownB 1",
                              "userControlScan"};
    const Calls fullLoop1 = Join({countdowns, {"actorFrame", "physicsWorldUpdate", "puckUpdate", "goaliePlayStep",
                                               "advanceGameClock", "contextualShotsStep", "padKeyBindingStep"}});
    // The first full step adds "goaliePlayFirstStep" and leaves out "postTeamPositionMessages";
    // every later full step does the reverse.
    const auto fullLoop0 = [&](bool firstStep) {
        return Join({reducedLoop0, {"evaluateBoneTables"}, firstStep ? Calls{"goaliePlayFirstStep"} : Calls{},
                     {"updateCollisionManager", "predictPuckPath 61.0", "updateFormationSpots",
                      "resetPlayerSlotsForPlay"},
                     firstStep ? Calls{} : Calls{"postTeamPositionMessages"},
                     {"updateMomentum", "callStoppage 3", "playStateStep", "situationStep", "actorsStep",
                      "aiRulesStep", "refereeStep", "tacticalPositionStep", "commentaryStep",
                      "releaseStepRecords 1"}});
    };

    // Reduced simulation: the first updates and the actors' step, then the
    // countdowns and the user control scan.
    Step(1);
    // A reduced "SimLoop0" step is the head plus the actors' step. The lock is 1 after a
    // "SimLoop0" step and 0 after a "SimLoop1" step.
    EXPECT_EQ(TakeCalls(), Join({reducedLoop0, {"actorsStep"}}));
    EXPECT_EQ(game_->Simulation().stepLock, 1);
    Step(1);
    EXPECT_EQ(TakeCalls(), countdowns);
    EXPECT_EQ(game_->Simulation().stepLock, 0);
    const REPLAY::ReplayBuffer& replay = *game_->GetMatchSystem()->GetReplayBuffer();
    EXPECT_EQ(replay.GetFramesRecorded(), 0) << "no recording in reduced simulation";

    // Full simulation from the next step on, which is a "SimLoop0" step; a
    // replay frame follows every "SimLoop1" step.
    game_->RequestSimulationMode(SimulationState::kFull);
    // Asked for at lock 0, so the next step applies it. The step opens with the overlay mask and
    // "continuePresentation", then runs the first full loop.
    Step(1);
    EXPECT_EQ(TakeCalls(), Join({{"setOverlayVisibilityMask 1", "continuePresentation"}, fullLoop0(true)}));
    // Reduced steps left firstStep set; only the first full step clears it.
    EXPECT_FALSE(game_->Simulation().firstStep);
    EXPECT_EQ(game_->Simulation().previous, SimulationState::kReduced);
    EXPECT_TRUE(game_->GetMatchSystem()->IsReplayEnabled());
    EXPECT_EQ(replay.GetMode(), REPLAY::kReplayRecord);
    // Recording is on, but a frame is written only by a "SimLoop1" step: 0 here, then 1 after the
    // next step, and still 1 after the step that follows.
    EXPECT_EQ(replay.GetFramesRecorded(), 0);
    Step(1);
    EXPECT_EQ(TakeCalls(), fullLoop1);
    EXPECT_EQ(replay.GetFramesRecorded(), 1);
    Step(1);
    EXPECT_EQ(TakeCalls(), fullLoop0(false));
    EXPECT_EQ(replay.GetFramesRecorded(), 1);

    // Asked for while the step lock is 1, the halt waits for the next
    // "SimLoop0" step.
    game_->RequestSimulationMode(SimulationState::kHalted);
    // Requested at lock 1, after the "SimLoop0" step above, so this "SimLoop1" step still runs in
    // full.
    Step(1);
    EXPECT_EQ(TakeCalls(), fullLoop1);
    EXPECT_EQ(game_->Simulation().current, SimulationState::kFull);
    // The halt takes effect on this "SimLoop0" step. It only switches the overlay mask and stops
    // the presentation, yet it still sets the lock to 1.
    Step(1);
    EXPECT_EQ(TakeCalls(), (Calls{"setOverlayVisibilityMask 2", "stopPresentation"}));
    EXPECT_EQ(game_->Simulation().stepLock, 1);
    EXPECT_FALSE(game_->GetMatchSystem()->IsReplayEnabled());
    // A halted "SimLoop1" step runs nothing but returns the lock to 0, so the alternation goes on.
    Step(1);
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(game_->Simulation().stepLock, 0);

    // A stoppage override asks for no stoppage; while the game flow holds a
    // replay, full simulation records into the scratch block.
    game_->RequestSimulationMode(SimulationState::kFull);
    game_->SetReplayHold(true);
    g_fakes.stoppageOverridden = true;
    Step(1);
    EXPECT_TRUE(CallsStartingWith(TakeCalls(), "callStoppage").empty());
    EXPECT_EQ(replay.GetMode(), REPLAY::kReplayScratch);
    game_->EndSession();
}

TEST_F(Sessions, TheRenderUpdateShowsTheArenaInOffPlayShotsAndTheBackBufferForSixtyFrames)
{
    LeaveFrontEnd(QorSystem::kModeMatch);
    game_->BeginSession();
    TakeCalls();
    // Reads the first four bytes of the registry value at path as an int32. It gives -1 when the
    // path is not registered or the object has no value; memcpy makes no assumption about the
    // value's alignment.
    const auto layer = [](const char* path) {
        YOM::RegisteredDataObject* object = YOM::GetRegistry()->Find(path);
        std::int32_t value = -1;
        if (object && object->Value()) std::memcpy(&value, object->Value(), sizeof value);
        return value;
    };
    SYSTEM::RenderMember& member = game_->GetMatchSystem()->GetMainGameCoreViewport();
    // Sixty-one frames, one past the sixty during which the back-buffer layer stays on.
    for (int frame = 0; frame < 61; ++frame) game_->GetMatchSystem()->PreRender();
    EXPECT_EQ(layer("primary_backBuffer/backBufferLayer/enable"), 0) << "after 60 frames";
    EXPECT_EQ(layer("primary/onPlay_actors/enable"), 1);
    EXPECT_EQ(layer("primary/stadium_offplay/enable"), 0);
    EXPECT_EQ(layer("primary_postProcess/postProcess/enable"), 1) << "play is stopped";
    EXPECT_EQ(layer("primary/ice0_reflectionsx/enable"), 1);
    // With broadcast camera state 2 and live play, the on-play actors layer goes off, and the
    // off-play player and billboard layers come on.
    g_fakes.broadcastCameraState = 2;
    g_fakes.playLive = true;
    // Clears the earlier frames' calls, so the check below sees only the next PreRender.
    TakeCalls();
    game_->GetMatchSystem()->PreRender();
    EXPECT_EQ(layer("primary/onPlay_actors/enable"), 0);
    EXPECT_EQ(layer("primary/playerLayer_offplay/enable"), 1);
    EXPECT_EQ(layer("primary/z_billboards/enable"), 1);
    EXPECT_EQ(layer("primary_postProcess/postProcess/enable"), 1);
    // The view update names the main viewport, and the world, players and arena updates follow it.
    EXPECT_EQ(TakeCalls(), (Calls{std::string("updateMemberView ") + member.GetName(), "renderWorldUpdate",
                                  "renderPlayersUpdate", "renderArenaUpdate"}));
    // With state 0 and play still live, the post-process layer turns off.
    g_fakes.broadcastCameraState = 0;
    game_->GetMatchSystem()->PreRender();
    EXPECT_EQ(layer("primary_postProcess/postProcess/enable"), 0) << "live play on the ice";
    game_->EndSession();
}

// The sessions over the real services, whose stand-ins keep what the
// sessions hand them.
class RealSessions : public Sessions {
protected:
    // Skips Sessions::SetUp so the game is built only once. It also skips ProcessCommandLine,
    // builds the game without the recording session services, sets camera 4 and takes no calls;
    // Sessions::TearDown still applies.
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        StartMemory();
        SetCurrentApplication(&app_);
        game_.emplace(GameSetUpRecord{}, kRecordingServices);
        testing::internal::CaptureStdout();
        game_->Init();
        game_->Start();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(game_->GetStartUpFailure(), nullptr);
        g_userSettings.camera = 4;
    }
};

TEST_F(RealSessions, TheFrontEndsAndTheMatchReachTheirLayers)
{
    game_->BeginSession();
    ASSERT_NE(FE::DB::GetDatabase(), nullptr);
    EXPECT_TRUE(FE::DB::GetDatabase()->IsOpen());
    EXPECT_TRUE(FE::DB::HasSession());
    EXPECT_NE(FrontEndDataHolder::GetInstance(), nullptr);
    // During the front end the league's allocator is the game's own system allocator, and ending
    // the front end clears it.
    EXPECT_EQ(LeagueManager::GetAllocator(), game_->GetSystemAllocator());
    ASSERT_NE(game_->GetUISystem(), nullptr);
    EXPECT_STREQ(game_->GetUISystem()->GetPackage(), "fe/fekiv.bnd");
    game_->SetNextMode(QorSystem::kModeMatch);
    game_->EndSession();
    EXPECT_EQ(FE::DB::GetDatabase(), nullptr);
    EXPECT_FALSE(FE::DB::HasSession());
    EXPECT_EQ(FrontEndDataHolder::GetInstance(), nullptr);
    EXPECT_EQ(LeagueManager::GetAllocator(), nullptr);

    // The pause object is made and the camera frozen before the match begins, so the begin is seen
    // to start the resume timer and to unfreeze the camera.
    PauseObject::Create();
    CameraSystem::Freeze();
    game_->BeginSession();
    EXPECT_STREQ(game_->GetUISystem()->GetPackage(), "fe/gamekiv.bnd");
    EXPECT_NE(FrontEndDataHolder::GetInstance(), nullptr);
    EXPECT_EQ(CameraSystem::GetRequestedCamera(), 4) << "the user's camera";
    EXPECT_FALSE(CameraSystem::IsFrozen());
    ASSERT_NE(GetPauseObject(), nullptr);
    EXPECT_EQ(GetPauseObject()->resumeTimerRunning, 1);
    ASSERT_NE(GetCollisionManager(), nullptr);
    // Matches the 50 in "initCollisionManager allocator 50".
    EXPECT_EQ(GetCollisionManager()->GetContactCount(), 50);
    ASSERT_NE(game_->GetMatchSystem()->GetScene(), nullptr);
    EXPECT_TRUE(game_->GetMatchSystem()->GetScene()->IsCommand9Posted());
    ASSERT_NE(Plek::GetSystem(), nullptr);
    EXPECT_NE(Plek::GetSystem()->GetOrthographicCamera(), nullptr);
    EXPECT_EQ(game_->GetMatchSystem()->GetScene()->GetViewCamera("orthogonal"),
              Plek::GetSystem()->GetOrthographicCamera());
    EXPECT_NE(game_->GetPresentation(), nullptr);

    // At lock 0 the halt applies on this step, stopping the presentation and setting the lock to
    // 1.
    game_->RequestSimulationMode(SimulationState::kHalted);
    game_->GetMatchSystem()->Step();
    EXPECT_TRUE(game_->GetPresentation()->IsStopped());
    // Requested at lock 1, so the next step leaves the halt in place and the step after it resumes
    // the presentation.
    game_->RequestSimulationMode(SimulationState::kReduced);
    game_->GetMatchSystem()->Step();
    game_->GetMatchSystem()->Step();
    EXPECT_FALSE(game_->GetPresentation()->IsStopped());

    game_->SetNextMode(QorSystem::kModeFrontEnd);
    game_->EndSession();
    EXPECT_EQ(GetCollisionManager()->GetContactCount(), 0) << "the contacts are given back";
    EXPECT_EQ(FrontEndDataHolder::GetInstance(), nullptr);
    // Only this test made the pause object, so only this test destroys it.
    PauseObject::Destroy();
}

// One tick a frame.
class TickClock final : public SYSTEM::FrameClock {
public:
    // Each read advances 1000 counts out of 60000 a second, a sixtieth of a second; the first read
    // returns 1000.
    std::uint64_t Read() override { return now_ += 1000; }
    std::uint64_t CountsPerSecond() override { return 60000; }

private:
    std::uint64_t now_ = 0;
};

// Counts the FlowScript calls made outside the front end. The test resets it, since a global
// outlives each test.
int g_matchFrames = 0;

// The front end's first frame asks for a match; the match quits after ten.
void FlowScript()
{
    // Runs from the recording audio's update hook. In the front end it names the match as the next
    // mode and sends the session-flow message through the UI system; the message points at a local
    // that lives only for the NotifyFlow call.
    QorSystem* game = QorSystem::Instance();
    if (game->GetMode() == QorSystem::kModeFrontEnd) {
        game->SetNextMode(QorSystem::kModeMatch);
        const std::int32_t end = 2;
        FlowMessage message{QorSystem::kSessionFlowCode, &end};
        game->GetUISystem()->NotifyFlow(&message);
    } else if (++g_matchFrames == 10) {
        RequestQuit();
    }
}

using GameRun = GameObjectFixture;

TEST_F(GameRun, StartsInTheFrontEndAndGoesToTheMatchItsFlowAsksFor)
{
    StartMemory();
    GameApplication app(true);
    SetCurrentApplication(&app);
    ASSERT_TRUE(app.CreateMainWindow());
    // A copy of the recording services with the real input layer's functions put in.
    QorServices services = kRecordingServices;
    services.createButtonStates = INPUT::CButtonStates::Create;
    services.destroyControllerLayer = INPUT::DestroyControllerLayer;
    services.createPadActions = INPUT::CPadActions::Create;
    services.destroyPadActions = INPUT::CPadActions::Destroy;
    // Hooks FlowScript into every audio update.
    g_recordingGameAudio.onUpdate = FlowScript;
    g_matchFrames = 0;
    TickClock clock;
    {
        QorSystem game(GameSetUpRecord{}, services, kRecordingSessionServices);
        // The clock is set before Run, so every frame Run times reads it.
        game.SetFrameClock(&clock);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(game.Run());
        testing::internal::GetCapturedStdout();
    }
    const Calls calls = TakeCalls();
    // rfind with position 0 matches only at the start, so this keeps the calls that begin with one
    // of the three prefixes, in their order.
    const Calls sessions = [&] {
        Calls kept;
        for (const std::string& call : calls) {
            if (call.rfind("createFrontEndSystem", 0) == 0 || call.rfind("destroyUISystem", 0) == 0 ||
                call.rfind("createInGameSystem", 0) == 0)
                kept.push_back(call);
        }
        return kept;
    }();
    // One front-end session, then one match session, each created and destroyed once.
    EXPECT_EQ(sessions, (Calls{"createFrontEndSystem 1,1,1,0,1,1,0", "destroyUISystem createFrontEndSystem",
                               "createInGameSystem 5,4,1,3,5,2,0", "destroyUISystem createInGameSystem"}));
    // Each "SimLoop0" tick runs the tactics step, each "SimLoop1" tick the
    // user control scan; they alternate, "SimLoop0" first.
    const std::size_t loop0 = CallsStartingWith(calls, "tacticsStep").size();
    const std::size_t loop1 = CallsStartingWith(calls, "userControlScan").size();
    EXPECT_GT(loop0, 0u) << "the match stepped";
    // "SimLoop0" runs first, so the run may stop after a "SimLoop0" step: the count of
    // "tacticsStep" equals that of "userControlScan" or exceeds it by one.
    EXPECT_TRUE(loop0 == loop1 || loop0 == loop1 + 1) << loop0 << " " << loop1;
    // Unhooks FlowScript so later tests' audio updates do not run it.
    g_recordingGameAudio.onUpdate = nullptr;
}

} // namespace
