// The audio hook over a fake sound engine: the engine started on the start
// record in order and stopped again, a disabled hook that starts only the
// sound interface, the bank slots (first free slot, unloading by key, a full
// hook and a refused bank), the stream pool's restart and the master volume
// with its callbacks.
#include "cmn/app/framework/AudioHook.h"

#include "cmn/behaviour/Registry.h"
#include "cmn/core/VorMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using SYSTEM::AudioHook;
using SYSTEM::AudioStartRecord;
using SYSTEM::CreateAudioHook;
using SYSTEM::DestroyAudioHook;
using SYSTEM::SoundEngineCalls;

// What the fake engine was asked, one entry a call.
std::vector<std::string> g_engineLog;
// The next result of a bank load; the bank's memory is asked for first.
int g_nextBankResult = 1;
// Handles from successful loads count up from here, so the log can tell loads apart; SetUp puts it
// back to 100 before each test.
int g_nextBankHandle = 100;

void Log(const std::string& entry)
{
    g_engineLog.push_back(entry);
}

// Each call is logged with its arguments and answers 0, except loadBank; the tests compare the log
// to see which engine calls the hook makes and in what order.
const SoundEngineCalls g_fakeEngine = {
    .setInterfaceAllocator = [](ForwardingAllocator* a) { Log(a ? "allocator" : "no allocator"); return 0; },
    .initInterface = [] { Log("interface"); return 0; },
    .setPlatformParams = [](int flag, void*, std::int32_t size) { Log("platform " + std::to_string(flag) + " " + std::to_string(size)); return 0; },
    .installTimer = [] { Log("timer"); return 0; },
    .useDefaultLock = [] { Log("lock"); return 0; },
    .init = [](std::uint32_t value) { Log("init " + std::to_string(value)); return 0; },
    .initStreamPool = [](void*, std::int32_t size, std::int32_t count) { Log("pool " + std::to_string(size) + " " + std::to_string(count)); return 0; },
    .loadBank =
        [](void* image, const char*, std::int32_t, SndBankAllocator allocate) {
            // The bank asks the hook's allocator for its memory before anything else, and a null
            // answer ends the load with kSndErrorNoMemory and no log entry.
            if (!allocate(image, 64, 16)) return kSndErrorNoMemory;
            // A positive g_nextBankResult yields the next handle (100, 101, ...); zero or a
            // negative value is returned as the error itself and uses up no handle.
            const int result = g_nextBankResult > 0 ? g_nextBankHandle++ : g_nextBankResult;
            Log("load " + std::to_string(result));
            return result;
        },
    .unloadBank = [](int key) { Log("unload " + std::to_string(key)); return 0; },
    .freeStreamPool = [] { Log("free pool"); return 0; },
    .shutdown = [] { Log("shutdown"); return 0; },
    .shutdownInterface = [] { Log("interface off"); return 0; },
};

// The game's start record.
AudioStartRecord GameRecord()
{
    AudioStartRecord record;
    // The mix buffer's size reaches the engine as the platform parameter, seen in the log as
    // "platform 0 307200".
    record.mixBuffer = MemAlloc(307200, 0);
    record.mixBufferSize = 307200;
    record.bankSlots = 4;
    record.streams = 3;
    // Three streams of 0x2d000 (184320) bytes make the 552960-byte stream pool, logged as "pool
    // 552960 3".
    record.streamSize = 0x2d000;
    record.soundSlots = 10;
    record.enabled = 1;
    return record;
}

class AudioHookTest : public ::testing::Test {
protected:
    // The fake engine's log and bank results are reset, so every test sees handles from 100.
    void SetUp() override
    {
        g_engineLog.clear();
        g_nextBankResult = 1;
        g_nextBankHandle = 100;
    }
    void TearDown() override
    {
        // The hook is destroyed again even if the test already did so, so no test leaves behind a
        // hook that would make the next CreateAudioHook fail.
        DestroyAudioHook();
        YOM::ResetRegistry();
    }

    AudioHook* Make(const AudioStartRecord& record)
    {
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value; callers check the returned hook themselves.
        EXPECT_TRUE(CreateAudioHook(record, g_fakeEngine));
        return SYSTEM::GetAudioHook();
    }
};

TEST_F(AudioHookTest, StartsTheEngineOnTheRecordAndStopsItInTheOtherOrder)
{
    AudioHook* hook = Make(GameRecord());
    ASSERT_NE(hook, nullptr);
    // Start order: interface allocator (null here), interface, platform buffer, timer, lock,
    // engine init, and last the stream pool of streams × streamSize bytes.
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"no allocator", "interface", "platform 0 307200", "timer", "lock",
                                                     "init 590592", "pool 552960 3"}));
    EXPECT_EQ(hook->GetStartRecord().streamSize, 0x2d000);
    ASSERT_NE(hook->GetStreamBuffer(), nullptr);
    // The whole 552960-byte stream buffer must be zeroed at start.
    const std::vector<std::uint8_t> zeros(552960, 0);
    EXPECT_EQ(std::memcmp(hook->GetStreamBuffer(), zeros.data(), zeros.size()), 0) << "cleared";
    EXPECT_EQ(hook->GetBankSlotCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hook->GetBankSlot(i).memory, nullptr);
    ASSERT_EQ(hook->GetSoundSlotCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hook->GetSoundSlots()[i], nullptr);

    // One bank is loaded, so the teardown can be seen unloading it (handle 100) before the pool is
    // freed and the engine shut down.
    ASSERT_TRUE(hook->LoadBank(nullptr, 5, AudioHook::kBankModeLow));
    g_engineLog.clear();
    DestroyAudioHook();
    EXPECT_EQ(SYSTEM::GetAudioHook(), nullptr);
    EXPECT_EQ(g_engineLog,
              (std::vector<std::string>{"unload 100", "free pool", "shutdown", "interface off", "no allocator"}));
}

