// The game object: its heaps and file system, start-up, shutdown and hooks,
// and the run of the game.
#include "cmn/app/shell/QorSystem.h"

#include "cmn/app/framework/AudioHook.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/framework/RenderMember.h"
#include "cmn/app/framework/RenderSystem.h"
#include "cmn/app/framework/Task.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/app/input/KeyboardTextEntry.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/shell/Application.h"
#include "cmn/app/shell/CharRing.h"
#include "cmn/app/shell/DisplayRect.h"
#include "cmn/app/shell/GameAllocators.h"
#include "cmn/app/shell/MessagePump.h"
#include "cmn/app/shell/PlayFlowInstall.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/core/Codec.h"
#include "cmn/core/ContainerPool.h"
#include "cmn/core/FixedPageBuffer.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/Print.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/core/TickTimer.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/TextManager.h"
#include "cmn/render/LoadingScreen.h"
#include "file/manager/BigFileMount.h"
#include "file/manager/Loader.h"
#include "file/manager/MemoryFile.h"
#include "platform/window/Window.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <strings.h>

namespace {

// Ticks per second passed to StartTickTimer at the end of Init.
constexpr int kTickRate = 60;
// 0x4000000 bytes is 64 MiB. ReportHeapSizes writes it into the memory config before MemInit reads
// it.
constexpr int kDataHeapSize = 0x4000000;
constexpr int kEngineStartMode = 1;
// Stored in the last behaviour rate slot, which StartEngine passes to the engine as its listener
// node count.
constexpr int kEngineListenerNodes = 1000;
// First fit.
constexpr int kHeap0Strategy = 2;

// "FPA Heap1": (8000 / 8) << 13 bytes in pages of 8192.
constexpr int kFixedPageTotal = (8000 / 8) << 13;
// With the total of 8,192,000 bytes this gives 1000 pages.
constexpr int kFixedPageSize = 8192;
constexpr const char* kFixedPageName = "FPA Heap1";
// 22 ascending classes, from 4 up to 4096 bytes. SetFrontEndSizeClasses installs them on buffer 0
// right after the heaps are made.
constexpr int kStartUpSizeClasses[] = {4,   8,   12,  16,  20,  32,   48,   64,   80,   112,  128,
                                       208, 256, 400, 512, 800, 1024, 1360, 1632, 2048, 2720, 4096};
// 25 classes that step mostly by 16 and stop at 400 bytes. SetMatchSizeClasses installs them on
// the same buffer that the start-up set uses.
constexpr int kMatchSizeClasses[] = {4,   8,   12,  16,  20,  32,  48,  64,  80,  96,  112, 128, 144,
                                     160, 176, 192, 208, 224, 256, 272, 304, 320, 352, 368, 400};

// The file system's set-up.
constexpr std::int32_t kOpenFiles = 50;
// 0x3800 is 14,336 bytes of stack for the file system's I/O thread.
constexpr std::int32_t kIoThreadStack = 0x3800;
// The four loader counts are passed in this order to Loader::Create. The big-file count is zero.
constexpr int kLoaderHandlers = 30;
constexpr int kLoaderSearchPaths = 10;
constexpr int kLoaderBigFiles = 0;
constexpr int kLoaderDiskCache = 200;

// Mounted only for the duration of CoreSetUp in Start.
constexpr const char* kRmsArchive = "rms/rms.bnd";
constexpr const char* kPreloadMiscArchive = "preload/fmisc.bnd";

// The audio start record's counts.
constexpr std::int32_t kAudioBankSlots = 4;
constexpr std::int32_t kAudioStreams = 3;
// Each of the 3 streams gets 0x2d000, or 184,320, bytes.
constexpr std::int32_t kAudioStreamSize = 0x2d000;
constexpr std::int32_t kAudioSoundSlots = 10;
// The program-wide audio switch: on, and nothing turns it off.
constexpr std::int32_t kAudioEnabled = 1;

// Includes the terminator. The longest name written, "loadScrToGameConfig.bin", is 23 characters
// and fills the buffer exactly.
constexpr int kScreenConfigNameSize = 24;
// Passed as the config name when no real loading screen should be shown.
constexpr const char* kIgnoreLoadingScreen = "ignore";
// The skills mini-game loads in a fifth of the steps.
constexpr int kMiniGameLoadingSteps = 5;

// These three values are the int32 read from a session-flow message's data.
constexpr int kSessionFlowFreeze = 0;
constexpr int kSessionFlowUnfreeze = 1;
constexpr int kSessionFlowEnd = 2;

// Set by the constructor and cleared by the destructor. The constructor asserts that only one game
// object exists at a time.
QorSystem* g_instance = nullptr;
// Cleared only by the "-nolegal" argument. Start reads it through LegalScreensRequested.
bool g_legalScreens = true;

// The context system's task that keeps it stepping; it does nothing.
class QorSystemSimObject : public SYSTEM::Task {
public:
    // A task of priority 0 whose Tick is empty, so its only effect is to keep the context system
    // stepping.
    explicit QorSystemSimObject(SYSTEM::System& parent) : Task(parent, "QorSystemSimObject", 0) {}
    void Tick() override {}
};

// The text goes through "%s", so any percent signs in it print as they are.
void PrintEngineText(const char* text)
{
    std::printf("%s", text);
}

// Does nothing when there is no game, no system allocator or no buffer at index 0. This makes it
// harmless before CreateHeaps and after ReleaseHeaps.
void SetSizeClasses(const int* sizes, int count)
{
    QorSystem* game = QorSystem::Instance();
    SYSTEM::SystemAllocator* allocator = game ? game->GetSystemAllocator() : nullptr;
    if (SYSTEM::FixedPageBuffer* buffer = allocator ? allocator->GetBuffer(0) : nullptr)
        buffer->SetSizeClasses(sizes, count);
}

} // namespace

