// The memory system: MemInit and MemShutdown, the default, current and debug
// allocators, the allocator slots, sub-heaps and the forwarding allocator.
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/VorAllocator.h"
#include "HeapBlocks.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"
#include "platform/memory/LowMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {



// These tests start the memory system with MemInit and check it through VorMemory::Instance, the
// static VorHeap queries and the MemAlloc and MemFree entry points. The fixture's Config reserves
// a fresh low arena of dataHeapSize + debugHeapSize bytes for each test, and TearDown shuts the
// system down after each one. Many tests read GetTotalFree before and after a sequence of calls,
// which shows that every block, sub-heap and allocator gave its memory back. RecordingAllocator
// replaces the current allocator in some tests to watch which requests reach Alloc and
// AllocAligned. The death test runs each failing MemInit in a child process.
class VorMemoryTest : public testing::Test {
protected:
    // Several tests already call MemShutdown themselves, so in those tests it runs twice.
    void TearDown() override { MemShutdown(); }

    // Each arena is fresh low memory that is never given back, so whatever the
    // test framework allocated while it was live stays readable afterwards.
    static MemoryConfig Config(int dataSize, int debugSize)
    {
        MemoryConfig config;
        config.dataHeapSize = dataSize;
        config.debugHeapSize = debugSize;
        // dataSize is widened to size_t before debugSize is added, so the sum is done in size_t.
        config.arenaBase = platform::ReserveLowMemory(static_cast<std::size_t>(dataSize) + debugSize);
        return config;
    }

    static bool InArena(const MemoryConfig& config, const void* p)
    {
        // The range is half-open: it runs from the arena base up to, but not including, base +
        // data + debug.
        return Addr(p) >= Addr(config.arenaBase) &&
               Addr(p) < Addr(config.arenaBase) + config.dataHeapSize + config.debugHeapSize;
    }

    // Heap 0's high sentinel: the top 48 bytes of the arena.
    static Block* HighSentinelOfHeap0(const MemoryConfig& config)
    {
        // With a 1 MiB data heap and no debug heap, the sentinel sits at base + 1048576 - 48; heap
        // 0 spans the debug part too.
        return reinterpret_cast<Block*>(Addr(config.arenaBase) + config.dataHeapSize + config.debugHeapSize - 48);
    }
};

TEST_F(VorMemoryTest, WithoutADebugHeapTheWholeArenaIsHeapZero)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    VorMemory* memory = VorMemory::Instance();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(VorHeap::GetBase(0), config.arenaBase);
    EXPECT_EQ(HighSentinelOfHeap0(config)->tag, VorHeap::kTagSentinel);
    // A null next marks the sentinel as the end of heap 0's block chain.
    EXPECT_EQ(HighSentinelOfHeap0(config)->next.Get(), nullptr);
    EXPECT_EQ(memory->GetDebugAllocator(), nullptr);
    // 2 is the number the debug heap takes when one is configured.
    EXPECT_EQ(VorHeap::NextFreeNumber(), 2);
    VorAllocator* allocator = memory->GetDefaultAllocator();
    EXPECT_EQ(memory->GetCurrentAllocator(), allocator);
    EXPECT_EQ(allocator->HeapNumber(), 0);
    // The instance and its allocator are blocks of heap 0.
    EXPECT_TRUE(InArena(config, memory));
    // Each size matches its sizeof exactly, so the instance and its allocator are ordinary heap-0
    // blocks of that size.
    EXPECT_EQ(VorHeap::GetBlockSize(memory), static_cast<int>(sizeof(VorMemory)));
    EXPECT_EQ(VorHeap::GetBlockSize(allocator), static_cast<int>(sizeof(VorAllocator)));
    EXPECT_EQ(allocator->GetMemorySystem(), memory);
    EXPECT_TRUE(memory->ValidateHeaps());
    MemShutdown();
    EXPECT_EQ(VorMemory::Instance(), nullptr);
    EXPECT_EQ(VorHeap::GetBase(0), nullptr);
}

