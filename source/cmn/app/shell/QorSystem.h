// QorSystem: the game object, the one SYSTEM::Game that the program runs,
// and RunGame, which makes it and runs it until the program quits. Init sets
// up the heaps, the behaviour engine's core, the tick timer and the file
// system; Start mounts the preload archives, starts the framework, the input
// objects, the game's program-wide holders and the loading screen, and reads
// the settings; Shutdown undoes both in reverse. The sessions run between.
#pragma once

#include "cmn/app/framework/Game.h"
#include "cmn/app/shell/QorServices.h"
#include "cmn/app/shell/SessionServices.h"
#include "cmn/behaviour/ListenerList.h"
#include "file/cmn/FileServices.h"

#include <cstdint>

class BigBlockHeap;
class EngineAllocator;
class MatchViewportSystem;
class QorRenderUpdateObject;
class FileLayerAllocator;
class FileManagerAllocator;
class ForwardingAllocator;
class CameraManager;
class GameFlowScripter;
class Presentation;
class PresentationCamera;
namespace FE {
class UISystem;
}
namespace Fsm {
class MemoryFile;
}
namespace SYSTEM {
class ClockedRenderMember;
class SystemAllocator;
class Task;
} // namespace SYSTEM

// The simulation of a match: the mode in force, the one requested and the
// one before (0 full simulation with replay recording, 1 reduced simulation
// without, 2 halted), and the step lock, which "SimLoop0" raises and
// "SimLoop1" lowers, so that it is 0 only between a "SimLoop1" tick and the
// next "SimLoop0" tick: a mode changes only there.
struct SimulationState {
    enum Mode : std::int32_t {
        kFull = 0,
        kReduced = 1,
        kHalted = 2,
    };
    std::int32_t      current = kReduced;
    std::int32_t      requested = kReduced;
    std::int32_t      previous = kReduced;
    std::int32_t      stepLock = 0;
    // Set by the match's set-up, cleared by the first full step.
    bool              firstStep = false;
    bool              goalieFirstStepDone = false;
};

// A message of the front end's flow: its code and a pointer to its 32-bit
// value.
struct FlowMessage {
    std::uint32_t     code;
    const void*       data;
};

class QorSystem : public SYSTEM::Game {
public:
    // The only code the session-flow listener takes.
    static constexpr std::uint32_t kSessionFlowCode = 0x48d8683;
    enum Mode : std::int32_t {
        kModeMatch = 0,
        kModeFrontEnd = 1,
        kModeOnlineFrontEnd = 2,
    };
    static constexpr int kContainerNodes = 256;
    static constexpr int kMixBufferSize = 307200;

    // While it exists, the framework's message pump and display rectangle
    // are the shell's, its input stack the input system, and the text entry
    // reads the window's character ring. The services are copied.
    explicit          QorSystem(const GameSetUpRecord& setUp, const QorServices& services = GetDefaultQorServices(),
                                const SessionServices& sessions = GetDefaultSessionServices());
                      ~QorSystem() override;

    // The game object while it exists, else null.
    static QorSystem* Instance();

    void              Init() override;
    void              Start() override;
    void              Shutdown() override;
    // Starts and stops the game's audio: the mix buffer, the speaker mode,
    // the audio hook and the game's audio event sink attached to it.
    void              StartHook() override;
    void              ShutdownHook() override;
    // In the match and the online front end the render system clears all.
    void              PreRender() override;
    void              PreFrame() override {}
    // A raised quit flag ends the session, so that the main loop can end.
    void              PostFrame() override;

    // The base's, then builds the session of the mode: the front end, the
    // online front end or the match.
    void              BeginSession() override;
    // Tears the mode's session down; the mode then becomes the next mode.
    void              EndSession() override;
    // Applies a requested simulation mode once the step lock is 0; the match
    // viewport system calls it at the start of every step.
    void              SetSimulationMode();
    // Asks for a simulation mode, which SetSimulationMode applies.
    void              RequestSimulationMode(std::int32_t mode) { simulation_.requested = mode; }
    SimulationState&  Simulation() { return simulation_; }
    // The arena's scene attributes for the match's teams (or the skills
    // mini-game's players) and the bench.
    void              SetMatchSceneAttributes();