QorSystem::QorSystem(const GameSetUpRecord& setUp, const QorServices& services, const SessionServices& sessions)
    : Game(setUp), services_(services), sessions_(sessions), sessionFlow_(*this)
{
    // The hooks installed here are removed by the destructor in reverse order.
    assert(!g_instance);
    g_instance = this;
    SYSTEM::SetMessagePump(PumpMessages);
    SYSTEM::SetDisplayRectSource(GetDisplayRect);
    INPUT::InstallInputServices();
    InstallPlayFlowServices();
    SetTextCharSource(GetChar);
}

QorSystem::~QorSystem()
{
    SetTextCharSource(nullptr);
    RemovePlayFlowServices();
    // Input services are cleared by installing an empty record, not a null pointer.
    SYSTEM::SetInputServices({});
    SYSTEM::SetDisplayRectSource(nullptr);
    SYSTEM::SetMessagePump(nullptr);
    g_instance = nullptr;
}

QorSystem* QorSystem::Instance()
{
    return g_instance;
}

// Steps run in order: container pool, heaps, heap 0 strategy, behaviour engine, tick timer, file
// system. Each failure returns at once and leaves the later steps undone, which Shutdown copes
// with.
void QorSystem::Init()
{
    const Application* app = GetCurrentApplication();
    SetUp().render = RenderCreationRecord();
    // With no application the game is treated as not windowed and gets "plekFE.cfg".
    SetUp().render.sceneConfigFile = app && app->IsWindowed() ? "plek.cfg" : "plekFE.cfg";
    if (!ContainerPool::Init(kContainerNodes)) return FailStartUp("the container node pool \"QOR::ContainerLib\"");
    CreateHeaps();
    if (StartUpFailed()) return;
    // Heap 0's strategy is set only after the heaps exist.
    VorHeap::SetStrategy(0, kHeap0Strategy);
    SetUp().anim.allocator = systemAllocator_;
    StartEngine();
    if (StartUpFailed()) return;
    // A result of 0 from StartTickTimer is treated as failure.
    if (StartTickTimer(kTickRate) == 0) return FailStartUp("the tick timer");
    SetUpFileSystem();
}