TEST_F(VorMemoryTest, ADebugHeapIsTheTopmostBlockOfHeapZero)
{
    MemoryConfig config = Config(1 << 20, 1 << 18);
    MemInit(config);
    VorAllocator* debug = VorMemory::Instance()->GetDebugAllocator();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->HeapNumber(), 2);
    // The block just below the high sentinel is the topmost block of heap 0, which holds the debug
    // heap.
    Block* top = HighSentinelOfHeap0(config)->previous;
    EXPECT_EQ(top->tag, VorHeap::kTagAllocated);
    EXPECT_EQ(top->size, 1 << 18);
    EXPECT_EQ(top->flags, VorHeap::kFromTop);
    // The debug heap's memory starts right after that block's header.
    EXPECT_EQ(VorHeap::GetBase(2), top + 1);
    void* p = debug->Alloc("in the debug heap", 100, 0);
    // The low bits of a block's flags, picked out by kHeapMask, hold its heap number.
    EXPECT_EQ(VorHeap::GetBlockFlags(p) & VorHeap::kHeapMask, 2);
    EXPECT_GT(Addr(p), Addr(top));
    debug->Free(p);
    EXPECT_TRUE(VorMemory::Instance()->ValidateHeaps());
    MemShutdown();
    EXPECT_EQ(VorHeap::GetBase(2), nullptr);
}

TEST_F(VorMemoryTest, EntryPointsServeTheCurrentAllocatorWithTheirFlags)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    const int before = VorHeap::GetTotalFree(0);
    // Sizes of zero or below return null, and freeing null must be a no-op.
    EXPECT_EQ(MemAlloc(0, 0), nullptr);
    EXPECT_EQ(MemAlloc(-4, 0), nullptr);
    EXPECT_EQ(MemAllocUnnamed(0), nullptr);
    MemFree(nullptr);

    void* bottom = MemAlloc(64, 0);
    // kFromTop allocates from the top end of the heap, above the plain blocks.
    void* top = MemAllocNamed(64, "top", VorHeap::kFromTop);
    void* wide = MemAllocNamedAlt(64, "wide", VorHeap::kAltAlign);
    void* plain = MemAllocUnnamed(64);
    for (void* p : {bottom, top, wide, plain}) EXPECT_TRUE(InArena(config, p));
    EXPECT_GT(Addr(top), Addr(plain));
    EXPECT_EQ(Addr(wide) % 128, 0u);
    EXPECT_EQ(VorHeap::GetBlockFlags(top), VorHeap::kFromTop);
    for (void* p : {bottom, top, wide, plain}) MemFree(p);
    // Freeing all four brings the total free back exactly, so no fragment is left over.
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
}

TEST_F(VorMemoryTest, KindFlags)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    VorAllocator* allocator = VorMemory::Instance()->GetDefaultAllocator();
    // Kinds 1 and 2 map to their own flag bits; 0, 3 and -1 map to none.
    for (auto [kind, flags] : {std::pair{0, 0}, {1, 0x100}, {2, 0x400}, {3, 0}, {-1, 0}})
        EXPECT_EQ(allocator->GetKindFlags(kind), flags) << "kind " << kind;
}

// Records what reaches the two named operations that every other allocation
// operation leads to. It may serve as the current allocator, so recording
// itself allocates nothing.
class RecordingAllocator : public VorAllocator {
public:
    using VorAllocator::Alloc;
    using VorAllocator::AllocAligned;

    struct Call {
        std::string name;
        int size, alignment, flags;
        // The defaulted equality lets whole vectors of calls be compared in one EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };

    void* AllocAligned(const char* name, int size, int alignment, int offset, int flags) override
    {
        Record(name, size, alignment, flags);
        // After recording, the request is handed to the base class, which does the real
        // allocation.
        return VorAllocator::AllocAligned(name, size, alignment, offset, flags);
    }
    void* Alloc(const char* name, int size, int flags) override
    {
        // An alignment of -1 marks a call that came through plain Alloc.
        Record(name, size, -1, flags);
        return VorAllocator::Alloc(name, size, flags);
    }
    std::uint32_t Option() const { return option_; }

    std::vector<Call> Calls() const
    {
        std::vector<Call> calls;
        // Only the first kKept calls were stored, and a null name becomes "(null)" so that no
        // std::string is built from a null pointer.
        for (int i = 0; i < count_ && i < kKept; ++i)
            calls.push_back({calls_[i].name ? calls_[i].name : "(null)", calls_[i].size, calls_[i].alignment,
                             calls_[i].flags});
        return calls;
    }

private:
    // Keeps the raw name pointer only, so recording copies no string.
    struct Raw { const char* name; int size, alignment, flags; };
    static constexpr int kKept = 64;

