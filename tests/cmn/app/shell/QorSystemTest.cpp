// The game object over a memory arena and an installation folder of its own,
// on the headless window system: Init, Start and Shutdown calling the layers
// above the application (recording fakes) in the game's order over the real
// heaps, engine, tick timer and file system, every heap given back; start-up
// failures that end cleanly; the big-block heap's routing, the file
// allocators, the screen configuration names, the loading screen and the
// session-flow listener.
#include "GameObjectFixture.h"
#include "RecordingServices.h"

#include "cmn/app/framework/AudioHook.h"
#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/shell/GameAllocators.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/core/ContainerPool.h"
#include "cmn/core/FixedPageBuffer.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/SystemAllocator.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TickTimer.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"
#include "cmn/core/VorPool.h"
#include "cmn/league/TextManager.h"
#include "cmn/render/LoadingScreen.h"
#include "file/manager/Loader.h"
#include "platform/fs/FsDrives.h"
#include "platform/memory/LowMemory.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace shelltest;

using GameObject = GameObjectFixture;

// Each window kind runs on a fresh arena. The inner scope destroys the game object before the
// checks from 827 on. The heap-0 free total must then equal its value from before the game was
// built.
TEST_F(GameObject, InitStartAndShutdownFollowTheGamesOrderAndGiveEveryHeapBack)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        StartMemory();
        GameApplication app(windowed);
        SetCurrentApplication(&app);
        const int freeBefore = VorHeap::GetTotalFree(0);
        {
            QorSystem game(GameSetUpRecord{}, kRecordingServices);
            testing::internal::CaptureStdout();
            game.Init();
            // Init records only the two allocator hand-offs. Every other layer is started by
            // Start.
            EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"setShapeAllocator", "setPhysicsAllocator"}));
            EXPECT_EQ(game.GetStartUpFailure(), nullptr);

            // The heaps.
            SYSTEM::SystemAllocator* system = game.GetSystemAllocator();
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(VorMemory::Instance()->GetCurrentAllocator(), system);
            const SYSTEM::FixedPageBuffer* buffer = system->GetBuffer(0);
            ASSERT_NE(buffer, nullptr);
            EXPECT_STREQ(buffer->Name(), "FPA Heap1");
            EXPECT_EQ(buffer->PageSize(), 8192);
            // 8192000 bytes at 8192 bytes a page makes 1000 pages. The match size classes raise
            // the class count to 25 with a largest class of 400, and the front-end classes return
            // it to 22.
            EXPECT_EQ(buffer->PageCount() * buffer->PageSize(), 8192000);
            EXPECT_EQ(buffer->ClassCount(), 22);
            EXPECT_EQ(buffer->LargestClass(), 4096);
            SetMatchSizeClasses();
            EXPECT_EQ(buffer->ClassCount(), 25);
            EXPECT_EQ(buffer->LargestClass(), 400);
            SetFrontEndSizeClasses();
            EXPECT_EQ(buffer->ClassCount(), 22);
            ASSERT_NE(game.GetBigBlockHeap(), nullptr);
            EXPECT_TRUE(game.GetBigBlockHeap()->IsReady());
            ASSERT_NE(ContainerPool::Get(), nullptr);
            EXPECT_EQ(ContainerPool::Get()->Count(), 256u);
            // The font, physics and shape allocators all forward to the system allocator.
            for (ForwardingAllocator* named :
                 {game.GetFontAllocator(), game.GetPhysicsAllocator(), game.GetShapeAllocator()}) {
                ASSERT_NE(named, nullptr);
                EXPECT_EQ(named->Target(), system);
            }

            // The set-up record.
            const GameSetUpRecord& setUp = game.GetSetUp();
            EXPECT_STREQ(setUp.render.sceneConfigFile, windowed ? "plek.cfg" : "plekFE.cfg");
            EXPECT_EQ(setUp.render.systemAllocator, system);
            EXPECT_EQ(setUp.render.bigBlockHeap, game.GetBigBlockHeap());
            EXPECT_EQ(setUp.render.deviceWords[5], 64);
            EXPECT_EQ(setUp.behaviourAllocator, system);
            EXPECT_EQ(setUp.anim.allocator, system);
            EXPECT_EQ(setUp.behaviourStartMode, 1);
            EXPECT_EQ(setUp.behaviourRates[4], 1000);

            // The behaviour engine, the tick timer and the file system.
            EXPECT_TRUE(YOM::IsRegistryStarted());
            EXPECT_EQ(YOM::InstancePool()->Capacity(), 60);
            EXPECT_EQ(YOM::StatePool(YOM::kSmallStateSize)->Capacity(), 60);
            EXPECT_EQ(YOM::StatePool(YOM::kMediumStateSize)->Capacity(), 30);
            EXPECT_EQ(YOM::StatePool(YOM::kLargeStateSize)->Capacity(), 9);
            EXPECT_EQ(GetTimerRate(), 60);
            FileSystem::Loader* loader = FileSystem::Loader::Instance();
            ASSERT_NE(loader, nullptr);
            // The search paths are the root "" and then "gamedata/". A null at index 2 ends the
            // list.
            EXPECT_STREQ(loader->GetSearchPath(0), "");
            EXPECT_STREQ(loader->GetSearchPath(1), "gamedata/");
            EXPECT_EQ(loader->GetSearchPath(2), nullptr);
            FileServices services;
            GetDefaultServices(&services);
            EXPECT_EQ(services.openFiles, 50);
            EXPECT_EQ(services.ioThreadStack, 0x3800);
            EXPECT_NE(services.allocator, nullptr);

            game.Start();
            EXPECT_EQ(game.GetStartUpFailure(), nullptr);
            // Start calls the layers in this exact order. The loading screen is started with the
            // boot screen name.
            EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                                       "startAudioDevice", "showBootScreen", "createButtonStates",
                                       "setSpeakerModeFromSettings", "createGameAudio", "createPadActions",
                                       "initBehaviourGraphs",
                                       "createLeagueManager", "createGameTeamDataHolder", "initGameClocks",
                                       "createGameEventManager", "installKivHostOverrides",
                                       "startLoadingScreen bootscreenConfig.bin",
                                       "readUserSettings", "finishAudioStart"}));
            EXPECT_EQ(g_fakes.eventManagerSystem, game.GetContextSystem());
            EXPECT_STREQ(g_fakes.loadingScreenName, "bootscreenConfig.bin");
            EXPECT_TRUE(game.IsLoadingScreenShown());
            EXPECT_TRUE(game.AreLegalScreensEnabled());
            ASSERT_NE(SYSTEM::GetAudioHook(), nullptr);
            EXPECT_EQ(SYSTEM::GetAudioHook()->GetEventSink(), &g_recordingGameAudio);
            EXPECT_EQ(SYSTEM::GetAudioHook()->GetStartRecord().mixBufferSize, 307200);
            EXPECT_EQ(SYSTEM::GetAudioHook()->GetStartRecord().streamSize, 0x2d000);
            // After Start the loader has no handler at index 1, because the preload archive was
            // mounted and then unmounted.
            EXPECT_EQ(loader->HandlerAt(1), nullptr) << "the preload archive is unmounted again";

            game.Shutdown();
            const std::string printed = testing::internal::GetCapturedStdout();
            // Shutdown tears down the layers, then hands both allocators back as null, in reverse
            // of how Init set them.
            EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                                       "shutdownBehaviourGraphs", "destroyPadActions", "stopLoadingScreen",
                                       "destroyGameEventManager",
                                       "destroyGameTeamDataHolder", "destroyLeagueManager", "destroyGameAudio",
                                       "destroyControllerLayer", "setShapeAllocator(null)",
                                       "setPhysicsAllocator(null)"}));
            // Each missing archive is reported once.
            for (const char* archive : {"rms/rms.bnd", "preload/fmisc.bnd"}) {
                const std::string line = std::string("MountBigFile: ") + archive + " is not there\n";
                EXPECT_EQ(printed.find(line), printed.rfind(line)) << printed;
                EXPECT_NE(printed.find(line), std::string::npos) << printed;
            }
        }
        EXPECT_EQ(SYSTEM::GetAudioHook(), nullptr);
        EXPECT_EQ(FileSystem::Loader::Instance(), nullptr);
        EXPECT_EQ(ContainerPool::Get(), nullptr);
        EXPECT_EQ(GetTimerRate(), 0);
        EXPECT_FALSE(YOM::IsRegistryStarted());
        EXPECT_EQ(VorMemory::Instance()->GetCurrentAllocator(), VorMemory::Instance()->GetDefaultAllocator());
        EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore);
        EXPECT_TRUE(VorHeap::Validate(0));
        // The application pointer is cleared before the memory system stops, so the next pass
        // starts with neither left over.
        SetCurrentApplication(nullptr);
        MemShutdown();
    }
}