void QorSystem::CreateHeaps()
{
    systemAllocator_ = new SYSTEM::SystemAllocator();
    if (!systemAllocator_) return FailStartUp("the system allocator");
    SetUp().render.systemAllocator = systemAllocator_;
    SYSTEM::FixedPageBufferConfig buffer;
    buffer.totalSize = kFixedPageTotal;
    buffer.pageSize = kFixedPageSize;
    buffer.name = kFixedPageName;
    // A negative index means the buffer was not added. A buffer with zero pages counts as a
    // failure too.
    const int index = systemAllocator_->AddBuffer(buffer);
    if (index < 0 || systemAllocator_->GetBuffer(index)->PageCount() == 0)
        return FailStartUp("the fixed-page buffer \"FPA Heap1\"");
    // Raw allocation is switched on only while the big-block heap is constructed, then switched
    // off again.
    systemAllocator_->SetRawAllocation(true);
    bigBlockHeap_ = new BigBlockHeap(systemAllocator_);
    systemAllocator_->SetRawAllocation(false);
    if (!bigBlockHeap_ || !bigBlockHeap_->IsReady()) return FailStartUp("the big-block heap");
    SetUp().render.bigBlockHeap = bigBlockHeap_;
    fontAllocator_ = new (std::nothrow) ForwardingAllocator(systemAllocator_, "SYSTEM::FontFusion");
    physicsAllocator_ = new (std::nothrow) ForwardingAllocator(systemAllocator_, "PHYSICS");
    shapeAllocator_ = new (std::nothrow) ForwardingAllocator(systemAllocator_, "RENDER::VorGraph");
    // All three named allocators must exist before any is handed to a library.
    if (!fontAllocator_ || !physicsAllocator_ || !shapeAllocator_) return FailStartUp("the named allocators");
    services_.setShapeAllocator(shapeAllocator_);
    services_.setPhysicsAllocator(physicsAllocator_);
    // The heaps start with the start-up size classes. The match set replaces them later through
    // SetMatchSizeClasses.
    SetFrontEndSizeClasses();
}

void QorSystem::ReleaseHeaps()
{
    // Each library is detached before its allocator is deleted, so neither keeps a pointer to
    // freed memory. The system allocator goes last because every other heap draws from it, and the
    // pointers are nulled so a second call deletes nothing.
    services_.setShapeAllocator(nullptr);
    delete shapeAllocator_;
    services_.setPhysicsAllocator(nullptr);
    delete physicsAllocator_;
    delete fontAllocator_;
    delete bigBlockHeap_;
    delete systemAllocator_;
    shapeAllocator_ = nullptr;
    physicsAllocator_ = nullptr;
    fontAllocator_ = nullptr;
    bigBlockHeap_ = nullptr;
    systemAllocator_ = nullptr;
}

void QorSystem::StartEngine()
{
    engineAllocator_ = new (std::nothrow) EngineAllocator(systemAllocator_);
    if (!engineAllocator_) return FailStartUp("the behaviour engine's allocator");
    GameSetUpRecord& setUp = SetUp();
    setUp.behaviourAllocator = systemAllocator_;
    setUp.behaviourStartMode = kEngineStartMode;
    // Only the last rate slot is overwritten. The first four rates come from the set-up record as
    // given and feed the engine's instance and state counts.
    setUp.behaviourRates[GameSetUpRecord::kBehaviourRateCount - 1] = kEngineListenerNodes;
    YOM::EngineConfig config;
    config.allocator = engineAllocator_;
    config.print = PrintEngineText;
    config.registryMode = setUp.behaviourStartMode;
    config.instances = setUp.behaviourRates[0];
    config.smallStates = setUp.behaviourRates[1];
    config.mediumStates = setUp.behaviourRates[2];
    config.largeStates = setUp.behaviourRates[3];
    config.listenerNodes = setUp.behaviourRates[4];
    // Recorded so that Shutdown stops the engine core only if it actually started.
    engineStarted_ = YOM::StartEngineCore(config);
    if (!engineStarted_) FailStartUp("the behaviour engine");
}

void QorSystem::SetUpFileSystem()
{
    VorAllocator* defaultAllocator = VorMemory::Instance()->GetDefaultAllocator();
    fileLayerAllocator_ = new FileLayerAllocator(defaultAllocator);
    fileManagerAllocator_ = fileLayerAllocator_ ? new (std::nothrow) FileManagerAllocator(fileLayerAllocator_) : nullptr;
    if (!fileManagerAllocator_) return FailStartUp("the file system's allocators");
    // The size is set before the defaults are fetched. The unmodified defaults are kept so
    // TearDownFileSystem can put them back.
    savedFileServices_.size = kFileServicesSize;
    GetDefaultServices(&savedFileServices_);
    // A copy is changed, so savedFileServices_ still holds the defaults.
    FileServices services = savedFileServices_;
    services.allocator = fileManagerAllocator_;
    services.openFiles = kOpenFiles;
    services.ioThreadStack = kIoThreadStack;
    SetFileServices(&services);
    FileSystem::Loader::SetAllAllocators(fileLayerAllocator_);
    // The manager's two data allocators; they are set before it exists.
    FileSystem::Loader::SetAllocator(FileSystem::AllocatorRole::HashTables, systemAllocator_);
    FileSystem::Loader::SetAllocator(FileSystem::AllocatorRole::Emitters, systemAllocator_);
    FileSystem::Loader* loader =
        FileSystem::Loader::Create(kLoaderHandlers, kLoaderSearchPaths, kLoaderBigFiles, kLoaderDiskCache);
    if (!loader) return FailStartUp("the file manager");
    // Files are searched for at the root first, then under "gamedata/".
    loader->AddSearchPath("");
    loader->AddSearchPath("gamedata/");
}