    void Record(const char* name, int size, int alignment, int flags)
    {
        // Calls beyond kKept are counted but not stored.
        if (count_ < kKept) calls_[count_] = Raw{name, size, alignment, flags};
        ++count_;
    }

    Raw calls_[kKept] = {};
    int count_ = 0;
};

TEST_F(VorMemoryTest, AllocatorSlotsLeadToTheNamedOperations)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    RecordingAllocator allocator;
    using Call = RecordingAllocator::Call;
    // Each convenience slot should lead to one of the two overridden operations with the arguments
    // listed in expected below.
    std::vector<void*> blocks = {
        allocator.AllocAligned(10, 64, 0, 0), allocator.Alloc(11, VorHeap::kFromTop), allocator.Alloc("five", 12),
        allocator.AllocUnnamed(13)};
    const std::vector<Call> expected = {
        {"(null)", 10, 64, 0}, {"(null)", 11, -1, 0x100}, {"five", 12, -1, 0}, {"unknown::unnamed block", 13, -1, 0}};
    EXPECT_EQ(allocator.Calls(), expected);
    EXPECT_EQ(Addr(blocks[0]) % 64, 0u);
    EXPECT_EQ(allocator.GetBlockSize(blocks[2]), 12);
    EXPECT_EQ(allocator.GetBlockFlags(blocks[1]), VorHeap::kFromTop);
    // The test expects no name to be kept for a block, even one allocated with a name.
    EXPECT_EQ(allocator.GetBlockName(blocks[2]), nullptr);
    for (void* p : blocks) allocator.Free(p);
    allocator.Free(nullptr);
    // A default-constructed allocator reports heap 0's free space, so it works over heap 0.
    EXPECT_EQ(allocator.GetLargestFree(), VorHeap::GetLargestFree(0));
    EXPECT_EQ(allocator.GetTotalFree(), VorHeap::GetTotalFree(0));

    allocator.SetOption(0x1234);
    EXPECT_EQ(allocator.Option(), 0x1234u);
    allocator.ClearOption();
    EXPECT_EQ(allocator.Option(), 0u);
    // The constant slots.
    EXPECT_TRUE(allocator.ValidateHeaps());
    EXPECT_TRUE(allocator.Reserved13());
    EXPECT_FALSE(allocator.IsFragmented());
    EXPECT_EQ(allocator.Reserved16() + allocator.Reserved17() + allocator.Reserved24(1) + allocator.Reserved27(1), 0);
    EXPECT_TRUE(allocator.Reserved18());
    EXPECT_FALSE(allocator.Reserved19(1) || allocator.Reserved20(1));
}

TEST_F(VorMemoryTest, ASubHeapAllocatorServesAsCurrentAndGivesItsMemoryBack)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    VorMemory* memory = VorMemory::Instance();
    const int before = VorHeap::GetTotalFree(0);
    // Takes a sub-heap of 64 KiB, with alignments 16 and 128, out of the arena.
    VorAllocator* sub = new VorAllocator("QOR::DB heap", 1 << 16, 0, 16, 128);
    ASSERT_NE(sub, nullptr);
    const int number = sub->HeapNumber();
    EXPECT_GE(number, 2);
    EXPECT_TRUE(InArena(config, VorHeap::GetBase(number)));

    // SetCurrentAllocator returns the allocator it replaces.
    EXPECT_EQ(memory->SetCurrentAllocator(sub), memory->GetDefaultAllocator());
    EXPECT_EQ(memory->GetCurrentAllocator(), sub);
    // MemAlloc goes through the current allocator, so the block carries the sub-heap's number.
    void* p = MemAlloc(100, 0);
    EXPECT_EQ(VorHeap::GetBlockFlags(p) & VorHeap::kHeapMask, number);
    const int subFree = VorHeap::GetTotalFree(number);
    MemFree(p);
    EXPECT_GT(VorHeap::GetTotalFree(number), subFree);
    // The default is restored before sub is deleted, so the current allocator never points at a
    // deleted object.
    memory->SetCurrentAllocator(memory->GetDefaultAllocator());

    delete sub;
    EXPECT_EQ(VorHeap::GetBase(number), nullptr);
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
}