TEST_F(AudioHookTest, ADisabledHookStartsOnlyTheSoundInterfaceAndDoesNoSoundOperation)
{
    AudioStartRecord record = GameRecord();
    record.enabled = 0;
    AudioHook* hook = Make(record);
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(hook->IsEnabled());
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"no allocator", "interface"}));
    EXPECT_EQ(hook->GetStartRecord().streamSize, 0x20000) << "the hook's own values";
    EXPECT_EQ(hook->GetStartRecord().bankSlots, 10);
    // Every sound operation here is refused or ignored without an engine call; the destroy log
    // below holds only the interface shutdown and the allocator call.
    EXPECT_FALSE(hook->LoadBank(nullptr, 1, 0));
    EXPECT_FALSE(hook->AddVolumeCallback([](float) {}));
    hook->ResetStreams();
    hook->SetMasterVolume(0.5f);
    g_engineLog.clear();
    DestroyAudioHook();
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"interface off", "no allocator"}));
}

TEST_F(AudioHookTest, BanksTakeTheFirstFreeSlotAndUnloadByKey)
{
    AudioHook* hook = Make(GameRecord());
    // Keys 7, 8, 7, 9 fill slots 0 to 3 with handles 100 to 103; the same key may load twice, and
    // key 8 loads with mode 0.
    for (int key : {7, 8, 7, 9}) ASSERT_TRUE(hook->LoadBank(nullptr, key, key == 8 ? 0 : AudioHook::kBankModeLow));
    g_engineLog.clear();
    // With all four slots full, the load fails before the engine's loadBank is called, so no
    // handle is used up.
    EXPECT_FALSE(hook->LoadBank(nullptr, 10, 0)) << "every slot taken";
    EXPECT_TRUE(g_engineLog.empty()) << "the engine is not asked";

    // Unloading by key frees every slot holding that key: slots 0 and 2, with handles 100 and 102.
    hook->UnloadBank(7);
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"unload 100", "unload 102"}));
    EXPECT_EQ(hook->GetBankSlot(0).memory, nullptr);
    EXPECT_EQ(hook->GetBankSlot(2).memory, nullptr);
    EXPECT_EQ(hook->GetBankSlot(1).key, 8);

    // Slot 0 is the lowest free slot, though slot 2 is free too, and the handle is 104 because the
    // refused load never reached the engine.
    ASSERT_TRUE(hook->LoadBank(nullptr, 11, 0));
    EXPECT_EQ(hook->GetBankSlot(0).key, 11) << "the first free slot";
    EXPECT_EQ(hook->GetBankSlot(0).handle, 104);
    EXPECT_NE(hook->GetBankSlot(0).memory, nullptr);

    // The next load goes into slot 2, the first free one, and the engine answers -5 after the
    // allocator has already given the bank memory.
    g_nextBankResult = -5;
    EXPECT_FALSE(hook->LoadBank(nullptr, 12, 0)) << "a bank the engine refuses";
    EXPECT_EQ(hook->GetBankSlot(2).memory, nullptr) << "its memory is freed and the slot stays free";

    g_engineLog.clear();
    // UnloadAllBanks walks the slots in order, 0, 1 and 3, and passes over the free slot 2.
    hook->UnloadAllBanks();
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"unload 104", "unload 101", "unload 103"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hook->GetBankSlot(i).memory, nullptr);
}

TEST_F(AudioHookTest, ResettingTheStreamsStartsThePoolAgainOverItsBuffer)
{
    AudioHook* hook = Make(GameRecord());
    g_engineLog.clear();
    hook->ResetStreams();
    EXPECT_EQ(g_engineLog, (std::vector<std::string>{"free pool", "pool 552960 3"}));
}

std::vector<float> g_volumesHeard;

TEST_F(AudioHookTest, TheMasterVolumeIsARegisteredValueThatCallbacksHear)
{
    // The registry is started before the hook so the hook can register its master volume;
    // TearDown's ResetRegistry undoes it.
    ASSERT_TRUE(YOM::StartRegistry(0));
    g_volumesHeard.clear();
    AudioHook* hook = Make(GameRecord());
    YOM::RegisteredDataObject* volume = hook->GetMasterVolume();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(*static_cast<const float*>(volume->Value()), 1.0f);

    // Callbacks hear each new volume in the order they were added, so the first one logs 0.25 and
    // the second -0.25.
    EXPECT_TRUE(hook->AddVolumeCallback([](float v) { g_volumesHeard.push_back(v); }));
    EXPECT_TRUE(hook->AddVolumeCallback([](float v) { g_volumesHeard.push_back(-v); }));
    hook->SetMasterVolume(0.25f);
    EXPECT_EQ(*static_cast<const float*>(volume->Value()), 0.25f);
    EXPECT_EQ(g_volumesHeard, (std::vector<float>{0.25f, -0.25f}));

    // Two callbacks are already added, so this fills the table up to kMaxVolumeCallbacks.
    for (int i = 2; i < AudioHook::kMaxVolumeCallbacks; ++i) EXPECT_TRUE(hook->AddVolumeCallback([](float) {}));
    EXPECT_FALSE(hook->AddVolumeCallback([](float) {})) << "all callbacks taken";
}

TEST_F(AudioHookTest, OnlyOneHookIsMade)
{
    Make(GameRecord());
    AudioHook* first = SYSTEM::GetAudioHook();
    // A second create fails even with an identical record, and the first hook stays in place.
    EXPECT_FALSE(CreateAudioHook(GameRecord(), g_fakeEngine));
    EXPECT_EQ(SYSTEM::GetAudioHook(), first);
}

} // namespace
