// The system allocator: becoming current and restoring the previous
// allocator, the choice between buffers and parent, the aligned path, the
// blocks of the global new, pushed flags, buffer management, the map printed
// when the parent fails, and its heap checks.
#include "cmn/core/SystemAllocator.h"

#include "cmn/core/FixedPageBuffer.h"

#include "FreshArena.h"
#include "SizeClassTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Objects that allocate while a test's allocator is current must be gone
// before it is: declare the allocator first.
class SystemAllocator : public FreshArena {
protected:
    // An allocator with one buffer of the given pages and size classes.
    static std::unique_ptr<SYSTEM::SystemAllocator> Make(const int* classes, int count, int pages = 16,
                                                         int pageSize = 8192)
    {
        // Constructing the allocator makes it current, as the first test checks, so MemAlloc and
        // the global new in the calling test reach it until it is destroyed.
        auto allocator = std::make_unique<SYSTEM::SystemAllocator>();
        // The buffer spans pages * pageSize bytes, 16 * 8192 = 131072 by default, and the first
        // buffer added is expected at index 0.
        const int index = allocator->AddBuffer({pages * pageSize, pageSize, "FPA Heap1", 0});
        EXPECT_EQ(index, 0);
        allocator->GetBuffer(0)->SetSizeClasses(classes, count);
        return allocator;
    }
    template <std::size_t N>
    static std::unique_ptr<SYSTEM::SystemAllocator> Make(const int (&classes)[N])
    {
        // The array's length gives the class count, so the table's own size cannot drift from the
        // count passed on.
        return Make(classes, static_cast<int>(N));
    }
};

TEST_F(SystemAllocator, IsCurrentWhileItLivesAndRestoresThePreviousAllocator)
{
    VorMemory* memory = VorMemory::Instance();
    auto* previous = new VorAllocator("Before", 1 << 16, 0, 16, 128);
    // A heap number of its own lets the check below tell the parent's blocks from those of other
    // heaps.
    ASSERT_GE(previous->HeapNumber(), 2);
    // This must come before the SystemAllocator is built, since the new allocator takes the
    // current one as its parent.
    memory->SetCurrentAllocator(previous);
    {
        auto* allocator = new SYSTEM::SystemAllocator;
        EXPECT_EQ(memory->GetCurrentAllocator(), allocator);
        EXPECT_EQ(allocator->Parent(), previous);
        EXPECT_TRUE(allocator->IsEnabled());
        EXPECT_FALSE(allocator->IsRawAllocation());
        EXPECT_EQ(allocator->BufferCount(), 0);
        // Without buffers every request reaches the parent.
        void* block = MemAlloc(100, 0);
        // The bits under kHeapMask give the heap that served the block, which must be the
        // parent's.
        EXPECT_EQ(VorHeap::GetBlockFlags(block) & VorHeap::kHeapMask, previous->HeapNumber());
        MemFree(block);
        // The block was freed first because objects allocated while an allocator is current must
        // go before it does; deleting it makes the previous allocator current again.
        delete allocator;
    }
    EXPECT_EQ(memory->GetCurrentAllocator(), previous);
    // The default allocator is made current before the parent is deleted, so no deleted allocator
    // stays current.
    memory->SetCurrentAllocator(memory->GetDefaultAllocator());
    delete previous;
}