TEST_F(VorMemoryTest, ASuppliedAllocatorIsDefaultAndCurrentAndNotOwned)
{
    // This memory comes from outside the arena that MemInit will make.
    void* own = platform::ReserveLowMemory(1 << 16);
    {
        // An allocator built over given memory makes its heap at once, before MemInit runs.
        VorAllocator supplied(own, 1 << 16, 16, 128);
        ASSERT_GE(supplied.HeapNumber(), 2);
        MemoryConfig config = Config(1 << 20, 0);
        config.allocator = &supplied;
        MemInit(config);
        EXPECT_EQ(VorMemory::Instance()->GetDefaultAllocator(), &supplied);
        EXPECT_EQ(VorMemory::Instance()->GetCurrentAllocator(), &supplied);
        void* p = MemAlloc(100, 0);
        EXPECT_EQ(VorHeap::GetBlockFlags(p) & VorHeap::kHeapMask, supplied.HeapNumber());
        MemFree(p);
        MemShutdown();
        // MemShutdown leaves the supplied allocator's heap in place, because the system does not
        // own it.
        EXPECT_EQ(VorHeap::GetBase(supplied.HeapNumber()), own);
    }
    // Leaving the scope destroyed the allocator, which removed its heap; only then is the memory
    // released.
    EXPECT_FALSE(VorHeap::Contains(own));
    platform::ReleaseLowMemory(own, 1 << 16);
}

TEST_F(VorMemoryTest, WithoutAFreeHeapNumberAnAllocatorTakesNothing)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    void* heap1 = MemAlloc(4096, 0);
    // Create returns a positive value on success. Numbers 1 and 2 to kHeapCount - 1 are all taken
    // here, so no heap number is free.
    ASSERT_GT(VorHeap::Create(1, "One", heap1, 4096, 16, 128, 0, 0), 0);
    std::vector<void*> small;
    for (int n = 2; n < VorHeap::kHeapCount; ++n) {
        small.push_back(MemAlloc(512, 0));
        ASSERT_GT(VorHeap::Create(n, "Small", small.back(), 512, 16, 16, 0, 0), 0);
    }
    const int free1 = VorHeap::GetTotalFree(1);
    // The current allocator sees every request for memory.
    RecordingAllocator recorder;
    // While it is current, every request for memory passes through the recorder.
    VorMemory::Instance()->SetCurrentAllocator(&recorder);

    void* given = MemAlloc(8192, 0);
    testing::internal::CaptureStdout();
    VorAllocator* sub = new VorAllocator("Late heap", 8192, 0, 16, 128);
    VorAllocator* over = new VorAllocator(given, 8192, 16, 128);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("VorAllocator \"Late heap\": no block heap number is free"), std::string::npos) << printed;
    // The failed constructor must not have asked for memory under its own name.
    for (const RecordingAllocator::Call& call : recorder.Calls()) EXPECT_NE(call.name, "Late heap");
    for (VorAllocator* a : {sub, over}) {
        // Without a heap number, each allocator refuses every request and reports no free memory.
        EXPECT_EQ(a->HeapNumber(), VorAllocator::kNoHeap);
        EXPECT_EQ(a->Alloc("x", 16, 0), nullptr);
        EXPECT_EQ(a->AllocAligned("x", 16, 64, 0, 0), nullptr);
        EXPECT_EQ(a->GetTotalFree(), 0);
    }
    delete sub;
    delete over;
    MemFree(given);
    VorMemory::Instance()->SetCurrentAllocator(VorMemory::Instance()->GetDefaultAllocator());
    // Deleting the failed allocators left heap 1 untouched.
    EXPECT_EQ(VorHeap::GetTotalFree(1), free1);
    EXPECT_TRUE(VorHeap::Validate(0));
    EXPECT_TRUE(VorHeap::Validate(1));
    for (int n = 1; n < VorHeap::kHeapCount; ++n) VorHeap::Delete(n);
}