void QorSystem::TearDownFileSystem()
{
    // The loader is destroyed before the role allocators are cleared, so it never runs without
    // them. Every role is cleared, including the two data roles set to the system allocator.
    FileSystem::Loader::Destroy();
    for (int role = 0; role < static_cast<int>(FileSystem::AllocatorRole::Count); ++role)
        FileSystem::Loader::SetAllocator(static_cast<FileSystem::AllocatorRole>(role), nullptr);
    // A non-null manager allocator means SetFileServices was reached in SetUpFileSystem, so only
    // then are the saved defaults restored.
    if (fileManagerAllocator_) SetFileServices(&savedFileServices_);
    delete fileManagerAllocator_;
    delete fileLayerAllocator_;
    fileManagerAllocator_ = nullptr;
    fileLayerAllocator_ = nullptr;
}

void QorSystem::Start()
{
    legalScreens_ = LegalScreensRequested();
    // "rms" is unmounted as soon as CoreSetUp finishes. The preload archive stays mounted through
    // StartSystems.
    Fsm::MemoryFile* rms = MountBigFile(kRmsArchive, false);
    Fsm::MemoryFile* preloadMisc = MountBigFile(kPreloadMiscArchive, true);
    CoreSetUp(rms);
    UnmountBigFile(rms, false);
    StartSystems();
    UnmountBigFile(preloadMisc, true);
}

void QorSystem::StartSystems()
{
    if (!services_.startAudioDevice()) {
        // Marks the failure as already reported, so RunGame does not show its own message box as
        // well.
        startUpFailureShown_ = true;
        return FailStartUp("the audio or graphics device");
    }
    services_.showBootScreen();
    ClearCharRing();
    services_.createButtonStates();
    // Runs after the button states exist and before the pad actions. If it fails, nothing further
    // is made.
    Game::Start();
    if (StartUpFailed()) return;
    services_.createPadActions();
    if (!services_.initBehaviourGraphs()) return FailStartUp("the behaviour graph system");
    services_.createLeagueManager();
    services_.createGameTeamDataHolder();
    services_.initGameClocks();
    services_.createGameEventManager(*GetContextSystem());
    services_.installKivHostOverrides();
    // Kind 0 selects "bootscreenConfig.bin", and the requested tick is 0.
    BeginLoadingScreen(0, 0);
    if (SYSTEM::RenderSystem* render = SYSTEM::GetRenderSystem()) {
        // Clear colour 0 with clearing on. PreRender turns clearing off whenever the game is not
        // in front-end mode.
        render->SetClearColour(0);
        render->SetClearMode(true);
    }
    // The clocked member lets "SystemContext" step once per input frame.
    viewport_ = new (std::nothrow) SYSTEM::ClockedRenderMember(*GetContextSystem(), "QorSystemViewport");
    simObject_ = new (std::nothrow) QorSystemSimObject(*GetContextSystem());
    if (!viewport_ || !simObject_) return FailStartUp("the context system's members");
    viewport_->SetEnabled(true);
    // The settings result is ignored.
    services_.readUserSettings();
    // A failure here still marks start-up as failed after every member has been made, and Shutdown
    // releases them all.
    if (!services_.finishAudioStart()) {
        startUpFailureShown_ = true;
        FailStartUp("the audio or graphics device");
    }
}

// Safe after a start-up that stopped at any step: what was not made is not
// there to undo.
void QorSystem::Shutdown()
{
    // Deleting null is harmless, so a start-up that stopped before these existed is fine.
    delete viewport_;
    delete simObject_;
    viewport_ = nullptr;
    simObject_ = nullptr;
    services_.shutdownBehaviourGraphs();
    services_.destroyPadActions();
    // What Start made lives in the heaps released below.
    services_.stopLoadingScreen();
    services_.destroyGameEventManager();
    services_.destroyGameTeamDataHolder();
    services_.destroyLeagueManager();
    Game::Shutdown();
    // The flag is cleared so a repeated call does not stop the core twice.
    if (engineStarted_) YOM::StopEngineCore();
    engineStarted_ = false;
    delete engineAllocator_;
    engineAllocator_ = nullptr;
    services_.destroyControllerLayer();
    TearDownFileSystem();
    ContainerPool::Shutdown();
    // Its thread's memory came from the system allocator.
    StopTickTimer();
    // Released last, after every user of the system allocator is gone.
    ReleaseHeaps();
}