TEST_F(SystemAllocator, SmallRequestsTakeABufferClassAndTheRestGoToTheParent)
{
    // Each request should take the smallest class at least as large: 1 byte gets 4, 5 gets 8, 99
    // gets 100 and 4096 gets 4096, while 4097 and 20000 find no class and the parent returns a
    // block of exactly the requested size.
    const std::vector<int> all = AllClasses();
    auto allocator = Make(all.data(), static_cast<int>(all.size()));
    SYSTEM::FixedPageBuffer* buffer = allocator->GetBuffer(0);
    // Heap 0's free total, taken now, shows at the end that every block the parent served was
    // returned.
    const int heapFree = VorHeap::GetTotalFree(0);
    struct Case { int size; int blockSize; };   // 0: the parent serves it
    const Case cases[] = {{1, 4}, {5, 8}, {99, 100}, {4096, 4096}, {4097, 0}, {20000, 0}};
    for (const Case& c : cases) {
        // MemAllocNamed and Alloc must choose alike, so each size is tried through both.
        void* viaEntryPoint = MemAllocNamed(c.size, "test", 0);
        void* direct = allocator->Alloc("test", c.size, 0);
        for (void* block : {viaEntryPoint, direct}) {
            ASSERT_NE(block, nullptr) << c.size;
            EXPECT_EQ(buffer->Contains(block), c.blockSize != 0) << c.size;
            if (c.blockSize != 0) {
                EXPECT_EQ(buffer->BlockSizeOf(block), c.blockSize) << c.size;
            } else {
                EXPECT_EQ(VorHeap::GetBlockSize(block), c.size);
            }
        }
        MemFree(viaEntryPoint);
        // MemFree and Free each return a block to whichever owner served it, buffer or parent.
        allocator->Free(direct);
    }
    // Freeing null is expected to change nothing, and a zero-byte request yields null rather than
    // a block.
    allocator->Free(nullptr);
    EXPECT_EQ(allocator->Alloc("none", 0, 0), nullptr);
    EXPECT_EQ(buffer->PagesInUse(), 0);
    EXPECT_EQ(VorHeap::GetTotalFree(0), heapFree);

    // Disabled, it leaves its buffers alone.
    allocator->SetEnabled(false);
    // While disabled, even an 8-byte request that a class fits goes to the parent and gets exactly
    // 8 bytes.
    void* block = MemAlloc(8, 0);
    EXPECT_FALSE(buffer->Contains(block));
    EXPECT_EQ(VorHeap::GetBlockSize(block), 8);
    MemFree(block);
    // It is enabled again before the fixture's allocator is destroyed.
    allocator->SetEnabled(true);
}