TEST_F(VorMemoryTest, ForwardingAllocatorReadsTheOptionList)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    const int before = VorHeap::GetTotalFree(0);
    auto* forwarding = new ForwardingAllocator(VorMemory::Instance()->GetDefaultAllocator(), "PHYSICS");
    // AddRef returns the new count, which starts from 1 here.
    EXPECT_EQ(forwarding->AddRef(), 1);
    EXPECT_EQ(forwarding->AddRef(), 2);

    // A null option list gives a plain bottom allocation.
    void* low = forwarding->Alloc(32, nullptr);
    // The options are chained through their third member: offset points to align, align to name,
    // and name to line.
    const AllocOption line{AllocOption::kSourceLine, 12, nullptr};
    const AllocOption name{AllocOption::kName, reinterpret_cast<std::intptr_t>("name"), &line};
    const AllocOption align{AllocOption::kAlignment, 256, &name};
    const AllocOption offset{AllocOption::kOffset, 16, &align};
    const AllocOption top{AllocOption::kFromTop, 1, nullptr};
    const AllocOption notTop{AllocOption::kFromTop, 0, nullptr};
    // Starting at the name option gives a block with flags 0, so the name and source line set no
    // flag.
    void* ignored = forwarding->Alloc(32, &name);
    void* aligned = forwarding->Alloc(32, &align);
    // With offset 16 and alignment 256, address + 16 must be a multiple of 256; an address ending
    // in 0xF0 qualifies.
    void* shifted = forwarding->Alloc(32, &offset);
    void* high = forwarding->Alloc(32, &top);
    // A kFromTop option with value 0 does not place the block at the top.
    void* notHigh = forwarding->Alloc(32, &notTop);
    EXPECT_EQ(Addr(aligned) % 256, 0u);
    EXPECT_EQ((Addr(shifted) + 16) % 256, 0u);
    EXPECT_EQ(VorHeap::GetBlockFlags(high), VorHeap::kFromTop);
    EXPECT_GT(Addr(high), Addr(shifted));
    EXPECT_EQ(VorHeap::GetBlockFlags(notHigh), 0);
    EXPECT_LT(Addr(notHigh), Addr(high));
    EXPECT_EQ(VorHeap::GetBlockFlags(ignored), 0);
    for (void* p : {low, ignored, aligned, shifted, high, notHigh}) forwarding->Free(p, 99);

    EXPECT_EQ(forwarding->Release(), 1);
    EXPECT_EQ(forwarding->Release(), 0);   // deleted: its memory is back in heap 0
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
}

TEST_F(VorMemoryTest, ValidateHeapsFailsOnTheFirstDamagedHeap)
{
    MemoryConfig config = Config(1 << 20, 1 << 16);
    MemInit(config);
    VorMemory* memory = VorMemory::Instance();
    EXPECT_TRUE(memory->ValidateHeaps());
    // The debug heap has its own high sentinel, 48 bytes below its end, just as heap 0 does.
    Block* debugTop = reinterpret_cast<Block*>(Addr(VorHeap::GetBase(2)) + (1 << 16) - 48);
    ASSERT_EQ(debugTop->tag, VorHeap::kTagSentinel);
    // Clearing only the sentinel flag is enough to make validation fail, and the error is
    // recorded.
    debugTop->flags &= ~VorHeap::kSentinel;
    EXPECT_FALSE(memory->ValidateHeaps());
    EXPECT_EQ(VorHeap::LastValidationError(), VorHeap::kErrorSentinelFlag);
    // Once the flag is restored, validation passes again.
    debugTop->flags |= VorHeap::kSentinel;
    EXPECT_TRUE(memory->ValidateHeaps());
}

