// The global new and delete: the bootstrap heap before MemInit and after
// MemShutdown, the arena in between, blocks going back to whoever gave them,
// alignment, and the behaviour C++ requires when memory runs out.
#include "HeapBlocks.h"
#include "cmn/core/BootstrapHeap.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"
#include "platform/memory/LowMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {


MemoryConfig SmallArena()
{
    MemoryConfig config;
    config.dataHeapSize = 1 << 20;
    config.arenaBase = platform::ReserveLowMemory(1 << 20);   // never given back: see VorMemoryTest
    return config;
}

bool InArena(const MemoryConfig& config, const void* p)
{
    return Addr(p) >= Addr(config.arenaBase) && Addr(p) < Addr(config.arenaBase) + config.dataHeapSize;
}

struct alignas(256) Wide {
    char bytes[300];
};

TEST(GlobalNew, BeforeMemInitNewUsesTheBootstrapHeap)
{
    ASSERT_EQ(VorMemory::Instance(), nullptr);
    int* one = new int(5);
    int* many = new int[1000];
    EXPECT_TRUE(BootstrapHeap::Owns(one));
    EXPECT_TRUE(BootstrapHeap::Owns(many));
    EXPECT_EQ(Addr(one) % 16, 0u);
    delete one;
    delete[] many;
    // The entry points use it too while no memory system exists.
    void* block = MemAlloc(100, 0);
    EXPECT_TRUE(BootstrapHeap::Owns(block));
    MemFree(block);
}

TEST(GlobalNew, AfterMemInitNewGoesToTheArena)
{
    MemoryConfig config = SmallArena();
    MemInit(config);
    const int before = VorHeap::GetTotalFree(0);
    int* p = new int[100];
    EXPECT_TRUE(InArena(config, p));
    EXPECT_EQ(VorHeap::GetBlockSize(p), 400);
    delete[] p;
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
    MemShutdown();
}

TEST(GlobalNew, DeleteGoesBackToWhoeverGaveTheBlock)
{
    char* early = new char[100];
    MemoryConfig config;   // MemInit reserves the arena itself
    config.dataHeapSize = 1 << 20;
    MemInit(config);
    // A bootstrap block freed while the arena runs goes back to the bootstrap
    // heap, which hands it out again.
    const std::uintptr_t earlyAddress = Addr(early);
    delete[] early;
    void* again = BootstrapHeap::Alloc(100, 16);
    EXPECT_EQ(Addr(again), earlyAddress);
    BootstrapHeap::Free(again);

    char* late = new char[100];
    void* lateBlock = MemAlloc(100, 0);
    EXPECT_TRUE(InArena(config, late));
    MemShutdown();
    // The memory system is gone but its arena stays mapped: blocks that
    // outlive it (thread-local and static objects freed at exit) can still be
    // used, and their frees are dropped.
    std::memset(late, 1, 100);
    delete[] late;
    MemFree(lateBlock);
    char* after = new char[10];
    EXPECT_TRUE(BootstrapHeap::Owns(after));
    delete[] after;
}

TEST(GlobalNew, AlignedNewHonoursTheAlignment)
{
    auto check = [] {
        Wide* wide = new Wide;
        EXPECT_EQ(Addr(wide) % 256, 0u);
        Wide* wides = new Wide[3];
        EXPECT_EQ(Addr(wides) % 256, 0u);
        void* page = ::operator new(40, std::align_val_t{4096});
        EXPECT_EQ(Addr(page) % 4096, 0u);
        void* quiet = ::operator new[](40, std::align_val_t{64}, std::nothrow);
        EXPECT_EQ(Addr(quiet) % 64, 0u);
        std::memset(wide, 1, sizeof *wide);
        delete wide;
        delete[] wides;
        ::operator delete(page, 40, std::align_val_t{4096});
        ::operator delete[](quiet, std::align_val_t{64}, std::nothrow);
    };
    check();
    MemoryConfig config = SmallArena();
    MemInit(config);
    const int before = VorHeap::GetTotalFree(0);
    check();
    EXPECT_EQ(VorHeap::GetTotalFree(0), before);
    MemShutdown();
}

int g_handlerCalls = 0;
void GiveUp()
{
    ++g_handlerCalls;
    std::set_new_handler(nullptr);
}

