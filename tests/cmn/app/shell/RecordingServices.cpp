// Recording fakes of the game object's and the sessions' services.
#include "RecordingServices.h"

#include "cmn/fe/UISystems.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace shelltest {

namespace {

// The log holds at most this many entries; once it is full, Called drops every further entry until
// TakeCalls or ResetFakes empties it, so a test that overruns it sees only the first 1024 calls.
constexpr int kLogEntries = 1024;
// Each entry's size includes the terminator, so vsnprintf cuts a longer entry to its first 63
// characters.
constexpr int kLogEntrySize = 64;
char g_callLog[kLogEntries][kLogEntrySize];
// The number of entries filled since the log was last emptied, which is also the index of the slot
// the next entry is written to.
int g_callCount = 0;

// What the fake mount hands out: the archive's name, which the fake unmount
// reads back.
constexpr int kFakeArchives = 32;
// A ring of name slots whose addresses serve as the archive handles, so a handle can be read back
// as the archive's name.
char g_fakeArchives[kFakeArchives][kLogEntrySize];
// Counts every mount ever made, and ResetFakes leaves it alone; the modulo picks the slot, so the
// 33rd mount reuses slot 0 and overwrites the name that the first handle still points at.
int g_fakeArchiveCount = 0;

// The objects handed out by the create services; each destroy service only logs, so the same
// addresses are handed out again in later tests.
Presentation g_fakePresentation;
GameFlowScripter g_fakeScripter;
PresentationCamera g_fakePresentationCamera;
CameraManager g_fakeCameraManager;

// Logs the mount, copies the archive's name into the next ring slot, cut to 63 characters, and
// returns that slot as the handle; the handle means something only to FakeUnmount, which reads the
// name back from it.
Fsm::MemoryFile* FakeMount(const char* archive, bool registered)
{
    // The flag shows only as a suffix, for example "mountBigFile a.big (unregistered)" when it is
    // false and "mountBigFile a.big" when it is true.
    Called("mountBigFile %s%s", archive, registered ? "" : " (unregistered)");
    char* slot = g_fakeArchives[g_fakeArchiveCount++ % kFakeArchives];
    std::snprintf(slot, kLogEntrySize, "%s", archive);
    return reinterpret_cast<Fsm::MemoryFile*>(slot);
}

void FakeUnmount(Fsm::MemoryFile* archive, bool)
{
    // A null handle logs "(none)"; the bool argument is ignored.
    Called("unmountBigFile %s", archive ? reinterpret_cast<const char*>(archive) : "(none)");
}

// Logs the system's name and the description's seven level counts, comma-separated, in the order
// of the format, then builds a real UISystem on the heap; destroyUISystem is the only thing that
// deletes it.
FE::UISystem* FakeUISystem(const char* name, const SYSTEM::SystemDescription& description)
{
    Called("%s %d,%d,%d,%d,%d,%d,%d", name, description.taskLevels, description.updateLevels,
           description.postUpdateLevels, description.replayRecordLevels, description.listenerLevels,
           description.memberLevels, description.reserved);
    return new FE::UISystem(name, description);
}

// Copies the name into the 32-byte field, cut to 31 characters, and builds a LoadingScreen inside
// the optional, destroying any earlier one; the returned pointer is valid until the next start or
// ResetFakes.
LoadingScreen* FakeStartLoadingScreen(const char* name)
{
    Called("startLoadingScreen %s", name);
    std::snprintf(g_fakes.loadingScreenName, sizeof g_fakes.loadingScreenName, "%s", name);
    g_fakes.loadingScreen.emplace(name);
    return &*g_fakes.loadingScreen;
}

} // namespace

// Defined outside the unnamed namespace because the header declares these two as extern.
FakeState g_fakes;
RecordingGameAudio g_recordingGameAudio;

void Called(const char* format, ...)
{
    // A full log drops the entry without a sign, so later calls never overwrite earlier ones.
    if (g_callCount == kLogEntries) return;
    va_list arguments;
    va_start(arguments, format);
    // The entry is written before the count is raised, so the count covers only finished entries.
    std::vsnprintf(g_callLog[g_callCount++], kLogEntrySize, format, arguments);
    va_end(arguments);
}

std::vector<std::string> TakeCalls()
{
    // Each fixed-size slot becomes a string up to its terminator; the slots are not cleared, only
    // overwritten by later entries.
    std::vector<std::string> calls(g_callLog, g_callLog + g_callCount);
    g_callCount = 0;
    return calls;
}

