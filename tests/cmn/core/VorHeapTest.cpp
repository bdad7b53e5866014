// Block heaps: layout, placement, splitting, coalescing, slack reclaim,
// validation and the memory map, on heaps laid over static memory (below 4 GB).
#include "HeapBlocks.h"
#include "cmn/core/VorHeap.h"

#include "cmn/core/MemHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kHeaderBytes = VorHeap::kHeaderSize;

// Every heap is laid over this static buffer. Its 256-byte alignment lets tests predict aligned
// addresses.
alignas(256) unsigned char g_memory[1 << 20];

// A block's header sits immediately below its user data; Header steps back by the header size.
Block* Header(void* user) { return reinterpret_cast<Block*>(static_cast<unsigned char*>(user) - kHeaderBytes); }
void* User(Block* b) { return b + 1; }
// A free block's data holds two 32-bit links. The shown checks use link 0 as the next free block
// in address order.
Ptr32<Block>* FreeLinks(Block* b) { return reinterpret_cast<Ptr32<Block>*>(b + 1); }
// Rounds up to a multiple of a: RoundUp(37, 16) = 48.
std::uintptr_t RoundUp(std::uintptr_t v, std::uintptr_t a) { return (v + a - 1) / a * a; }

// Where Create puts the first free block's header: its data starts 48 bytes
// above the low sentinel and the reserve, rounded up to the alternate alignment.
std::uintptr_t FirstFreeHeader(const void* base, int reserve, int alternateAlignment)
{
    // Returns the header of the block that Walk lists second, right above the low sentinel. Its
    // data address is rounded up to the alternate alignment.
    return RoundUp(Addr(base) + reserve + kHeaderBytes + VorHeap::kRecordSize + 48, alternateAlignment) - kHeaderBytes;
}

class VorHeapTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Tests that delete a heap themselves set number_ back to -1, so it is not deleted twice.
        if (number_ >= 0) VorHeap::Delete(number_);
    }

    int Make(int size, int alignment = 16, int alternateAlignment = 128, int reserve = 0, int flags = 0)
    {
        // Returns Create's result, which tests compare with 0. The first test checks it equals the
        // distance from the first block's header to the high sentinel.
        number_ = VorHeap::NextFreeNumber();
        return VorHeap::Create(number_, "TestHeap", g_memory, size, alignment, alternateAlignment, reserve, flags);
    }

    void* Alloc(int size, int flags = 0, int alignment = 0, int offset = 0)
    {
        // The heap number is ORed into the flags to choose the heap; VorHeap::Alloc takes
        // alignment, size, offset and flags in that order.
        return VorHeap::Alloc(alignment, size, offset, flags | number_);
    }

    // Every block from the low to the high sentinel.
    std::vector<Block*> Walk() const
    {
        std::vector<Block*> blocks;
        // The low sentinel sits at the base of g_memory. The chain ends at the high sentinel,
        // whose next link is null.
        for (Block* b = reinterpret_cast<Block*>(g_memory); b; b = b->next) blocks.push_back(b);
        return blocks;
    }

    std::vector<Block*> FreeBlocks() const
    {
        std::vector<Block*> free;
        for (Block* b : Walk())
            if (b->tag == VorHeap::kTagFree) free.push_back(b);
        return free;
    }

    Block* High() const { return Walk().back(); }

    int number_ = -1;
};