TEST_F(SystemAllocator, AFullClassFallsToTheNextBufferThenToTheParent)
{
    auto allocator = std::make_unique<SYSTEM::SystemAllocator>();
    // Each buffer is one 1024-byte page.
    ASSERT_EQ(allocator->AddBuffer({1024, 1024, "first", 0}), 0);
    ASSERT_EQ(allocator->AddBuffer({1024, 1024, "second", 0}), 1);
    testing::internal::CaptureStdout();
    // With two buffers in place, a third is refused with -1 and a printed message naming it.
    EXPECT_EQ(allocator->AddBuffer({1024, 1024, "third", 0}), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("no room for buffer \"third\""), std::string::npos) << printed;
    SYSTEM::FixedPageBuffer* first = allocator->GetBuffer(0);
    SYSTEM::FixedPageBuffer* second = allocator->GetBuffer(1);
    EXPECT_EQ(allocator->GetBuffer(2), nullptr);
    // Indices past the last slot, and negative ones, give null instead of a buffer.
    EXPECT_EQ(allocator->GetBuffer(-1), nullptr);
    const int small[] = {256};
    const int wide[] = {256, 1024};
    first->SetSizeClasses(small, 1);
    second->SetSizeClasses(wide, 2);
    const int heapFree = VorHeap::GetTotalFree(0);

    // Four blocks fill each one-page buffer; then the parent takes over. A
    // request only the second buffer's classes hold skips the first.
    void* blocks[9];
    // A 1024-byte page holds 1024 / 256 = 4 blocks, so blocks 0 to 3 fill the first buffer, 4 to 7
    // the second, and block 8 goes to the parent.
    for (void*& block : blocks) block = MemAlloc(256, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(first->Contains(blocks[i])) << i;
    for (int i = 4; i < 8; ++i) EXPECT_TRUE(second->Contains(blocks[i])) << i;
    EXPECT_FALSE(first->Contains(blocks[8]) || second->Contains(blocks[8]));
    EXPECT_EQ(VorHeap::GetBlockSize(blocks[8]), 256);
    // 1000 bytes round to the 1024 class, which only the second buffer has, but its one page
    // already holds 256-byte blocks.
    void* large = MemAlloc(1000, 0);   // the second buffer's only page holds the 256-byte class
    EXPECT_FALSE(second->Contains(large));

    // Each block goes back to its owner.
    for (void* block : blocks) MemFree(block);
    MemFree(large);
    EXPECT_EQ(first->PagesInUse(), 0);
    EXPECT_EQ(second->PagesInUse(), 0);
    // Heap 0 ends at its starting free total only if blocks 8 and large both returned to the
    // parent.
    EXPECT_EQ(VorHeap::GetTotalFree(0), heapFree);

    allocator->RemoveBuffer(0);
    EXPECT_EQ(allocator->GetBuffer(0), nullptr);
    // The removed slot reads as null, yet BufferCount still counts it, so the count covers slots,
    // not live buffers.
    EXPECT_EQ(allocator->BufferCount(), 2);
    // With the first buffer gone, 200 bytes fit the second buffer's 256 class.
    void* block = MemAlloc(200, 0);
    EXPECT_TRUE(second->Contains(block));
    MemFree(block);
}

TEST_F(SystemAllocator, AlignedRequestsUseOnlyClassesThatAreMultiplesOfTheAlignment)
{
    auto allocator = Make(kFrontEndClasses);
    SYSTEM::FixedPageBuffer* buffer = allocator->GetBuffer(0);
    struct Case {
        const char* what;
        int size, alignment, offset, flags;
        bool viaAlloc;   // Alloc with the flags, else AllocAligned
        int blockSize;   // 0: the parent serves it
    };
    // With kAltAlign a block is aligned to 128: 100 bytes take the 128 class, 300 would take class
    // 400, which is no multiple of 128 and so goes to the parent, and 3000 takes 4096; a nonzero
    // offset, an alignment of 2048 or a size past every class sends the request to the parent.
    const Case cases[] = {
        {"alternate alignment, 100 bytes", 100, 128, 0, VorHeap::kAltAlign, true, 128},
        {"alternate alignment, class 400", 300, 128, 0, VorHeap::kAltAlign, true, 0},
        {"alternate alignment, class 4096", 3000, 128, 0, VorHeap::kAltAlign, true, 4096},
        {"24 bytes at 16", 24, 16, 0, 0, false, 32},
        {"24 bytes at 64", 24, 64, 0, 0, false, 64},
        {"20 bytes at 8", 20, 8, 0, 0, false, 32},
        {"no alignment", 24, 0, 0, 0, false, 32},
        {"with an offset", 24, 64, 8, 0, false, 0},
        {"beyond the page alignment", 100, 2048, 0, 0, false, 0},
        {"larger than every class", 5000, 16, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        void* block = c.viaAlloc ? allocator->Alloc("aligned", c.size, c.flags)
                                 : allocator->AllocAligned("aligned", c.size, c.alignment, c.offset, c.flags);
        ASSERT_NE(block, nullptr) << c.what;
        if (c.alignment != 0) {
            // The offset moves the aligned point: the address plus the offset must be a multiple
            // of the alignment, e.g. with offset 8 and alignment 64 the block sits 8 bytes below a
            // 64-byte boundary.
            EXPECT_EQ((Addr(block) + c.offset) % c.alignment, 0u) << c.what;
        }
        EXPECT_EQ(buffer->Contains(block), c.blockSize != 0) << c.what;
        if (c.blockSize != 0) {
            EXPECT_EQ(buffer->BlockSizeOf(block), c.blockSize) << c.what;
        } else {
            // A parent block carries exactly the request's flags, kAltAlign in the alternate case
            // and 0 otherwise.
            EXPECT_EQ(VorHeap::GetBlockFlags(block), c.flags) << c.what;
        }
        allocator->Free(block);
    }
    EXPECT_EQ(buffer->PagesInUse(), 0);

    // The match table has a 16-byte step: a 24-byte request at 16 takes 32.
    buffer->SetSizeClasses(kMatchClasses, static_cast<int>(std::size(kMatchClasses)));
    void* block = allocator->AllocAligned("aligned", 24, 16, 0, 0);
    EXPECT_EQ(buffer->BlockSizeOf(block), 32);
    allocator->Free(block);
}

TEST_F(SystemAllocator, TheGlobalNewGetsBlocksAlignedForAnyFundamentalType)
{
    auto allocator = Make(kFrontEndClasses);
    SYSTEM::FixedPageBuffer* buffer = allocator->GetBuffer(0);
    struct Case { int size; int blockSize; };
    // Through the global new, each size takes a class that is a multiple of 16: 1 and 5 take 16,
    // 17 takes 32, 100 takes 112, 1100 takes 1360 and 4000 takes 4096.
    const Case cases[] = {{1, 16}, {5, 16}, {16, 16}, {17, 32}, {24, 32}, {100, 112}, {1100, 1360}, {4000, 4096}};
    for (const Case& c : cases) {
        auto* block = new char[static_cast<std::size_t>(c.size)];
        EXPECT_EQ(Addr(block) % 16, 0u) << c.size;
        ASSERT_TRUE(buffer->Contains(block)) << c.size;
        EXPECT_EQ(buffer->BlockSizeOf(block), c.blockSize) << c.size;
        delete[] block;
    }
    // A caller that asks for a size explicitly still gets the classes' own choice.
    void* explicitBlock = MemAlloc(5, 0);
    // MemAlloc has no such rule, so 5 bytes take the 8 class, unlike the 16 that new gave them.
    EXPECT_EQ(buffer->BlockSizeOf(explicitBlock), 8);
    MemFree(explicitBlock);
    // Three 8-byte integers ask new for 24 bytes, which round up to the 32 class.
    auto* object = new std::int64_t[3];
    EXPECT_EQ(buffer->BlockSizeOf(object), 32);
    delete[] object;
    EXPECT_EQ(buffer->PagesInUse(), 0);

    // Without a class that is a multiple of 16, new goes to the parent.
    const int narrow[] = {4, 8, 12};
    // None of 4, 8 and 12 is a multiple of 16, so the global new must go to the parent, which
    // still aligns to 16 and keeps the 4-byte size.
    buffer->SetSizeClasses(narrow, 3);
    auto* small = new char[4];
    EXPECT_FALSE(buffer->Contains(small));
    EXPECT_EQ(Addr(small) % 16, 0u);
    EXPECT_EQ(VorHeap::GetBlockSize(small), 4);
    delete[] small;
}

TEST_F(SystemAllocator, StandardContainersLiveInItsBuffers)
{
    auto allocator = Make(kMatchClasses);
    SYSTEM::FixedPageBuffer* buffer = allocator->GetBuffer(0);
    {
        std::map<int, std::string> names;
        std::vector<std::unique_ptr<long double>> values;
        for (int i = 0; i < 300; ++i) {
            // Map nodes, the strings' text and the long doubles below all come from the global
            // new, so they land in the buffer.
            names[i * 7] = "player number " + std::to_string(i);
            values.push_back(std::make_unique<long double>(i * 0.5L));
        }
        EXPECT_TRUE(buffer->Contains(&*names.begin()));
        EXPECT_TRUE(buffer->Contains(values[0].get()));
        EXPECT_GT(buffer->PagesInUse(), 1);
        long double sum = 0;
        for (const auto& v : values) sum += *v;
        // The values are 0.5 * i for i from 0 to 299, so the sum is 0.5 * 299 * 300 / 2 = 22425.
        EXPECT_EQ(sum, 0.5L * 299 * 300 / 2);
        EXPECT_EQ(names[7 * 123], "player number 123");
    }
    // Leaving the scope frees every node and value, so no page stays in use.
    EXPECT_EQ(buffer->PagesInUse(), 0);
}

TEST_F(SystemAllocator, PushedFlagsApplyToRequestsThatReachTheParent)
{
    const int classes[] = {64};
    auto allocator = Make(classes);
    SYSTEM::FixedPageBuffer* buffer = allocator->GetBuffer(0);
    struct Case {
        const char* what;
        int pushed[2];
        int depth;
        int requestFlags;
        int blockFlags;
    };
    // A pushed entry replaces the request's from-top bit on parent requests, the most recently
    // pushed entry counting, while every other request flag, such as kAltAlign, is kept.
    const Case cases[] = {
        {"nothing pushed", {}, 0, VorHeap::kFromTop, VorHeap::kFromTop},
        {"from top pushed", {VorHeap::kFromTop}, 1, 0, VorHeap::kFromTop},
        {"the request's from-top is dropped", {0}, 1, VorHeap::kFromTop, 0},
        {"the top entry counts", {VorHeap::kFromTop, 0}, 2, 0, 0},
        {"other request flags stay", {VorHeap::kFromTop}, 1, VorHeap::kAltAlign, VorHeap::kFromTop | VorHeap::kAltAlign},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.depth; ++i) allocator->PushFlags(c.pushed[i]);
        void* large = MemAlloc(5000, c.requestFlags);
        // The 64-byte request stays in the buffer's only class whatever flags are pushed.
        void* small = MemAlloc(64, c.requestFlags & VorHeap::kFromTop);
        EXPECT_EQ(VorHeap::GetBlockFlags(large), c.blockFlags) << c.what;
        if (c.requestFlags & VorHeap::kAltAlign) {
            EXPECT_EQ(Addr(large) % 128, 0u) << c.what;
        }
        EXPECT_TRUE(buffer->Contains(small)) << c.what;
        MemFree(large);
        MemFree(small);
        // Pops match the pushes, so each case starts with an empty stack.
        for (int i = 0; i < c.depth; ++i) allocator->PopFlags();
    }

    // Pushes beyond the stack's room are reported and not applied; their pops
    // still balance.
    for (int i = 0; i < SYSTEM::SystemAllocator::kFlagStackSize; ++i) allocator->PushFlags(0);
    testing::internal::CaptureStdout();
    // The stack is full here, so this push is printed as refused and kFromTop is not applied to
    // the next parent request.
    allocator->PushFlags(VorHeap::kFromTop);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("flag stack full"), std::string::npos) << printed;
    void* block = MemAlloc(5000, 0);
    EXPECT_EQ(VorHeap::GetBlockFlags(block), 0);
    MemFree(block);
    // One pop more than the stack holds balances the refused push; the request's own kFromTop then
    // reaches the block unchanged.
    for (int i = 0; i <= SYSTEM::SystemAllocator::kFlagStackSize; ++i) allocator->PopFlags();
    block = MemAlloc(5000, VorHeap::kFromTop);
    EXPECT_EQ(VorHeap::GetBlockFlags(block), VorHeap::kFromTop);
    MemFree(block);
}