void QorSystem::StartHook()
{
    // The mix buffer is a raw allocation, made the same way as the big-block heap.
    systemAllocator_->SetRawAllocation(true);
    void* mixBuffer = systemAllocator_->Alloc("QorSystem::MixBuffer", kMixBufferSize, 0);
    systemAllocator_->SetRawAllocation(false);
    services_.setSpeakerModeFromSettings();
    SYSTEM::AudioStartRecord record;
    record.mixBuffer = mixBuffer;
    record.mixBufferSize = kMixBufferSize;
    record.bankSlots = kAudioBankSlots;
    record.streams = kAudioStreams;
    record.streamSize = kAudioStreamSize;
    record.soundSlots = kAudioSoundSlots;
    record.enabled = kAudioEnabled;
    // On failure gameAudio_ stays null, so ShutdownHook destroys no sink.
    if (!mixBuffer || !SYSTEM::CreateAudioHook(record)) {
        PrintToChannel(kPrintChSystem, "QorSystem: the audio hook cannot be made; the game runs silent\n");
        return;
    }
    // The sink may be null if creation failed, and it is handed to the hook as it is.
    gameAudio_ = services_.createGameAudio();
    SYSTEM::GetAudioHook()->SetEventSink(gameAudio_);
}

void QorSystem::ShutdownHook()
{
    // The sink is detached before it is destroyed, so the hook cannot call into a deleted object.
    if (SYSTEM::AudioHook* hook = SYSTEM::GetAudioHook()) hook->SetEventSink(nullptr);
    if (gameAudio_) services_.destroyGameAudio(gameAudio_);
    gameAudio_ = nullptr;
    SYSTEM::DestroyAudioHook();
}

void QorSystem::PreRender()
{
    // The front end keeps clearing the frame. Every other mode turns clearing off before
    // rendering.
    if (mode_ == kModeFrontEnd) return;
    if (SYSTEM::RenderSystem* render = SYSTEM::GetRenderSystem()) render->SetClearMode(false);
}

void QorSystem::PostFrame()
{
    if (QuitRequested())
        SetSessionEnd();
}

bool QorSystem::CheckHeaps()
{
    if (!systemAllocator_) return false;
    // Validation runs first. Page use is then printed for each buffer slot that holds a buffer,
    // whatever the result.
    const bool valid = systemAllocator_->ValidateHeaps();
    for (int i = 0; i < SYSTEM::SystemAllocator::kMaxBuffers; ++i) {
        if (const SYSTEM::FixedPageBuffer* buffer = systemAllocator_->GetBuffer(i))
            PrintToChannel(kPrintChMemory, "%s: %d of %d pages in use, %d at the most\n", buffer->Name(),
                           buffer->PagesInUse(), buffer->PageCount(), buffer->PeakPagesInUse());
    }
    return valid;
}

int QorSystem::SessionFlowListener::OnNotify(void* argument)
{
    const auto* message = static_cast<const FlowMessage*>(argument);
    // Ignores messages with another code or with no data. The listener returns 0 in every case.
    if (!message || message->code != kSessionFlowCode || !message->data) return 0;
    std::int32_t value;
    // The data is copied rather than dereferenced, so it need not be aligned for an int32.
    std::memcpy(&value, message->data, sizeof value);
    switch (value) {
    case kSessionFlowFreeze: game_.services_.freezeCamera(); break;
    case kSessionFlowUnfreeze: game_.services_.unfreezeCamera(); break;
    case kSessionFlowEnd: game_.SetSessionEnd(); break;
    default: break;
    }
    return 0;
}

void ProcessCommandLine(int count, char** arguments)
{
    // The flag is reset before the scan. The match is case-insensitive, so "-NoLegal" also turns
    // the legal screens off.
    g_legalScreens = true;
    for (int i = 0; i < count; ++i) {
        PrintToChannel(kPrintChDebug, "Processing command %s\n", arguments[i]);
        if (strcasecmp(arguments[i], "-nolegal") == 0)
            g_legalScreens = false;
    }
}

bool LegalScreensRequested()
{
    return g_legalScreens;
}