TEST_F(VorHeapTest, CreateLaysOutSentinelsTheFirstBlockAndOneFreeBlock)
{
    struct Case { int size, reserve, alignment, alternateAlignment; };
    for (const Case& c : {Case{4096, 0, 16, 128}, Case{4096, 32, 16, 128}, Case{3000, 0, 16, 16},
                          Case{5000, 8, 4, 64}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " reserve " << c.reserve << " alternate "
                                        << c.alternateAlignment);
        // The high sentinel lies 48 bytes below the end less the reserve: size 4096 with reserve
        // 32 puts it at base + 4016.
        const std::uintptr_t high = Addr(g_memory) + c.size - c.reserve - 48;
        const std::uintptr_t first = FirstFreeHeader(g_memory, c.reserve, c.alternateAlignment);
        ASSERT_EQ(Make(c.size, c.alignment, c.alternateAlignment, c.reserve, VorHeap::kLocked),
                  static_cast<int>(high - first));

        const std::vector<Block*> blocks = Walk();
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[0]->tag, VorHeap::kTagSentinel);
        EXPECT_EQ(blocks[0]->flags, number_ | VorHeap::kSentinel);
        // The low sentinel's size is the record size, and it has no previous block.
        EXPECT_EQ(blocks[0]->size, VorHeap::kRecordSize);
        EXPECT_EQ(blocks[0]->previous.Get(), nullptr);

        // "FIRST BLOCK": one byte (plus the reserve) right above the low sentinel.
        EXPECT_EQ(Addr(blocks[1]), first);
        EXPECT_EQ(blocks[1]->tag, VorHeap::kTagAllocated);
        EXPECT_EQ(blocks[1]->size, 1);
        // The first block holds 1 byte plus the reserve, rounded up to 4 and at least 8. Reserve 0
        // gives 8 bytes, reserve 8 gives 12 and reserve 32 gives 36.
        const int firstData = std::max(8, static_cast<int>(RoundUp(1 + c.reserve, 4)));
        EXPECT_EQ(Addr(blocks[2]), first + kHeaderBytes + firstData);

        EXPECT_EQ(blocks[2]->tag, VorHeap::kTagFree);
        EXPECT_EQ(blocks[2]->flags, VorHeap::kFree);
        // The free block reaches exactly to the high sentinel; its size is a span that includes
        // its header.
        EXPECT_EQ(Addr(blocks[2]) + blocks[2]->size, high);

        EXPECT_EQ(Addr(blocks[3]), high);
        EXPECT_EQ(blocks[3]->flags, number_ | VorHeap::kSentinel | VorHeap::kFromTop);
        EXPECT_EQ(blocks[3]->size, 0);

        // Free totals count data bytes only, so they are the span less one header.
        EXPECT_EQ(VorHeap::GetTotalFree(number_), blocks[2]->size - kHeaderBytes);
        EXPECT_EQ(VorHeap::GetLargestFree(number_), blocks[2]->size - kHeaderBytes);
        EXPECT_TRUE(VorHeap::Validate(number_));
        EXPECT_TRUE(VorHeap::Contains(g_memory + c.size - 1));
        // Contains covers the heap up to its last byte, and nothing once the heap is deleted.
        EXPECT_FALSE(VorHeap::Contains(g_memory + c.size));
        EXPECT_TRUE(VorHeap::Delete(number_));
        EXPECT_FALSE(VorHeap::Contains(g_memory));
        number_ = -1;
    }
}

TEST_F(VorHeapTest, CreateRefusesBadArgumentsAndNeverWrapsTheHeapNumber)
{
    // This heap fills the low half of g_memory. The refused cases sit at 1 << 19 so they fail on
    // their arguments alone, not on overlap.
    ASSERT_GT(Make(4096), 0);
    struct Case { const char* what; int number; int offset; int size; int alignment; int alternate; };
    // Numbers run from 0 to 63. A size of 300 is too small, a base 4 bytes off is misaligned, 24
    // is not a power of two, and an alternate alignment of 0 is refused.
    const Case cases[] = {
        {"number 64", 64, 0, 4096, 16, 128},        {"number -1", -1, 0, 4096, 16, 128},
        {"number taken", number_, 0, 4096, 16, 128}, {"too small", 63, 0, 300, 16, 128},
        {"misaligned base", 63, 4, 4096, 16, 128},   {"alignment 24", 63, 0, 4096, 24, 128},
        {"alternate 0", 63, 0, 4096, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VorHeap::Create(c.number, "X", g_memory + (1 << 19) + c.offset, c.size, c.alignment, c.alternate,
                                  0, 0),
                  0);
    }
    // A null base is refused too. GetBase then shows heap 63 was never set up, and every query on
    // it or on bad numbers fails.
    EXPECT_EQ(VorHeap::Create(63, "X", nullptr, 4096, 16, 128, 0, 0), 0);
    EXPECT_EQ(VorHeap::GetBase(63), nullptr);
    EXPECT_TRUE(VorHeap::Validate(number_));
    EXPECT_FALSE(VorHeap::Delete(64));
    EXPECT_FALSE(VorHeap::Delete(-1));
    EXPECT_FALSE(VorHeap::Delete(63));
    EXPECT_FALSE(VorHeap::Validate(63));
    EXPECT_EQ(VorHeap::GetLargestFree(64), 0);
    EXPECT_EQ(VorHeap::Alloc(0, 16, 0, 63), nullptr);
}