TEST_F(GameObject, RunsTheGameUntilTheQuitFlagThroughThePump)
{
    StartMemory();
    GameApplication app(true);
    SetCurrentApplication(&app);
    ASSERT_TRUE(app.CreateMainWindow());
    // The quit event is posted before Run, so the pump sees it and Run returns true with the quit
    // flag set.
    platform::PostQuitEvent();
    const int freeBefore = VorHeap::GetTotalFree(0);
    {
        QorSystem game(GameSetUpRecord{});
        testing::internal::CaptureStdout();
        EXPECT_TRUE(game.Run());   // returns only once the pump has seen the quit
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(QuitRequested());
    }
    // Leaving the scope tears down the input frame source and the game's single instance, and
    // every byte of heap 0 comes back.
    EXPECT_EQ(SYSTEM::GetInputFrameSource(), nullptr);
    EXPECT_EQ(QorSystem::Instance(), nullptr);
    EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore);
}

TEST_F(GameObject, AStartUpThatCannotGoOnEndsThroughShutdown)
{
    const struct {
        const char* what;
        int arena;
        bool audio;
        const char* failure;
    } cases[] = {
        {"no audio device", kArenaSize, false, "the audio or graphics device"},
        {"no room for the fixed-page buffer", 4 << 20, true, "the fixed-page buffer \"FPA Heap1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartMemory(c.arena);
        g_fakes.audioDevicePresent = c.audio;
        const int freeBefore = VorHeap::GetTotalFree(0);
        {
            QorSystem game(GameSetUpRecord{}, kRecordingServices);
            testing::internal::CaptureStdout();
            // A failed start-up makes Run return false. Shutdown still runs, so the loader, the
            // timer and the current allocator are all undone.
            EXPECT_FALSE(game.Run());
            testing::internal::GetCapturedStdout();
            EXPECT_STREQ(game.GetStartUpFailure(), c.failure);
        }
        EXPECT_EQ(FileSystem::Loader::Instance(), nullptr);
        EXPECT_EQ(GetTimerRate(), 0);
        EXPECT_EQ(VorMemory::Instance()->GetCurrentAllocator(), VorMemory::Instance()->GetDefaultAllocator());
        EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore);
        MemShutdown();
    }
}