char* GetScreenConfigName(int kind)
{
    static const char* const kLanguageCodes[] = {"eng", "swe", "ger", "fin", "fre", "cze"};
    // The caller owns the name and frees it with MemFree. A null result means the allocation
    // failed.
    auto* name = static_cast<char*>(MemAllocNamed(kScreenConfigNameSize, "ScreenConfigName", 0));
    if (!name) return nullptr;
    std::memset(name, 0, kScreenConfigNameSize);
    if (kind == 0) {
        std::snprintf(name, kScreenConfigNameSize, "bootscreenConfig.bin");
    } else if (kind == 1) {
        const int language = TextManager::GetLanguage();
        // Language 0 and out-of-range values fall back to "eng". For example, language 3 gives
        // "finMarketing.bin" and language 9 gives "engMarketing.bin".
        const bool known = language >= 1 && language < static_cast<int>(std::size(kLanguageCodes));
        std::snprintf(name, kScreenConfigNameSize, "%s%s", kLanguageCodes[known ? language : 0], "Marketing.bin");
    } else {
        std::snprintf(name, kScreenConfigNameSize, "loadScrToGameConfig.bin");
    }
    return name;
}

void SetFrontEndSizeClasses()
{
    SetSizeClasses(kStartUpSizeClasses, static_cast<int>(std::size(kStartUpSizeClasses)));
}

void SetMatchSizeClasses()
{
    SetSizeClasses(kMatchSizeClasses, static_cast<int>(std::size(kMatchSizeClasses)));
}

void BeginLoadingScreen(std::uint32_t requestedTick, int kind)
{
    QorSystem* game = QorSystem::Instance();
    if (!game) return;
    game->SetRenderEnabled(true);
    // Once the front end has started or a quit is pending, the screen is marked inactive and the
    // "ignore" config is passed. The shown flag is not set in this case.
    if (game->HasFrontEndStarted() || QuitRequested()) {
        SetLoadingScreenActive(false);
        game->GetServices().startLoadingScreen(kIgnoreLoadingScreen);
        return;
    }
    const std::uint32_t now = GetTimerTicks();
    SetLoadingScreenActive(true);
    char* name = GetScreenConfigName(kind);
    // A failed name allocation passes an empty config name. MemFree then receives the null
    // pointer.
    LoadingScreen* screen = game->GetServices().startLoadingScreen(name ? name : "");
    MemFree(name);
    // For example, 100 steps become 20 in the skills mini-game.
    if (screen && game->IsSkillsMiniGame()) screen->SetStepCount(screen->GetStepCount() / kMiniGameLoadingSteps);
    // The difference is computed in unsigned 32-bit arithmetic. A request 20 ticks before now
    // yields 2^32 - 20, which moves the start 20 ticks earlier when the start time wraps the same
    // way.
    if (screen) screen->SetStartTime(screen->GetStartTime() + (requestedTick - now));
    game->SetLoadingScreenShown(true);
}

namespace {

void ReportHeapSizes(MemoryConfig& memory)
{
    // Only the data heap size is set here. The debug heap size is left as the config holds it.
    memory.dataHeapSize = kDataHeapSize;
    PrintDebug("Allocating Debug Heap of %d and data heap of %d\n", memory.debugHeapSize, memory.dataHeapSize);
}

void ReportStartUpFailure(const char* what)
{
    char text[256];
    // Longer descriptions are cut to fit the 256-byte buffer.
    std::snprintf(text, sizeof text, "The game cannot start: %s cannot be made.", what);
    platform::ShowMessageBox("QOR06", text, platform::MessageBoxKind::Error);
}

} // namespace

bool RunGame()
{
    // Order matters: memory starts before the game object, and the codecs are switched to heap 0
    // for its lifetime.
    platform::SetWindowTitle(GetMainWindow(), "QOR06");
    GameSetUpRecord setUp;
    ReportHeapSizes(setUp.memory);
    MemInit(setUp.memory);
    // The codecs take their work tables from block heap 0.
    const CodecMemory codecMemory = SetCodecMemory({VorHeap::AllocNamed, VorHeap::Free});
    bool ran;
    {
        // The inner scope runs the destructor before the codec memory is restored and memory is
        // shut down.
        QorSystem game(setUp);
        ran = game.Run();
        // A message box appears only for failures that have not already been reported.
        if (!ran && !game.IsStartUpFailureShown()) ReportStartUpFailure(game.GetStartUpFailure());
    }
    SetCodecMemory(codecMemory);
    MemShutdown();
    return ran;
}