TEST(GlobalNew, RunningOutThrowsOrGivesNullAfterTheNewHandler)
{
    volatile std::size_t huge = std::size_t{1} << 40;
    auto check = [&huge](std::size_t tooMuch) {
        EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
        EXPECT_THROW((void)::operator new[](tooMuch), std::bad_alloc);
        EXPECT_THROW((void)::operator new(tooMuch, std::align_val_t{64}), std::bad_alloc);
        EXPECT_EQ(::operator new(tooMuch, std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](tooMuch, std::align_val_t{64}, std::nothrow), nullptr);
        g_handlerCalls = 0;
        std::set_new_handler(GiveUp);
        EXPECT_THROW((void)::operator new(tooMuch), std::bad_alloc);
        EXPECT_EQ(g_handlerCalls, 1);
    };
    check(huge);
    MemoryConfig config = SmallArena();
    MemInit(config);
    check(2 << 20);
    MemShutdown();
}

TEST(GlobalNew, ManyThreadsShareTheBootstrapHeap)
{
    ASSERT_EQ(VorMemory::Instance(), nullptr);
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &damaged] {
            std::uint32_t seed = 4242u + static_cast<std::uint32_t>(t);
            std::vector<std::pair<unsigned char*, std::size_t>> mine;
            mine.reserve(64);
            for (int i = 0; i < 5000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                if (mine.size() < 64 && (seed >> 28) < 9) {
                    const std::size_t size = 1 + (seed >> 8) % ((seed & 16) ? 100000 : 200);
                    auto* p = new unsigned char[size];
                    std::memset(p, t + 1, size);
                    mine.emplace_back(p, size);
                } else if (!mine.empty()) {
                    const std::size_t k = (seed >> 4) % mine.size();
                    for (std::size_t b = 0; b < mine[k].second; b += 97) damaged += mine[k].first[b] != t + 1;
                    delete[] mine[k].first;
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            for (auto [p, size] : mine) delete[] p;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(damaged.load(), 0);
}

TEST(MemoryModel, HeapBlocksBootstrapBlocksAndNewResultsLieBelow4GB)
{
    auto below4GB = [](const void* p, std::size_t size) {
        return Addr(p) + size <= (std::uintptr_t{1} << 32);
    };
    std::vector<void*> early;
    for (std::size_t size : {1u, 100u, 5000u, 3u << 20}) {
        early.push_back(::operator new(size));
        EXPECT_TRUE(below4GB(early.back(), size)) << size;
    }
    void* bootstrap = BootstrapHeap::Alloc(64, 4096);
    EXPECT_TRUE(below4GB(bootstrap, 64));

    MemoryConfig config;
    config.dataHeapSize = 8 << 20;
    MemInit(config);
    EXPECT_TRUE(below4GB(config.arenaBase, 8 << 20));
    for (std::size_t size : {1u, 100u, 5000u, 3u << 20}) {
        void* p = ::operator new(size);
        EXPECT_TRUE(below4GB(p, size)) << size;
        void* block = VorHeap::Alloc(0, static_cast<int>(size), 0, VorHeap::kFromTop);
        EXPECT_TRUE(below4GB(block, size)) << size;
        ::operator delete(p);
        VorHeap::Free(block);
    }
    MemShutdown();
    for (void* p : early) ::operator delete(p);
    BootstrapHeap::Free(bootstrap);
}

} // namespace

namespace {

struct Counted {
    ~Counted() { ++value; }
    int value = 0;
};

} // namespace

// An array of objects with destructors keeps its element count in front of
// the elements; the sanitizer build marks that word, and a block that comes
// back from the arena must be all the next owner's.
TEST(GlobalNew, TheCountOfADeletedArrayDoesNotStayWithItsBlock)
{
    MemoryConfig config = SmallArena();
    MemInit(config);
    Counted* array = new Counted[5];
    unsigned char* block = reinterpret_cast<unsigned char*>(array) - sizeof(std::size_t);
    delete[] array;
    void* again = MemAlloc(static_cast<int>(sizeof(std::size_t) + 5 * sizeof(Counted)), 0);
    ASSERT_EQ(again, block) << "the heap hands the freed block out again";
    std::memset(again, 0x5A, sizeof(std::size_t));
    EXPECT_EQ(static_cast<unsigned char*>(again)[0], 0x5A);
    MemFree(again);
    MemShutdown();
}