    void              SetRenderSkipTicks(std::int32_t ticks) { SetUp().renderSkipTicks = ticks; }
    void              ClearRenderSkipTicks() { SetUp().renderSkipTicks = 0; }
    void              SuspendRender() { SetUp().renderSuspended = true; }
    void              ResumeRender() { SetUp().renderSuspended = false; }
    std::int32_t      GetRenderSkipTicks() const { return GetSetUp().renderSkipTicks; }
    bool              IsRenderSuspended() const { return GetSetUp().renderSuspended; }

    // Lets the system allocator check every block heap and reports the use
    // of its buffers on the memory channel; false when a heap fails.
    bool              CheckHeaps();

    // Set by the game flow while it holds a replay.
    void              SetReplayHold(bool hold) { replayHold_ = hold; }
    bool              IsReplayHeld() const { return replayHold_; }
    // Set by the front end's session once it has started.
    void              SetFrontEndStarted(bool started) { frontEndStarted_ = started; }
    bool              HasFrontEndStarted() const { return frontEndStarted_; }
    void              SetLoadingScreenShown(bool shown) { loadingScreenShown_ = shown; }
    bool              IsLoadingScreenShown() const { return loadingScreenShown_; }
    bool              AreLegalScreensEnabled() const { return legalScreens_; }
    std::int32_t      GetMode() const { return mode_; }
    std::int32_t      GetNextMode() const { return nextMode_; }
    void              SetNextMode(std::int32_t mode) { nextMode_ = mode; }

    // The listener the UI systems tell the front end's flow: value 0 freezes
    // and 1 unfreezes the camera system, 2 ends the session; messages of
    // other codes and other values are ignored.
    YOM::Listener&    GetSessionFlowListener() { return sessionFlow_; }

    // True when what ended start-up showed its own box (the device checks).
    bool              IsStartUpFailureShown() const { return startUpFailureShown_; }

    const QorServices& GetServices() const { return services_; }
    const SessionServices& GetSessionServices() const { return sessions_; }
    // The current session's systems, each null outside its session.
    FE::UISystem*     GetUISystem() const { return uiSystem_; }
    FE::UISystem*     GetBrowserSystem() const { return browserSystem_; }
    MatchViewportSystem* GetMatchSystem() const { return matchSystem_; }
    SYSTEM::System*   GetFramerateMonitor() const { return framerateMonitor_; }
    Presentation*     GetPresentation() const { return presentation_; }
    PresentationCamera* GetPresentationCamera() const { return presentationCamera_; }
    bool              IsSkillsMiniGame() const { return miniGame_; }
    SYSTEM::SystemAllocator* GetSystemAllocator() const { return systemAllocator_; }
    BigBlockHeap*     GetBigBlockHeap() const { return bigBlockHeap_; }
    ForwardingAllocator* GetFontAllocator() const { return fontAllocator_; }
    ForwardingAllocator* GetPhysicsAllocator() const { return physicsAllocator_; }
    ForwardingAllocator* GetShapeAllocator() const { return shapeAllocator_; }

private:
    class SessionFlowListener : public YOM::Listener {
    public:
        explicit      SessionFlowListener(QorSystem& game) : game_(game) {}
        int           OnNotify(void* argument) override;

    private:
        QorSystem&    game_;
    };

    void              BeginFrontEnd();
    void              BeginOnlineFrontEnd();
    void              BeginMatch();
    void              EndFrontEnd();
    void              EndOnlineFrontEnd();
    void              EndMatch();
    // The front-end data and database that both front ends make and free.
    void              OpenFrontEndData();
    void              CloseFrontEndData();
    // Makes a UI system's session: adds it, listens to its flow and lets it
    // render; and the reverse.
    void              JoinUISystem(FE::UISystem& system);
    void              LeaveUISystem(FE::UISystem*& system);
    void              StartAudio(void (SYSTEM::AudioEventSink::*start)());
    void              SetUpMatch();
    void              TearDownMatch();
    void              CreateSimLoops();
    void              CreatePresentation();
    void              DestroyMatchObjects();
    void              UnmountSessionArchive(Fsm::MemoryFile*& archive);