TEST_F(VorHeapTest, SizesOfZeroAndBelowGiveNullAndNullFreesAreIgnored)
{
    ASSERT_GT(Make(4096), 0);
    const int before = VorHeap::GetTotalFree(number_);
    EXPECT_EQ(Alloc(0), nullptr);
    EXPECT_EQ(Alloc(-5), nullptr);
    VorHeap::Free(nullptr);
    EXPECT_EQ(VorHeap::GetTotalFree(number_), before);
    // Even the largest free block cannot hold one byte more than GetLargestFree.
    EXPECT_EQ(Alloc(VorHeap::GetLargestFree(number_) + 1), nullptr);
    EXPECT_TRUE(VorHeap::Validate(number_));
}

TEST_F(VorHeapTest, ARequestTakesAtLeastEightBytesOfDataPlusTheHeader)
{
    // Alignment 4, so the spacing of consecutive blocks shows the data size.
    ASSERT_GT(Make(4096, 4, 4), 0);
    // Spacing is the header plus the data, where data is the size rounded up to 4 with a minimum
    // of 8. Size 9 takes 12 bytes and spaces at 28, so the header accounts for 16.
    for (auto [size, spacing] : {std::pair{1, 24}, {8, 24}, {9, 28}, {12, 28}, {13, 32}}) {
        void* a = Alloc(size);
        void* b = Alloc(size);
        EXPECT_EQ(Addr(b) - Addr(a), static_cast<std::uintptr_t>(spacing)) << "size " << size;
        // GetBlockSize reports the size requested, not the rounded one.
        EXPECT_EQ(VorHeap::GetBlockSize(a), size);
    }
    EXPECT_TRUE(VorHeap::Validate(number_));
}

TEST_F(VorHeapTest, PlacementFollowsStrategyAndEnd)
{
    // The layout is a(64), b(512), c(64), d(256), e(64) and the rest; b and d are freed. Strategy
    // 0 takes the lower hole b, strategy 1 the smaller hole d. With kFromTop, strategy 0 takes the
    // top of the rest and strategy 1 the top of d, ending just under e.
    enum Where { kHoleB, kHoleD, kTopOfRest, kTopOfHoleD };
    struct Case { int strategy; int flags; Where where; };
    for (const Case& c : {Case{0, 0, kHoleB}, Case{1, 0, kHoleD}, Case{0, VorHeap::kFromTop, kTopOfRest},
                          Case{1, VorHeap::kFromTop, kTopOfHoleD}}) {
        SCOPED_TRACE(testing::Message() << "strategy " << c.strategy << " flags " << c.flags);
        ASSERT_GT(Make(16384), 0);
        VorHeap::SetStrategy(number_, c.strategy);
        Alloc(64);
        void* b = Alloc(512);
        Alloc(64);
        void* d = Alloc(256);
        void* e = Alloc(64);
        VorHeap::Free(b);
        VorHeap::Free(d);
        // The last free block is the rest of the heap, at the highest address.
        Block* rest = FreeBlocks().back();
        const std::uintptr_t restStart = Addr(rest);

        void* p = Alloc(200, c.flags);
        ASSERT_NE(p, nullptr);
        switch (c.where) {
        case kHoleB: EXPECT_EQ(p, b); break;
        case kHoleD: EXPECT_EQ(p, d); break;
        case kTopOfRest:
            // The highest fitting block, taken from its top: the rest stays below.
            EXPECT_EQ(Header(p)->next.Get(), High());
            EXPECT_EQ(Addr(Header(p)->previous.Get()), restStart);
            EXPECT_EQ(Header(p)->previous->tag, VorHeap::kTagFree);
            break;
        case kTopOfHoleD:
            EXPECT_GT(Addr(p), Addr(d));
            EXPECT_EQ(Header(p)->next.Get(), Header(e));
            break;
        }
        // Without an explicit alignment, blocks keep the heap's alignment of 16.
        EXPECT_EQ(Addr(p) % 16, 0u);
        EXPECT_TRUE(VorHeap::Validate(number_));
        VorHeap::Delete(number_);
        number_ = -1;
    }
}