std::vector<std::string> CallsStartingWith(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
        // compare(0, n, prefix) checks the call's first n characters, so a call shorter than the
        // prefix never matches and an empty prefix keeps every call; for example, the prefix
        // "audio." keeps "audio.Stop" but not "audioX".
        if (call.compare(0, prefix.size(), prefix) == 0) kept.push_back(call);
    }
    return kept;
}

void ResetFakes()
{
    // Destroying and then rebuilding the object in place puts every field back to its default
    // initializer, including destroying any LoadingScreen held in the optional, without needing an
    // assignment operator on FakeState.
    g_fakes.~FakeState();
    new (&g_fakes) FakeState();
    // The sink is not rebuilt, so only its routine is cleared; the fake presentation objects and
    // the archive ring keep their state.
    g_recordingGameAudio.onUpdate = nullptr;
    g_callCount = 0;
}

// The designated initializers must follow the order in which QorServices declares its members;
// each lambda captures nothing and reads g_fakes at call time, so a test can change an answer
// between calls.
const QorServices kRecordingServices = {
    .setShapeAllocator = [](ForwardingAllocator* a) { Called(a ? "setShapeAllocator" : "setShapeAllocator(null)"); },
    .setPhysicsAllocator = [](ForwardingAllocator* a) { Called(a ? "setPhysicsAllocator" : "setPhysicsAllocator(null)"); },
    .startAudioDevice = [] { Called("startAudioDevice"); return g_fakes.audioDevicePresent; },
    .showBootScreen = [] { Called("showBootScreen"); },
    .createButtonStates = [] { Called("createButtonStates"); },
    .createPadActions = [] { Called("createPadActions"); },
    .initBehaviourGraphs = [] { Called("initBehaviourGraphs"); return true; },
    .createLeagueManager = [] { Called("createLeagueManager"); },
    .createGameTeamDataHolder = [] { Called("createGameTeamDataHolder"); },
    .initGameClocks = [] { Called("initGameClocks"); },
    .createGameEventManager = [](SYSTEM::System& system) {
        // The system is kept so that a test can check which System the event manager was created
        // on.
        Called("createGameEventManager");
        g_fakes.eventManagerSystem = &system;
    },
    .installKivHostOverrides = [] { Called("installKivHostOverrides"); },
    .startLoadingScreen = FakeStartLoadingScreen,
    .readUserSettings = [] { Called("readUserSettings"); return 0; },
    .finishAudioStart = [] { Called("finishAudioStart"); return true; },
    .stopLoadingScreen = [] { Called("stopLoadingScreen"); },
    .shutdownBehaviourGraphs = [] { Called("shutdownBehaviourGraphs"); },
    .destroyPadActions = [] { Called("destroyPadActions"); },
    .destroyGameEventManager = [] { Called("destroyGameEventManager"); },
    .destroyGameTeamDataHolder = [] { Called("destroyGameTeamDataHolder"); },
    .destroyLeagueManager = [] { Called("destroyLeagueManager"); },
    .destroyControllerLayer = [] { Called("destroyControllerLayer"); },
    .setSpeakerModeFromSettings = [] { Called("setSpeakerModeFromSettings"); },
    .createGameAudio = []() -> SYSTEM::AudioEventSink* {
        // Every call returns the same global sink, and destroyGameAudio only logs, so the sink
        // outlives each create and destroy pair.
        Called("createGameAudio");
        return &g_recordingGameAudio;
    },
    .destroyGameAudio = [](SYSTEM::AudioEventSink*) { Called("destroyGameAudio"); },
    .freezeCamera = [] { Called("freezeCamera"); },
    .unfreezeCamera = [] { Called("unfreezeCamera"); },
};