    void              CreateHeaps();
    void              ReleaseHeaps();
    void              SetUpFileSystem();
    void              TearDownFileSystem();
    void              StartEngine();
    // Start's steps while "preload/fmisc.bnd" is mounted.
    void              StartSystems();

    QorServices       services_;
    SessionServices   sessions_;
    SessionFlowListener sessionFlow_;
    FileLayerAllocator* fileLayerAllocator_ = nullptr;
    FileManagerAllocator* fileManagerAllocator_ = nullptr;
    FileServices      savedFileServices_;
    SYSTEM::SystemAllocator* systemAllocator_ = nullptr;
    BigBlockHeap*     bigBlockHeap_ = nullptr;
    ForwardingAllocator* fontAllocator_ = nullptr;
    ForwardingAllocator* physicsAllocator_ = nullptr;
    ForwardingAllocator* shapeAllocator_ = nullptr;
    EngineAllocator*  engineAllocator_ = nullptr;
    bool              engineStarted_ = false;
    bool              replayHold_ = false;
    SYSTEM::AudioEventSink* gameAudio_ = nullptr;
    SYSTEM::Task*     simObject_ = nullptr;
    SYSTEM::ClockedRenderMember* viewport_ = nullptr;
    // The sessions' objects.
    FE::UISystem*     uiSystem_ = nullptr;
    FE::UISystem*     browserSystem_ = nullptr;
    MatchViewportSystem* matchSystem_ = nullptr;
    SYSTEM::System*   framerateMonitor_ = nullptr;
    Presentation*     presentation_ = nullptr;
    GameFlowScripter* gameFlowScripter_ = nullptr;
    PresentationCamera* presentationCamera_ = nullptr;
    SYSTEM::Task*     simLoop0_ = nullptr;
    SYSTEM::Task*     simLoop1_ = nullptr;
    QorRenderUpdateObject* renderUpdate_ = nullptr;
    ForwardingAllocator* matchAllocator_ = nullptr;
    SimulationState   simulation_;
    bool              miniGame_ = false;
    // The front end's movies stay mounted while it runs. The others are
    // mounted by a front end's end for the match after it, which unmounts
    // them once it no longer loads from them.
    Fsm::MemoryFile*  frontEndMoviesArchive_ = nullptr;
    Fsm::MemoryFile*  loadScreenArchive_ = nullptr;
    Fsm::MemoryFile*  miscArchive_ = nullptr;
    Fsm::MemoryFile*  aiDataArchive_ = nullptr;
    Fsm::MemoryFile*  matchAudioArchive_ = nullptr;
    std::int32_t      mode_ = kModeFrontEnd;
    std::int32_t      nextMode_ = kModeFrontEnd;
    bool              loadingScreenShown_ = false;
    bool              legalScreens_ = false;
    bool              frontEndStarted_ = false;
    bool              startUpFailureShown_ = false;
};

// Prints every argument, slot 0 included, as "Processing command %s" on the
// debug channel. The legal screens are shown unless an argument is
// "-nolegal" in any letter case.
void ProcessCommandLine(int count, char** arguments);
// False after "-nolegal".
bool LegalScreensRequested();

// The screen configuration of a loading screen kind, in a new 24-byte zeroed
// buffer that the caller frees with MemFree: kind 0 "bootscreenConfig.bin",
// kind 1 the language's code and "Marketing.bin" ("eng" for any language
// but 1 to 5), any other "loadScrToGameConfig.bin". Null without memory.
char* GetScreenConfigName(int kind);

// The size classes of the game's fixed-page buffer "FPA Heap1": at start-up
// and in the front ends, and in a match. Nothing without a game object.
void SetFrontEndSizeClasses();
void SetMatchSizeClasses();

// Starts the loading screen of the kind, to count from the requested tick,
// and marks it shown; once the front end has started, or when the game is
// quitting, the loading screen "ignore" instead. Either way rendering is
// enabled. Nothing without a game object.
void BeginLoadingScreen(std::uint32_t requestedTick, int kind);

// Titles the main window "QOR06", reserves the memory, makes the game object
// and runs it; returns when its main loop has ended, false when start-up
// failed (after a message box: the device checks' own, else one that says
// what could not be made).
bool RunGame();