TEST_F(GameObject, TheBigBlockHeapServesOnlyRequestsAboveItsThreshold)
{
    StartMemory();
    VorAllocator* small = VorMemory::Instance()->GetDefaultAllocator();
    const int freeBefore = VorHeap::GetTotalFree(0);
    {
        BigBlockHeap heap(small);
        ASSERT_TRUE(heap.IsReady());
        const int heapFree = heap.GetTotalFree();
        const struct {
            int size;
            bool aligned;
            bool inBlock;
        } cases[] = {{256, false, false}, {257, false, true}, {256, true, false}, {257, true, true}, {4000, false, true}};
        for (const auto& c : cases) {
            void* block = c.aligned ? heap.AllocAligned("test", c.size, 64, 0, 0) : heap.Alloc("test", c.size, 0);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(heap.Contains(block), c.inBlock) << c.size;
            if (c.aligned) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << c.size;
            }
            heap.Free(block);
            EXPECT_EQ(heap.GetTotalFree(), heapFree) << c.size;
        }
    }
    EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore);
}

TEST_F(GameObject, TheFileAllocatorsAlignEveryAlignedRequestTo128)
{
    StartMemory();
    FileLayerAllocator layer(VorMemory::Instance()->GetDefaultAllocator());
    FileManagerAllocator manager(&layer);
    // A 16-byte alignment is asked for here, but the result is still aligned to 128.
    void* aligned = layer.AllocAligned("test", 100, 16, 0, 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 128, 0u);
    layer.Free(aligned);
    // The options form a chain: name, then alignment 32, then top. The alignment still comes out
    // as 128, and "top" places the block above the one from the plain request.
    const FileAllocOption top{kFileAllocTop, 1, nullptr};
    const FileAllocOption alignment{kFileAllocAlignment, 32, &top};
    // The option carries the name's address stored as an integer.
    const FileAllocOption name{kFileAllocName, reinterpret_cast<std::intptr_t>("File::x"), &alignment};
    void* low = manager.Allocate(64, nullptr);
    void* high = manager.Allocate(64, &name);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(high) % 128, 0u);
    EXPECT_GT(high, low) << "from the top of the heap";
    manager.Free(high, nullptr);
    manager.Free(low, nullptr);
}