TEST_F(SystemAllocator, PrintsHeapZerosMapWhenTheParentFails)
{
    auto allocator = Make(kFrontEndClasses);
    struct Case { const char* what; bool aligned; };
    for (const Case& c : {Case{"plain", false}, Case{"aligned", true}}) {
        testing::internal::CaptureStdout();
        // 64 << 20 is 64 MiB, a request the parent fails on both paths, which must return null and
        // print the map headed by the free-memory total.
        void* block = c.aligned ? allocator->AllocAligned("huge", 64 << 20, 64, 0, 0)
                                : allocator->Alloc("huge", 64 << 20, 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(block, nullptr) << c.what;
        EXPECT_NE(printed.find("TOTAL FREE MEMORY"), std::string::npos) << c.what << "\n" << printed;
    }
}

TEST_F(SystemAllocator, ValidatesEveryHeapAndTellsWhenHeapZeroIsFragmented)
{
    auto* sub = new VorAllocator("Checked", 1 << 16, 0, 16, 128);
    ASSERT_GE(sub->HeapNumber(), 2);
    {
        auto allocator = std::make_unique<SYSTEM::SystemAllocator>();
        // With nothing changed, every heap, the sub-allocator's included, validates and heap 0 is
        // not fragmented.
        EXPECT_TRUE(allocator->ValidateHeaps());
        EXPECT_FALSE(allocator->IsFragmented());
        void* a = MemAlloc(5000, 0);
        void* b = MemAlloc(5000, 0);
        EXPECT_FALSE(allocator->IsFragmented());
        MemFree(a);
        // Freeing one of two parent blocks while the other is held makes heap 0 report
        // fragmentation; once both are freed it no longer does.
        EXPECT_TRUE(allocator->IsFragmented());
        MemFree(b);
        EXPECT_FALSE(allocator->IsFragmented());

        // The header 48 bytes below the end of the sub-allocator's 65536-byte heap is expected to
        // be its sentinel.
        auto* high = reinterpret_cast<VorHeap::BlockHeader*>(Addr(VorHeap::GetBase(sub->HeapNumber())) + (1 << 16) - 48);
        ASSERT_EQ(high->tag, VorHeap::kTagSentinel);
        high->flags &= ~VorHeap::kSentinel;
        EXPECT_FALSE(allocator->ValidateHeaps());
        EXPECT_EQ(VorHeap::LastValidationError(), VorHeap::kErrorSentinelFlag);
        // The flag is restored so the heap validates again before the sub-allocator is deleted.
        high->flags |= VorHeap::kSentinel;
        EXPECT_TRUE(allocator->ValidateHeaps());
    }
    delete sub;
}

} // namespace