// The query services here, such as isSkillsMiniGame, isPlayLive, isReplayRestart and
// getBroadcastCameraState, log nothing, so polling them every frame does not fill the log.
const SessionServices kRecordingSessionServices = {
    .mountBigFile = FakeMount,
    .unmountBigFile = FakeUnmount,
    .loadTuneGenerics = [] { Called("loadTuneGenerics"); },
    .freeTuneGenerics = [] { Called("freeTuneGenerics"); },
    .isSkillsMiniGame = [] { return g_fakes.miniGame; },
    .setLeagueAllocator = [](VorAllocator* a) { Called(a ? "setLeagueAllocator" : "setLeagueAllocator(null)"); },
    .openFrontEndDatabase = [] { Called("openFrontEndDatabase"); },
    .closeFrontEndDatabase = [] { Called("closeFrontEndDatabase"); },
    .createFrontEndDataHolder = [] { Called("createFrontEndDataHolder"); },
    .freeFrontEndDataHolder = [] { Called("freeFrontEndDataHolder"); },
    .refreshFrontEndData = [] { Called("refreshFrontEndData"); },
    .createFrontEndSystem = [](const SYSTEM::SystemDescription& d, bool legal) {
        // The flag becomes its own entry, written before the system's entry, so creating a front
        // end logs two lines.
        Called("legal screens %d", legal ? 1 : 0);
        return FakeUISystem("createFrontEndSystem", d);
    },
    .createInGameSystem = [](const SYSTEM::SystemDescription& d) { return FakeUISystem("createInGameSystem", d); },
    .createBrowserSystem = [](const SYSTEM::SystemDescription& d, std::int32_t memory, std::int32_t scratch) {
        // The # flag prints nonzero values with a 0x prefix, for example 0x100000, while zero
        // prints as plain 0.
        Called("browser memory %#x %#x", static_cast<unsigned>(memory), static_cast<unsigned>(scratch));
        return FakeUISystem("createBrowserSystem", d);
    },
    .destroyUISystem = [](FE::UISystem* system) {
        // The name is logged before the delete; the system must not be null, because its name is
        // read.
        Called("destroyUISystem %s", system->GetName());
        delete system;
    },
    .startKivFrontEnd = [](FE::UISystem&, const char* package) { Called("startKivFrontEnd %s", package); },
    .stopKivFrontEnd = [](FE::UISystem&) { Called("stopKivFrontEnd"); },
    .stopBrowserTasks = [](FE::UISystem&) { Called("stopBrowserTasks"); },
    .startExhibitionGame = [](FE::UISystem&) { Called("startExhibitionGame"); },
    .setMovieScreenScale = [] { Called("setMovieScreenScale"); },
    .startPauseResumeTimer = [] { Called("startPauseResumeTimer"); },
    .advanceLoadingScreen = [] { Called("advanceLoadingScreen"); },
    .showLoadingText = [](const char* text) { Called("showLoadingText %s", text); },
    .destroyLoadingText = [] { Called("destroyLoadingText"); },
    .createFramerateMonitor = [](const SYSTEM::SystemDescription& d) -> SYSTEM::System* {
        // The same seven fields, in the same order, that FakeUISystem logs.
        Called("createFramerateMonitor %d,%d,%d,%d,%d,%d,%d", d.taskLevels, d.updateLevels, d.postUpdateLevels,
               d.replayRecordLevels, d.listenerLevels, d.memberLevels, d.reserved);
        // A real System is allocated here and freed only by destroyFramerateMonitor.
        return new SYSTEM::System("FramerateMonitor", d);
    },
    .destroyFramerateMonitor = [](SYSTEM::System* monitor) {
        Called("destroyFramerateMonitor");
        delete monitor;
    },
    .clearScreenOnce = [] { Called("clearScreenOnce"); },
    .startGameRendering = [] { Called("startGameRendering"); },
    .stopGameRendering = [] { Called("stopGameRendering"); },
    .registerRenderActors = [] { Called("registerRenderActors"); },
    .setRenderGlueMatchStarted = [](bool started) { Called("setRenderGlueMatchStarted %d", started ? 1 : 0); },
    .bindRenderGlue = [](Plek::Scene::Scene* scene) { Called(scene ? "bindRenderGlue" : "bindRenderGlue(null)"); },
    .resetIceWear = [] { Called("resetIceWear"); },
    .getPostProcessCamera = [](int) -> ZkglRend::Camera* { return nullptr; },
    .releasePostProcessCameras = [] { Called("releasePostProcessCameras"); },
    .createFaceTextureSet = []() -> FaceTextureSet* {
        // Returns null, so loadFaceTextures and freeFaceTextureSet then receive null; they only
        // log.
        Called("createFaceTextureSet");
        return nullptr;
    },
    .loadFaceTextures = [](FaceTextureSet*) { Called("loadFaceTextures"); },
    .freeFaceTextureSet = [](FaceTextureSet*) { Called("freeFaceTextureSet"); },
    .setActorSceneAttribute = [](int kind, int value) { Called("setActorSceneAttribute %d %d", kind, value); },
    .setActorSceneText = [](int kind, const char* text) { Called("setActorSceneText %d %s", kind, text); },
    .updateMemberView = [](SYSTEM::RenderMember& member) { Called("updateMemberView %s", member.GetName()); },
    .renderWorldStepUpdate = [] { Called("renderWorldStepUpdate"); },
    .renderGlueStep = [] { Called("renderGlueStep"); },
    .renderWorldUpdate = [] { Called("renderWorldUpdate"); },
    .renderPlayersUpdate = [] { Called("renderPlayersUpdate"); },
    .renderArenaUpdate = [] { Called("renderArenaUpdate"); },
    .createPresentation = [](SYSTEM::System&) {
        // Each call returns the same global Presentation, and destroyPresentation does not free
        // it.
        Called("createPresentation");
        return &g_fakePresentation;
    },
    .destroyPresentation = [](Presentation*) { Called("destroyPresentation"); },
    .startOpeningPresentation = [](Presentation&) { Called("startOpeningPresentation"); },
    .checkPresentationScripts = [](Presentation&) { Called("checkPresentationScripts"); },
    .stopPresentation = [](Presentation&) { Called("stopPresentation"); },
    .continuePresentation = [](Presentation&) { Called("continuePresentation"); },
    .createGameFlowScripter = [](SYSTEM::System&) {
        // Each call returns the same global scripter, and destroying it only logs.
        Called("createGameFlowScripter");
        return &g_fakeScripter;
    },
    .destroyGameFlowScripter = [](GameFlowScripter*) { Called("destroyGameFlowScripter"); },
    .createPresentationCamera = [](SYSTEM::System&) {
        // Each call returns the same global camera, and destroying it only logs.
        Called("createPresentationCamera");
        return &g_fakePresentationCamera;
    },
    .destroyPresentationCamera = [](PresentationCamera*) { Called("destroyPresentationCamera"); },
    .createCameraManager = [](SYSTEM::System&) {
        Called("createCameraManager");
        // The camera object is cleared on every create, so a manager handed out again does not
        // carry one set during an earlier session.
        g_fakeCameraManager.SetCameraObject(nullptr);
        return &g_fakeCameraManager;
    },
    .destroyCameraManager = [](CameraManager*) { Called("destroyCameraManager"); },
    .loadCameraData = [] { Called("loadCameraData"); },
    .resetCamera = [] { Called("resetCamera"); },
    .requestCamera = [](int preset) { Called("requestCamera %d", preset); },
    .setOverlayVisibilityMask = [](int mask) { Called("setOverlayVisibilityMask %d", mask); },
    .unloadBehaviourPackages = [] { Called("unloadBehaviourPackages"); },
    .getBroadcastCameraState = [] { return g_fakes.broadcastCameraState; },
    .resetCrowdAndCommentary = [] { Called("resetCrowdAndCommentary"); },
    .startMiniGameAudio = [] { Called("startMiniGameAudio"); },
    .resetArenaAudio = [] { Called("resetArenaAudio"); },
    .commentaryStep = [] { Called("commentaryStep"); },
    .setUpBoneTables = [] { Called("setUpBoneTables"); },
    .evaluateBoneTables = [] { Called("evaluateBoneTables"); },
    .releaseBoneTables = [] { Called("releaseBoneTables"); },
    .initCollisionManager = [](ForwardingAllocator* a, int contacts) {
        // Only whether an allocator was given is logged, not its address, so the entry reads the
        // same on every run.
        Called("initCollisionManager %s %d", a ? "allocator" : "null", contacts);
    },
    .updateCollisionManager = [] { Called("updateCollisionManager"); },
    .releaseCollisionContacts = [] { Called("releaseCollisionContacts"); },
    .loadCollisionShapeLibrary = [] { Called("loadCollisionShapeLibrary"); },
    .releaseCollisionShapeLibrary = [] { Called("releaseCollisionShapeLibrary"); },
    .shutdownPhysics = [] { Called("shutdownPhysics"); },
    .releaseStepRecords = [](int kind) { Called("releaseStepRecords %d", kind); },
    .updatePeriodProgress = [](int) { Called("updatePeriodProgress"); },
    .isPlayLive = [] { return g_fakes.playLive; },
    .isPlayStopped = [] { return !g_fakes.playLive; },
    .isShootout = [] { return false; },
    .restoreAllPlayersEnergy = [] { Called("restoreAllPlayersEnergy"); },
    .blowWhistle = [] { Called("blowWhistle"); },
    .resetActorFrameData = [] { Called("resetActorFrameData"); },
    .resetAIRecord = [] { Called("resetAIRecord"); },
    .actorsStep = [] { Called("actorsStep"); },
    .teamCountdownA = [](int side) { Called("teamCountdownA %d", side); },
    .teamCountdownB = [](int side) { Called("teamCountdownB %d", side); },
    .releaseMatchAI = [] { Called("releaseMatchAI"); },
    .releaseMatchAIRecords = [] { Called("releaseMatchAIRecords"); },
    .resetAIGlobals = [] { Called("resetAIGlobals"); },
    .createSkaterPlayObject = [] { Called("createSkaterPlayObject"); },
    .setUpRinkGeometry = [](int kind) { Called("setUpRinkGeometry %d", kind); },
    .createActors = [] { Called("createActors"); },
    .attachActorsToReplay = [](std::span<PlayerAnimation* const>) { Called("attachActorsToReplay"); },
    .setActorAppearances = [] { Called("setActorAppearances"); },
    .createAIEventDispatcher = [] { Called("createAIEventDispatcher"); },
    .resetMatchAIState = [] { Called("resetMatchAIState"); },
    .createMatchPositionRecords = [] { Called("createMatchPositionRecords"); },
    .createTeamObjects = [] { Called("createTeamObjects"); },
    .initCheckReactions = [] { Called("initCheckReactions"); },
    .setUpAITuning = [] { Called("setUpAITuning"); },
    .readWrapAroundsBlock = [] { Called("readWrapAroundsBlock"); },
    .benchDistance = [] { return 2234.0f; },
    .predictPuckPath = [](float limit) { Called("predictPuckPath %.1f", static_cast<double>(limit)); },
    .postTeamPositionMessages = [] { Called("postTeamPositionMessages"); },
    .updateMomentum = [] { Called("updateMomentum"); },
    .isStoppageOverridden = [] { return g_fakes.stoppageOverridden; },
    .callStoppage = [](int code) { Called("callStoppage %d", code); },
    .aiRulesStep = [] { Called("aiRulesStep"); },
    .puckUpdate = [] { Called("puckUpdate"); },
    .createPhysicsWorld = [] { Called("createPhysicsWorld"); },
    .physicsWorldUpdate = [] { Called("physicsWorldUpdate"); },
    .createGoaliePlayRecord = [] { Called("createGoaliePlayRecord"); },
    .goaliePlayFirstStep = [] { Called("goaliePlayFirstStep"); },
    .goaliePlayStep = [] { Called("goaliePlayStep"); },
    .loadFeetMatchTable = [] { Called("loadFeetMatchTable"); },
    .resetPlayStateRecords = [] { Called("resetPlayStateRecords"); },
    .createContextualShots = [] { Called("createContextualShots"); },
    .playStateStep = [] { Called("playStateStep"); },
    .actorFrame = [] { Called("actorFrame"); },
    .padKeyBindingStep = [] { Called("padKeyBindingStep"); },
    .restartMatchFlow = [] { Called("restartMatchFlow"); },
    .isReplayRestart = [] { return g_fakes.replayRestart; },
    .setGameFlowState = [](int state) { Called("setGameFlowState %d", state); },
    .clearPlayerSlots = [] { Called("clearPlayerSlots"); },
    .setUpMultiPlayerAI = [] { Called("setUpMultiPlayerAI"); },
    .updateFormationSpots = [] { Called("updateFormationSpots"); },
    .resetPlayerSlotsForPlay = [] { Called("resetPlayerSlotsForPlay"); },
    .tacticsStep = [] { Called("tacticsStep"); },
    .situationStep = [] { Called("situationStep"); },
    .refereeStep = [] { Called("refereeStep"); },
    .tacticalPositionStep = [] { Called("tacticalPositionStep"); },
    .contextualShotsStep = [] { Called("contextualShotsStep"); },
    .userControlScan = [] { Called("userControlScan"); },
    .resetGameTables = [] { Called("resetGameTables"); },
    .advanceGameClock = [] { Called("advanceGameClock"); },
    .resetInputQueue = [] { Called("resetInputQueue"); },
    .resetControllers = [] { Called("resetControllers"); },
};

} // namespace shelltest