TEST_F(VorMemoryTest, MemInitReservesALowArenaThatOutlivesMemShutdown)
{
    // arenaBase is left null, so MemInit reserves the arena and writes its base back into config.
    MemoryConfig config;
    config.dataHeapSize = 1 << 20;
    config.debugHeapSize = 1 << 16;
    MemInit(config);
    ASSERT_NE(config.arenaBase, nullptr);
    // The whole arena ends at or below 4 GB.
    EXPECT_LE(Addr(config.arenaBase) + config.dataHeapSize + config.debugHeapSize, std::uintptr_t{1} << 32);
    EXPECT_EQ(VorHeap::GetBase(0), config.arenaBase);
    const std::size_t size = static_cast<std::size_t>(config.dataHeapSize) + config.debugHeapSize;
    MemShutdown();
    // The range is still mapped: no mapping that may not replace one fits there.
    void* again = mmap(config.arenaBase, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    EXPECT_EQ(again, MAP_FAILED);
    // The probe is unmapped only if the mapping was somehow made.
    if (again != MAP_FAILED) munmap(again, size);
}

TEST_F(VorMemoryTest, MemShutdownDropsHeapsLeftOpenInTheArena)
{
    MemoryConfig config = Config(1 << 20, 0);
    MemInit(config);
    // This sub-heap is never deleted before shutdown.
    VorAllocator* forgotten = new VorAllocator("Forgotten", 8192, 0, 16, 128);
    const int number = forgotten->HeapNumber();
    ASSERT_GE(number, 2);
    testing::internal::CaptureStdout();
    MemShutdown();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Shutdown drops the open heap and reports its number.
    EXPECT_EQ(VorHeap::GetBase(number), nullptr);
    EXPECT_NE(printed.find("block heap " + std::to_string(number) + " is still open"), std::string::npos) << printed;
}

TEST_F(VorMemoryTest, ManyThreadsAllocateThroughTheEntryPoints)
{
    MemoryConfig config = Config(4 << 20, 0);
    MemInit(config);
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    const int before = VorHeap::GetTotalFree(0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &damaged] {
            // Each thread gets its own seed, so the threads make different sequences of requests.
            std::uint32_t seed = 991u * static_cast<std::uint32_t>(t + 1);
            std::vector<std::pair<unsigned char*, int>> mine;
            for (int i = 0; i < 4000; ++i) {
                // A linear congruential step gives a cheap, repeatable stream of numbers.
                seed = seed * 1664525u + 1013904223u;
                // The top four bits are 0 to 15, so about 9 times in 16 a block is allocated, with
                // at most 64 held at once; otherwise one is freed.
                if (mine.size() < 64 && (seed >> 28) < 9) {
                    // Sizes run from 1 to 2000 bytes.
                    const int size = 1 + static_cast<int>((seed >> 8) % 2000);
                    // Odd seeds use MemAlloc and even seeds use operator new, yet MemFree and
                    // operator delete free either kind, so the test relies on both leading to the
                    // same heap.
                    auto* p = static_cast<unsigned char*>((seed & 1) ? MemAlloc(size, 0) : ::operator new(size));
                    // Each block is filled with the thread's byte t + 1, so any byte changed
                    // before the block is freed is counted as damage.
                    std::memset(p, t + 1, static_cast<std::size_t>(size));
                    mine.emplace_back(p, size);
                } else if (!mine.empty()) {
                    const std::size_t k = (seed >> 4) % mine.size();
                    for (int b = 0; b < mine[k].second; ++b) damaged += mine[k].first[b] != t + 1;
                    MemFree(mine[k].first);
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            for (auto [p, size] : mine) ::operator delete(p);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_TRUE(VorMemory::Instance()->ValidateHeaps());
    // Every thread freed everything it allocated, so the heap's total free space returns to its
    // starting value.
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
}

// MemInit's failures stop the program with a message on the console, which
// the child sends to stderr, where the death test reads.
TEST(VorMemoryDeathTest, MemInitStopsWithAClearMessage)
{
    // By position, a MemoryConfig holds the data and debug heap sizes, then the two alignments,
    // then the allocator, then the arena base.
    struct Case { const char* what; MemoryConfig config; const char* message; };
    const Case cases[] = {
        {"arena above 4 GB", {1 << 20, 0, 16, 128, nullptr, reinterpret_cast<void*>(std::uintptr_t{1} << 33)},
         "does not lie below 4 GB"},
        {"arena too large", {0x7FFFFFFF, 16, 16, 128, nullptr, nullptr}, "make no arena"},
        {"no data heap", {0, 16, 16, 128, nullptr, nullptr}, "make no arena"},
        {"alignment not a power of two", {1 << 20, 0, 24, 128, nullptr, nullptr}, "not both powers of two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryConfig config = c.config;
        // Each EXPECT_EXIT runs in a child process, so the parent has no memory system running.
        EXPECT_EXIT({ dup2(2, 1); MemInit(config); }, testing::KilledBySignal(SIGABRT), c.message);
    }
    // A second MemInit without MemShutdown aborts.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            MemoryConfig config;
            config.dataHeapSize = 1 << 20;
            MemInit(config);
            MemInit(config);
        },
        testing::KilledBySignal(SIGABRT), "already running");
}

} // namespace