TEST_F(VorHeapTest, SplitKeepsOnlyLeftoversThatHoldAFreeBlock)
{
    // A hole of span 80 between two blocks; the leftover above a new block,
    // with both ends rounded to 16, must reach 32 to become a free block.
    struct Case { int size; int leftoverSpan; };   // 0: absorbed
    for (const Case& c : {Case{48, 0}, Case{40, 0}, Case{33, 0}, Case{32, 32}, Case{8, 56}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        ASSERT_GT(Make(8192), 0);
        Alloc(64);
        void* hole = Alloc(64);
        void* after = Alloc(64);
        VorHeap::Free(hole);
        // The freed block's size is its span, header included: the 64 data bytes plus the header
        // come to 80.
        ASSERT_EQ(Header(hole)->size, 80);

        void* p = Alloc(c.size);
        ASSERT_EQ(p, hole);
        Block* next = Header(p)->next;
        if (c.leftoverSpan == 0) {
            EXPECT_EQ(next, Header(after));
        } else {
            EXPECT_EQ(next->tag, VorHeap::kTagFree);
            EXPECT_EQ(next->size, c.leftoverSpan);
            // The leftover header starts at the data end rounded up to 4. Size 32 leaves a span of
            // 80 - 16 - 32 = 32, which is kept; size 33 puts it at p + 36, leaving 28, which is
            // absorbed.
            EXPECT_EQ(Addr(next), RoundUp(Addr(p) + c.size, 4));
            EXPECT_EQ(next->next.Get(), Header(after));
        }
        EXPECT_TRUE(VorHeap::Validate(number_));
        VorHeap::Delete(number_);
        number_ = -1;
    }
}

TEST_F(VorHeapTest, FreeingThreeAdjacentBlocksInAnyOrderLeavesOneFreeBlock)
{
    std::array<int, 3> order = {0, 1, 2};
    // Starting sorted, next_permutation visits all 6 orders. Each block merges with a free lower
    // neighbour, a free upper one, both, or none.
    do {
        SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
        ASSERT_GT(Make(8192), 0);
        Alloc(32);
        void* blocks[3] = {Alloc(48), Alloc(48), Alloc(48)};
        // The blocks below and above keep the three apart from the first block and the rest, so
        // the merge covers exactly those three.
        void* guard = Alloc(32);
        for (int i : order) {
            VorHeap::Free(blocks[i]);
            ASSERT_TRUE(VorHeap::Validate(number_));
        }
        Block* merged = Header(blocks[0]);
        EXPECT_EQ(merged->tag, VorHeap::kTagFree);
        EXPECT_EQ(merged->next.Get(), Header(guard));
        EXPECT_EQ(Addr(merged) + merged->size, Addr(Header(guard)));
        EXPECT_EQ(FreeBlocks().size(), 2u);   // the merged block and the rest of the heap
        VorHeap::Delete(number_);
        number_ = -1;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(VorHeapTest, FreeReclaimsTheSlackLeftByAnAlignedBlock)
{
    struct Case { int belowSize; int belowData; };
    // belowData is the below block's data size: 10 gives 12, 3 gives 8, 16 stays 16 and 21 gives
    // 24.
    for (const Case& c : {Case{10, 12}, Case{3, 8}, Case{16, 16}, Case{21, 24}}) {
        SCOPED_TRACE(testing::Message() << "block below of " << c.belowSize);
        ASSERT_GT(Make(8192), 0);
        void* below = Alloc(c.belowSize);
        // Aligning the data to 256 leaves slack between the below block's data and the aligned
        // header. Freeing must give that slack back, so the free block starts right after the
        // below data and merges with the rest up to the high sentinel.
        void* aligned = Alloc(100, 0, 256);
        ASSERT_EQ(Addr(aligned) % 256, 0u);
        ASSERT_GT(Addr(Header(aligned)), Addr(below) + c.belowData);
        VorHeap::Free(aligned);
        Block* free = Header(below)->next;
        EXPECT_EQ(free->tag, VorHeap::kTagFree);
        EXPECT_EQ(Addr(free), Addr(below) + c.belowData);
        EXPECT_EQ(free->next.Get(), High());
        EXPECT_TRUE(VorHeap::Validate(number_));
        VorHeap::Delete(number_);
        number_ = -1;
    }
}

TEST_F(VorHeapTest, AlignmentAndOffsetPlaceTheUserPointer)
{
    ASSERT_GT(Make(1 << 18), 0);
    struct Case { int alignment; int offset; int flags; unsigned expected; };
    // Alignment 0 gives the heap's 16, or 128 with kAltAlign. An offset of 16 aligns p + 16,
    // alignment 8 still yields 16, and alignment 2 is raised to 4.
    const Case cases[] = {
        {0, 0, 0, 16},    {0, 0, VorHeap::kAltAlign, 128}, {64, 0, 0, 64},   {64, 16, 0, 64},
        {512, 4, 0, 512}, {0, 0, VorHeap::kFromTop, 16},   {64, 16, VorHeap::kFromTop, 64},
        {0, 0, VorHeap::kFromTop | VorHeap::kAltAlign, 128}, {8, 0, VorHeap::kFromTop, 16},
        {2, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " offset " << c.offset << " flags "
                                        << c.flags);
        void* p = Alloc(37, c.flags, c.alignment, c.offset);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((Addr(p) + c.offset) % c.expected, 0u);
        // A block's flags are the request flags ORed with the heap number.
        EXPECT_EQ(VorHeap::GetBlockFlags(p), c.flags | number_);
        EXPECT_TRUE(VorHeap::Validate(number_));
    }
    // A header must stay on a 4-byte boundary, and alignments must be powers of two.
    EXPECT_EQ(Alloc(37, 0, 16, 2), nullptr);
    EXPECT_EQ(Alloc(37, 0, 24, 0), nullptr);
}

TEST_F(VorHeapTest, BlockQueriesReportSizeFlagsNameAndReserve)
{
    ASSERT_GT(Make(8192, 16, 128, 8), 0);
    EXPECT_EQ(VorHeap::GetReserve(number_), 8);
    // A heap number that is not in use reports a reserve of 0.
    EXPECT_EQ(VorHeap::GetReserve(63), 0);
    void* plain = Alloc(20, VorHeap::kFromTop);
    EXPECT_EQ(VorHeap::GetBlockSize(plain), 20);
    EXPECT_EQ(VorHeap::GetBlockFlags(plain), number_ | VorHeap::kFromTop);
    EXPECT_EQ(VorHeap::GetBlockName(plain), nullptr);
    void* named = Alloc(20, VorHeap::kNamed);
    // The name lies 28 bytes above the user pointer: the heap's reserve of 8 plus the 20 bytes
    // requested.
    EXPECT_EQ(VorHeap::GetBlockName(named), static_cast<char*>(named) + 8 + 20);
}

// Random allocations and frees, from both ends with assorted alignments; the
// heap must stay sound, keep every block's contents and its free list in
// address order, and come back whole.
TEST_F(VorHeapTest, RandomWorkloadKeepsTheHeapSound)
{
    for (int strategy : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "strategy " << strategy);
        ASSERT_GT(Make(1 << 17), 0);
        VorHeap::SetStrategy(number_, strategy);
        const int initialFree = VorHeap::GetTotalFree(number_);
        std::uint32_t seed = 12345;
        // A fixed-seed linear congruential generator, so every run repeats the same sequence; the
        // shift drops the weak low bits.
        auto next = [&seed](std::uint32_t n) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % n; };
        std::map<void*, std::pair<int, unsigned char>> live;
        for (int step = 0; step < 1500; ++step) {
            // When blocks are live, two steps in three allocate and the third frees a random live
            // block.
            if (live.empty() || next(3) != 0) {
                const int size = 1 + static_cast<int>(next(700));
                const int alignments[] = {0, 0, 32, 128};
                const int flags = (next(2) ? VorHeap::kFromTop : 0) | (next(5) == 0 ? VorHeap::kAltAlign : 0);
                void* p = Alloc(size, flags, alignments[next(4)], next(4) == 0 ? 8 : 0);
                // An allocation may fail once the heap is full; the step is then skipped.
                if (!p) continue;
                // Each block is filled with its step's low byte and checked before it is freed, so
                // any overlap between blocks shows up.
                const auto fill = static_cast<unsigned char>(step);
                std::memset(p, fill, static_cast<std::size_t>(size));
                live[p] = {size, fill};
            } else {
                auto it = live.begin();
                std::advance(it, next(static_cast<std::uint32_t>(live.size())));
                const auto* bytes = static_cast<const unsigned char*>(it->first);
                for (int i = 0; i < it->second.first; ++i) ASSERT_EQ(bytes[i], it->second.second);
                VorHeap::Free(it->first);
                live.erase(it);
            }
            ASSERT_TRUE(VorHeap::Validate(number_)) << "step " << step << " error "
                                                    << VorHeap::LastValidationError();
        }
        // The free list runs in address order through every free block.
        const std::vector<Block*> free = FreeBlocks();
        // Link 0 of each free block must point to the next free block by address.
        for (std::size_t i = 0; i + 1 < free.size(); ++i) EXPECT_EQ(FreeLinks(free[i])[0].Get(), free[i + 1]);
        for (auto& [p, block] : live) VorHeap::Free(p);
        // After everything is freed, the blocks must merge back into the single rest block, with
        // the initial free total.
        EXPECT_EQ(FreeBlocks().size(), 1u);
        EXPECT_EQ(VorHeap::GetTotalFree(number_), initialFree);
        VorHeap::Delete(number_);
        number_ = -1;
    }
}

TEST_F(VorHeapTest, LockedHeapServesManyThreads)
{
    ASSERT_GT(Make(1 << 20, 16, 128, 0, VorHeap::kLocked), 0);
    const int initialFree = VorHeap::GetTotalFree(number_);
    std::vector<std::thread> threads;
    std::atomic<int> damaged{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t, &damaged] {
            std::uint32_t seed = 77u + static_cast<std::uint32_t>(t);
            std::vector<std::pair<unsigned char*, int>> mine;
            for (int i = 0; i < 3000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // A top nibble below 10 happens 10 times in 16, so a thread allocates about 5/8 of
                // the time while it holds fewer than 40 blocks.
                if (mine.size() < 40 && (seed >> 28) < 10) {
                    const int size = 1 + static_cast<int>((seed >> 8) % 300);
                    auto* p = static_cast<unsigned char*>(Alloc(size, (seed & 1) ? VorHeap::kFromTop : 0));
                    if (!p) continue;
                    std::memset(p, t + 1, static_cast<std::size_t>(size));
                    mine.emplace_back(p, size);
                } else if (!mine.empty()) {
                    auto [p, size] = mine[(seed >> 4) % mine.size()];
                    // Each thread fills its blocks with its own number plus 1. Any other byte
                    // means a block was shared or overwritten.
                    for (int k = 0; k < size; ++k) damaged += p[k] != t + 1;
                    VorHeap::Free(p);
                    // Live pointers are distinct, so the pair found is the one just freed.
                    mine.erase(std::find(mine.begin(), mine.end(), std::pair{p, size}));
                }
            }
            for (auto [p, size] : mine) VorHeap::Free(p);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_TRUE(VorHeap::Validate(number_));
    EXPECT_EQ(VorHeap::GetTotalFree(number_), initialFree);
}

TEST_F(VorHeapTest, SubHeapBlocksGoBackToTheirOwnHeap)
{
    ASSERT_GT(Make(1 << 16), 0);
    const int outerFree = VorHeap::GetTotalFree(number_);
    // An 8192-byte block of the outer heap hosts the inner heap. Its blocks go back to the inner
    // heap when freed, and deleting the inner heap lets the outer block be freed.
    void* inner = Alloc(8192);
    const int innerNumber = VorHeap::NextFreeNumber();
    ASSERT_GT(VorHeap::Create(innerNumber, "Inner", inner, 8192, 16, 128, 0, 0), 0);
    const int innerFree = VorHeap::GetTotalFree(innerNumber);
    void* p = VorHeap::Alloc(0, 100, 0, innerNumber);
    EXPECT_GE(Addr(p), Addr(inner));
    EXPECT_LT(Addr(p), Addr(inner) + 8192);
    VorHeap::Free(p);
    EXPECT_EQ(VorHeap::GetTotalFree(innerNumber), innerFree);
    EXPECT_EQ(VorHeap::GetBase(innerNumber), inner);
    EXPECT_TRUE(VorHeap::Delete(innerNumber));
    VorHeap::Free(inner);
    EXPECT_EQ(VorHeap::GetTotalFree(number_), outerFree);
}

// A small heap with an allocated block, a hole and the rest, corrupted one way
// per case.
TEST_F(VorHeapTest, ValidationReportsEachKindOfDamage)
{
    struct Case {
        const char* what;
        int code;   // 0: passes; -1: fails without changing the error word
        void (*damage)(Block* a, Block* hole, Block* c, Block* rest, Block* high, int number);
    };
    const Case cases[] = {
        {"sound heap", 0, [](Block*, Block*, Block*, Block*, Block*, int) {}},
        {"free-list neighbour is an allocated block", VorHeap::kErrorFreeNeighbour,
         [](Block* a, Block* hole, Block*, Block*, Block*, int) { FreeLinks(hole)[0] = a; }},
        {"high sentinel without its flag", VorHeap::kErrorSentinelFlag,
         [](Block*, Block*, Block*, Block*, Block* high, int) { high->flags &= ~VorHeap::kSentinel; }},
        {"end marker missing", VorHeap::kErrorEndMarker,
         [](Block*, Block*, Block*, Block*, Block*, int number) {
             // With kEndMarker, the 4 bytes after the 24 data bytes are checked. Other bytes there
             // fail validation; the same bytes as the marker pass.
             auto* p = static_cast<char*>(VorHeap::Alloc(0, 24, 0, number | VorHeap::kEndMarker));
             std::memcpy(p + 24, "bend", 4);
         }},
        {"end marker present", 0,
         [](Block*, Block*, Block*, Block*, Block*, int number) {
             auto* p = static_cast<char*>(VorHeap::Alloc(0, 24, 0, number | VorHeap::kEndMarker));
             std::memcpy(p + 24, "BEND", 4);
         }},
        {"unknown tag", VorHeap::kErrorUnknownTag,
         [](Block*, Block* hole, Block*, Block*, Block*, int) { hole->tag = 0x5858; }},
        {"broken physical link", VorHeap::kErrorBrokenLink,
         [](Block* a, Block*, Block* c, Block*, Block*, int) { c->previous = a; }},
        {"free ring that misses its sentinel", VorHeap::kErrorFreeRing,
         [](Block*, Block* hole, Block*, Block* rest, Block*, int) {
             // The hole's link 1 and the rest's link 0 now point at each other, so the ring no
             // longer passes through its sentinel.
             FreeLinks(hole)[1] = rest;
             FreeLinks(rest)[0] = hole;
         }},
        {"free tag without the free flag", -1,
         [](Block*, Block* hole, Block*, Block*, Block*, int) { hole->flags &= ~VorHeap::kFree; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(Make(4096), 0);
        void* a = Alloc(48);
        void* hole = Alloc(48);
        void* after = Alloc(48);
        VorHeap::Free(hole);
        // Damage is applied after the hole is freed, so the rest is still the last free block.
        c.damage(Header(a), Header(hole), Header(after), FreeBlocks().back(), High(), number_);
        const int before = VorHeap::LastValidationError();
        EXPECT_EQ(VorHeap::Validate(number_), c.code == 0);
        // A failure with a positive code sets the error word to that code; other cases leave it as
        // it was.
        EXPECT_EQ(VorHeap::LastValidationError(), c.code > 0 ? c.code : before);
        // The damage lies above "FIRST BLOCK", so Delete still works.
        VorHeap::Delete(number_);
        number_ = -1;
    }
}

std::string MapLine(const char* name, const void* user, long size, long actual, unsigned flags, unsigned crc,
                    const char* check)
{
    char line[128];
    // Names are padded or cut to 24 characters, the address is 8 hex digits, sizes are 11 wide,
    // and the flags and CRC are 4 hex digits each.
    std::snprintf(line, sizeof line, "%-24.24s %08lx %11lu %11lu %04x %04x %3s\n", name,
                  static_cast<unsigned long>(Addr(user)), static_cast<unsigned long>(size),
                  static_cast<unsigned long>(actual), flags, crc, check);
    return line;
}

const std::string kDashes = std::string(76, '-') + "\n";
const std::string kMapHead = "Name                      Address        Size      Actual Type  CRC Sentinel\n" + kDashes;

std::string CapturedMap(int number)
{
    testing::internal::CaptureStdout();
    VorHeap::DumpMap(number);
    // Flushing pushes everything DumpMap printed into the capture before it is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(VorHeapTest, MapOfAFreshHeapListsSentinelsFirstBlockAndSpace)
{
    ASSERT_GT(Make(4096, 16, 128, 0, VorHeap::kLocked), 0);
    const std::vector<Block*> b = Walk();
    ASSERT_EQ(b.size(), 4u);
    const unsigned n = static_cast<unsigned>(number_);
    const long freeSpan = b[2]->size;
    // The low sentinel's actual extent runs to the first block. The first block shows 1 byte in 24
    // bytes of extent, with a CRC of its data. Free space shows the same span for both sizes, and
    // the total lists that span in decimal and hex.
    const std::string expected =
        kMapHead +
        MapLine("No name", User(b[0]), VorHeap::kRecordSize, static_cast<long>(Addr(b[1]) - Addr(b[0])),
                n | 0x8000, 0, "ok") +
        MapLine("No name", User(b[1]), 1, 24, n, Crc16(User(b[1]), 1, 0xFBEA), "ok") +
        MapLine("   SPACE ", User(b[2]), freeSpan, freeSpan, 0x4000, 0, "ok") +
        MapLine("No name", User(b[3]), 0, 0, n | 0x8100, 0, "ok") +
        "\nTOTAL FREE MEMORY: " + std::to_string(freeSpan) + " ($" +
        [&] { char hex[16]; std::snprintf(hex, sizeof hex, "%08lx", freeSpan); return std::string(hex); }() + ")\n" +
        kDashes;
    EXPECT_EQ(CapturedMap(number_), expected);
}

TEST_F(VorHeapTest, MapShowsContentsChecksAndDamage)
{
    ASSERT_GT(Make(4096), 0);
    auto* text = static_cast<char*>(Alloc(5));
    std::memcpy(text, "hello", 5);
    void* hole = Alloc(40);
    Alloc(40);
    VorHeap::Free(hole);

    // Freeing the hole moved its header down to the end of the text's data.
    Block* freed = Header(text)->next;
    // An unknown tag marks this block's row BAD, while the text block above still checks ok.
    freed->tag = 0x5858;

    const std::string map = CapturedMap(number_);
    // The text block's extent runs from its header to the next header, covering its 8 bytes of
    // data plus the header.
    const long textExtent = static_cast<long>(Addr(freed) - Addr(Header(text)));
    EXPECT_NE(map.find(MapLine("No name", text, 5, textExtent, static_cast<unsigned>(number_),
                               Crc16("hello", 5, 0xFBEA), "ok")),
              std::string::npos) << map;
    EXPECT_NE(map.find(MapLine("No name", User(freed), freed->size, freed->size, freed->flags, 0, "BAD")),
              std::string::npos) << map;
}

} // namespace