// Kind 0 gives the boot screen and kind 1 gives the marketing screen by language. Language 6 falls
// back to "eng". Kind 2 and -1 give the load-to-game screen. Each name sits in a 24-byte buffer
// zeroed past the text, and the caller frees it with MemFree.
TEST(GameObjectTables, ScreenConfigurationNamesByKindAndLanguage)
{
    const struct {
        int kind;
        int language;
        const char* name;
    } cases[] = {
        {0, 2, "bootscreenConfig.bin"},  {1, 0, "engMarketing.bin"}, {1, 1, "sweMarketing.bin"},
        {1, 2, "gerMarketing.bin"},      {1, 3, "finMarketing.bin"}, {1, 4, "freMarketing.bin"},
        {1, 5, "czeMarketing.bin"},      {1, 6, "engMarketing.bin"}, {2, 2, "loadScrToGameConfig.bin"},
        {-1, 0, "loadScrToGameConfig.bin"},
    };
    for (const auto& c : cases) {
        TextManager::SetLanguage(c.language);
        char* name = GetScreenConfigName(c.kind);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name) << c.kind << " " << c.language;
        for (std::size_t i = std::strlen(name); i < 24; ++i) EXPECT_EQ(name[i], 0) << "cleared buffer";
        MemFree(name);
    }
    // The language is set back to 0 so later tests read English names.
    TextManager::SetLanguage(0);
}

TEST_F(GameObject, BeginLoadingScreenStartsTheKindsScreenUntilTheFrontEndHasRun)
{
    QorSystem game(GameSetUpRecord{}, kRecordingServices);
    game.SetRenderEnabled(false);
    const std::uint32_t now = GetTimerTicks();
    // Kind 1 with language 0 starts "engMarketing.bin" with start time now + 90. It marks the
    // screen shown and turns rendering back on.
    BeginLoadingScreen(now + 90, 1);
    EXPECT_STREQ(g_fakes.loadingScreenName, "engMarketing.bin");
    EXPECT_EQ(g_fakes.loadingScreen->GetStartTime(), now + 90);
    EXPECT_TRUE(game.IsLoadingScreenShown());
    EXPECT_TRUE(game.IsRenderEnabled());
    EXPECT_TRUE(IsLoadingScreenActive());

    for (bool frontEndStarted : {true, false}) {
        game.SetLoadingScreenShown(false);
        game.SetRenderEnabled(false);
        game.SetFrontEndStarted(frontEndStarted);
        // Either a front end that has already run, or a pending quit, makes the call start
        // "ignore" and leave the screen unshown, though rendering is still turned on. The
        // fixture's TearDown clears the quit.
        if (!frontEndStarted) RequestQuit();
        BeginLoadingScreen(now, 0);
        EXPECT_STREQ(g_fakes.loadingScreenName, "ignore");
        EXPECT_FALSE(game.IsLoadingScreenShown());
        EXPECT_TRUE(game.IsRenderEnabled());
        EXPECT_FALSE(IsLoadingScreenActive());
    }
}

TEST_F(GameObject, TheSessionFlowListenerTakesOnlyItsCode)
{
    QorSystem game(GameSetUpRecord{}, kRecordingServices);
    const struct {
        std::uint32_t code;
        std::int32_t value;
        const char* call;   // null: none
        bool sessionEnd;
    } cases[] = {
        {QorSystem::kSessionFlowCode, 0, "freezeCamera", false},
        {QorSystem::kSessionFlowCode, 1, "unfreezeCamera", false},
        {QorSystem::kSessionFlowCode, 3, nullptr, false},
        {0x4B65AF5, 2, nullptr, false},
        {QorSystem::kSessionFlowCode, 2, nullptr, true},
    };
    for (const auto& c : cases) {
        // The message carries the address of the case's value, not a copy.
        FlowMessage message{c.code, &c.value};
        game.GetSessionFlowListener().OnNotify(&message);
        EXPECT_EQ(TakeCalls(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.value;
        EXPECT_EQ(game.IsSessionEnd(), c.sessionEnd) << c.value;
    }
}

} // namespace
