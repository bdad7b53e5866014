// The fixed-page buffer: the class each request takes, pages moving between
// the free, bucket and full lists and changing class, the smallest class,
// exhaustion, the size-class list, its statistics and sharing between threads.
#include "cmn/core/FixedPageBuffer.h"

#include "FreshArena.h"
#include "SizeClassTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The total size is pages times the page size, so Config(16, 8192) asks for exactly 16 pages.
SYSTEM::FixedPageBufferConfig Config(int pages, int pageSize, const char* name = "Test FPA", int userValue = 0)
{
    return {pages * pageSize, pageSize, name, userValue};
}

class FixedPageBuffer : public FreshArena {
protected:
    void SetUp() override
    {
        FreshArena::SetUp();
        // Taken after the arena starts, so TearDown compares only what the buffers in the test
        // took from VorHeap.
        heapFreeBefore_ = VorHeap::GetTotalFree(0);
    }
    // Whatever a buffer took from its parent is back once it is gone.
    void TearDown() override
    {
        EXPECT_EQ(VorHeap::GetTotalFree(0), heapFreeBefore_);
        FreshArena::TearDown();
    }

    int heapFreeBefore_ = 0;
};

TEST_F(FixedPageBuffer, EachRequestTakesTheSmallestClassThatHoldsIt)
{
    struct Case { int request, blockSize; };   // block size 0: no class holds it
    // With every multiple of 4 as a class, a request rounds up to the next multiple of 4, so 101
    // becomes 104. 4097 is past the largest class and gets no block.
    const Case everyFour[] = {{1, 4}, {4, 4}, {5, 8}, {100, 100}, {101, 104}, {4095, 4096}, {4096, 4096}, {4097, 0}};
    // Front-end classes are sparse: 21 rounds to 32, 129 to 208 and 2049 to 2720. Zero and
    // negative requests get no block.
    const Case frontEnd[] = {{1, 4},       {13, 16},   {21, 32},     {100, 112},   {129, 208},
                             {2049, 2720}, {2721, 4096}, {4096, 4096}, {4097, 0}, {0, 0}, {-5, 0}};
    const std::vector<int> all = AllClasses();
    const struct Table {
        const char* name;
        const int* sizes;
        int count;
        const Case* cases;
        int caseCount;
    } tables[] = {
        {"every multiple of 4", all.data(), static_cast<int>(all.size()), everyFour, static_cast<int>(std::size(everyFour))},
        {"front end", kFrontEndClasses, static_cast<int>(std::size(kFrontEndClasses)), frontEnd,
         static_cast<int>(std::size(frontEnd))},
    };
    // One buffer serves both tables, because SetSizeClasses replaces the whole class list.
    SYSTEM::FixedPageBuffer buffer(Config(16, 8192), DefaultAllocator());
    for (const Table& t : tables) {
        buffer.SetSizeClasses(t.sizes, t.count);
        EXPECT_EQ(buffer.LargestClass(), 4096) << t.name;
        for (int i = 0; i < t.caseCount; ++i) {
            const Case& c = t.cases[i];
            // SmallestClassAtLeast is checked only for positive requests; 0 and -5 go only through
            // Alloc, which must refuse them.
            if (c.request > 0) {
                EXPECT_EQ(buffer.SmallestClassAtLeast(c.request), c.blockSize) << t.name << ": " << c.request;
            }
            void* block = buffer.Alloc(c.request);
            if (c.blockSize == 0) {
                EXPECT_EQ(block, nullptr) << t.name << ": " << c.request;
                continue;
            }
            ASSERT_NE(block, nullptr) << t.name << ": " << c.request;
            EXPECT_TRUE(buffer.Contains(block));
            EXPECT_EQ(buffer.BlockSizeOf(block), c.blockSize) << t.name << ": " << c.request;
            // The first block of a freshly formatted page is the page itself.
            EXPECT_EQ(Addr(block) % 1024, 0u) << t.name << ": " << c.request;
            // Every byte of the class size is written, not just the requested bytes.
            std::memset(block, 0x5A, static_cast<std::size_t>(c.blockSize));
            // Freeing at once empties the page again, so every case starts on a freshly formatted
            // page and PagesInUse ends at 0.
            buffer.Free(block);
        }
    }
    EXPECT_EQ(buffer.PagesInUse(), 0);
}

TEST_F(FixedPageBuffer, PagesMoveBetweenTheFreeBucketAndFullLists)
{
    // The config gives three 1024-byte pages, so a 256-byte class gets four blocks per page.
    SYSTEM::FixedPageBuffer buffer(Config(3, 1024), DefaultAllocator());
    const int classes[] = {64, 256};
    buffer.SetSizeClasses(classes, 2);
    EXPECT_EQ(buffer.FreePageCount(), 3);

    void* first[4];
    // The four blocks of one page come out in address order, 256 bytes apart.
    for (void*& block : first) block = buffer.Alloc(256);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Addr(first[i]), Addr(first[0]) + 256u * i);
    // A page with no free block sits on the full list, not in its class bucket.
    EXPECT_EQ(buffer.FullPageCount(), 1);
    EXPECT_EQ(buffer.BucketPageCount(256), 0);
    // A 200-byte request rounds to 256, and since the only 256 page is full, a free page is
    // formatted.
    void* second = buffer.Alloc(200);   // a fresh page of the 256-byte class
    EXPECT_EQ(buffer.BlockSizeOf(second), 256);
    EXPECT_EQ(buffer.BucketPageCount(256), 1);
    EXPECT_EQ(buffer.PagesInUse(), 2);
    EXPECT_EQ(buffer.FreePageCount(), 1);

    // A block freed from the full page puts that page in front of its bucket,
    // and its most recently freed block is handed out first.
    buffer.Free(first[2]);
    EXPECT_EQ(buffer.FullPageCount(), 0);
    EXPECT_EQ(buffer.BucketPageCount(256), 2);
    EXPECT_EQ(buffer.Alloc(256), first[2]);

    // first[2] was handed out again above, so each of the four is freed once. Emptying the first
    // page releases it, and the release count becomes 1.
    for (void* block : first) buffer.Free(block);
    EXPECT_EQ(buffer.PagesInUse(), 1);
    EXPECT_EQ(buffer.ReleaseCount(), 1);
    buffer.Free(second);
    EXPECT_EQ(buffer.PagesInUse(), 0);
    // The peak keeps the highest count of pages in use, 2, after all are freed.
    EXPECT_EQ(buffer.PeakPagesInUse(), 2);
    EXPECT_EQ(buffer.ReleaseCount(), 2);
    EXPECT_EQ(buffer.FreePageCount(), 3);
    EXPECT_EQ(buffer.BucketPageCount(256), 0);

    // The page released last is reused first, now for another class.
    void* small = buffer.Alloc(64);
    // The most recently released page, second's, is the first one taken back.
    EXPECT_EQ(small, second);
    EXPECT_EQ(buffer.BlockSizeOf(small), 64);
    // The only page in use holds 64-byte blocks, so the smallest block size above 0 is 64.
    EXPECT_EQ(buffer.SmallestPageBlockAbove(0), 64);
    buffer.Free(small);
}

TEST_F(FixedPageBuffer, AClassIsFullWhenItsPagesAreAndNoFreePageIsLeft)
{
    SYSTEM::FixedPageBuffer buffer(Config(2, 1024), DefaultAllocator());
    const int classes[] = {64, 512};
    buffer.SetSizeClasses(classes, 2);
    void* small = buffer.Alloc(64);
    // The 512-byte class fits two blocks per page, and 300 also rounds to 512. These two blocks
    // fill the second page, which leaves no free page.
    void* large[2] = {buffer.Alloc(512), buffer.Alloc(300)};
    EXPECT_EQ(buffer.FreePageCount(), 0);
    // No free page is left and the 512 page is full, so the request fails.
    EXPECT_EQ(buffer.Alloc(512), nullptr);
    // The other class still has room on its own page.
    void* small2 = buffer.Alloc(10);
    // The 64-byte page still has free blocks, so a 10-byte request succeeds.
    ASSERT_NE(small2, nullptr);
    // The second 64-byte block follows the first in its page.
    EXPECT_EQ(Addr(small2), Addr(small) + 64);
    buffer.Free(large[0]);
    // Freeing one 512 block makes room for exactly one more, at the same address.
    EXPECT_EQ(buffer.Alloc(512), large[0]);
    for (void* block : {small, small2, large[0], large[1]}) buffer.Free(block);
    EXPECT_EQ(buffer.FreePageCount(), 2);
}

TEST_F(FixedPageBuffer, TheSmallestClassLinksThroughFourBytes)
{
    // One 1024-byte page and a single 4-byte class give 256 blocks.
    SYSTEM::FixedPageBuffer buffer(Config(1, 1024), DefaultAllocator());
    const int classes[] = {4};
    buffer.SetSizeClasses(classes, 1);
    for (int round = 0; round < 2; ++round) {
        std::uint32_t* blocks[256];
        for (int i = 0; i < 256; ++i) {
            // A 3-byte request rounds up to 4. Each block is then fully overwritten, and each
            // value must still read back intact.
            blocks[i] = static_cast<std::uint32_t*>(buffer.Alloc(3));
            ASSERT_NE(blocks[i], nullptr) << i;
            *blocks[i] = 0xA5000000u + static_cast<std::uint32_t>(i);
        }
        // The 257th request fails because the only page is full.
        EXPECT_EQ(buffer.Alloc(1), nullptr);
        EXPECT_EQ(buffer.FullPageCount(), 1);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(*blocks[i], 0xA5000000u + static_cast<std::uint32_t>(i));
        // Freeing in reverse empties the page. The second round checks that a released page
        // formats correctly again.
        for (int i = 255; i >= 0; --i) buffer.Free(blocks[i]);
        EXPECT_EQ(buffer.PagesInUse(), 0);
        EXPECT_EQ(buffer.FreePageCount(), 1);
    }
    // Each round ends by releasing the page once, giving a total of 2.
    EXPECT_EQ(buffer.ReleaseCount(), 2);
}

TEST_F(FixedPageBuffer, AOneBlockPageGoesStraightBackToTheFreePages)
{
    SYSTEM::FixedPageBuffer buffer(Config(2, 1024), DefaultAllocator());
    // Only one block of either class fits in a 1024-byte page.
    const int classes[] = {768, 1024};
    buffer.SetSizeClasses(classes, 2);
    void* whole = buffer.Alloc(1000);
    void* other = buffer.Alloc(800);
    EXPECT_EQ(buffer.FullPageCount(), 2);
    // A page whose single block is taken goes directly to the full list and never sits in a
    // bucket.
    EXPECT_EQ(buffer.BucketPageCount(1024), 0);
    // Both pages are full and none is free, so even the smaller class is refused.
    EXPECT_EQ(buffer.Alloc(700), nullptr);
    buffer.Free(whole);
    EXPECT_EQ(buffer.FullPageCount(), 1);
    // Freeing the only block of a page returns it to the free pages, not to the 1024 bucket.
    EXPECT_EQ(buffer.BucketPageCount(1024), 0);
    EXPECT_EQ(buffer.FreePageCount(), 1);
    EXPECT_EQ(buffer.PagesInUse(), 1);
    void* third = buffer.Alloc(700);
    // The freed page is reformatted for the 768-byte class, at the same address.
    EXPECT_EQ(third, whole);
    EXPECT_EQ(buffer.BlockSizeOf(third), 768);
    buffer.Free(third);
    buffer.Free(other);
    EXPECT_EQ(buffer.PagesInUse(), 0);
}

TEST_F(FixedPageBuffer, SizeClassesAreKeptLargestFirstAndUnusableOnesDropped)
{
    SYSTEM::FixedPageBuffer buffer(Config(2, 1024), DefaultAllocator());
    // Until classes are set, the largest class is 0 and every Alloc fails.
    EXPECT_EQ(buffer.LargestClass(), 0);
    EXPECT_EQ(buffer.Alloc(4), nullptr);

    // Each entry rejected here is reported on stdout: 2, 6, 2048 (larger than the 1024-byte page),
    // 0 and -4. The classes kept are 16, 64, 512 and 1024.
    const int mixed[] = {16, 512, 2, 6, 64, 2048, 0, -4, 1024};
    testing::internal::CaptureStdout();
    buffer.SetSizeClasses(mixed, static_cast<int>(std::size(mixed)));
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const char* dropped : {"size class 2 dropped", "size class 6 dropped", "size class 2048 dropped",
                                "size class 0 dropped", "size class -4 dropped"})
        EXPECT_NE(printed.find(dropped), std::string::npos) << dropped << "\n" << printed;
    EXPECT_EQ(buffer.ClassCount(), 4);
    EXPECT_EQ(buffer.LargestClass(), 1024);
    // The kept classes are looked up in size order: 17 maps to 64 and 513 maps to 1024, while 1025
    // has no class.
    for (auto [n, size] : {std::pair{1, 16}, {17, 64}, {65, 512}, {513, 1024}, {1025, 0}})
        EXPECT_EQ(buffer.SmallestClassAtLeast(n), size) << n;

    const int replacement[] = {32};
    // A new list replaces the old one entirely, so 33 no longer fits any class.
    buffer.SetSizeClasses(replacement, 1);
    EXPECT_EQ(buffer.LargestClass(), 32);
    EXPECT_EQ(buffer.SmallestClassAtLeast(1), 32);
    EXPECT_EQ(buffer.SmallestClassAtLeast(33), 0);
    // A null list with count 0 clears the classes, and Alloc fails again.
    buffer.SetSizeClasses(nullptr, 0);
    EXPECT_EQ(buffer.LargestClass(), 0);
    EXPECT_EQ(buffer.Alloc(4), nullptr);
}

TEST_F(FixedPageBuffer, SmallestPageBlockAboveLooksAtPagesInUse)
{
    SYSTEM::FixedPageBuffer buffer(Config(4, 1024), DefaultAllocator());
    const int classes[] = {16, 64, 256};
    buffer.SetSizeClasses(classes, 3);
    // With no page in use the answer is 0, even though classes exist.
    EXPECT_EQ(buffer.SmallestPageBlockAbove(0), 0);
    void* a = buffer.Alloc(64);
    void* b = buffer.Alloc(256);
    // Only the classes that have pages in use count. The 16-byte class has none, so 0 maps to 64,
    // 64 maps to 256, and 256 maps to 0.
    for (auto [n, size] : {std::pair{0, 64}, {63, 64}, {64, 256}, {255, 256}, {256, 0}})
        EXPECT_EQ(buffer.SmallestPageBlockAbove(n), size) << n;
    buffer.Free(a);
    // Once a's block is freed its page is released, which leaves only the 256-byte page.
    EXPECT_EQ(buffer.SmallestPageBlockAbove(0), 256);
    buffer.Free(b);
}

TEST_F(FixedPageBuffer, ItsMemoryAndItselfComeFromTheParent)
{
    // 5 * 2048 + 100 bytes hold five whole pages; the extra 100 bytes are not used. The user value
    // 77 is stored and read back.
    const SYSTEM::FixedPageBufferConfig config = {5 * 2048 + 100, 2048, "FPA Heap1", 77};
    // Create allocates the buffer object itself from the parent heap, sized exactly to the class.
    // Destroy below must pair with it for TearDown's heap check to pass.
    SYSTEM::FixedPageBuffer* buffer = SYSTEM::FixedPageBuffer::Create(config, DefaultAllocator());
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(VorHeap::Contains(buffer));
    EXPECT_EQ(VorHeap::GetBlockSize(buffer), static_cast<int>(sizeof(SYSTEM::FixedPageBuffer)));
    EXPECT_STREQ(buffer->Name(), "FPA Heap1");
    EXPECT_EQ(buffer->UserValue(), 77);
    EXPECT_EQ(buffer->PageCount(), 5);
    // Pages of 2048 bytes are still aligned only to 1024.
    EXPECT_EQ(buffer->PageAlignment(), 1024);
    const int classes[] = {2048};
    buffer->SetSizeClasses(classes, 1);
    void* pages[5];
    // One block per page, so five allocations take all five pages.
    for (void*& page : pages) page = buffer->Alloc(2048);
    EXPECT_EQ(buffer->Alloc(2048), nullptr);
    // Only whole pages are taken, and the range starts on a 1024-byte boundary.
    EXPECT_EQ(Addr(pages[0]) % 1024, 0u);
    // The range covers exactly the five pages: its last byte is inside, while the next byte and
    // the byte before the start are outside.
    EXPECT_TRUE(buffer->Contains(static_cast<char*>(pages[0]) + 5 * 2048 - 1));
    EXPECT_FALSE(buffer->Contains(static_cast<char*>(pages[0]) + 5 * 2048));
    EXPECT_FALSE(buffer->Contains(static_cast<char*>(pages[0]) - 1));
    EXPECT_FALSE(buffer->Contains(nullptr));
    for (void* page : pages) buffer->Free(page);
    SYSTEM::FixedPageBuffer::Destroy(buffer);
}

TEST_F(FixedPageBuffer, AConfigurationThatMakesNoPageGivesNoBlocks)
{
    // Each of these configs yields zero pages: a page size that is zero, negative or not a
    // multiple of 4, a total smaller than one page, or more than the parent can supply.
    const struct Case { const char* what; SYSTEM::FixedPageBufferConfig config; } cases[] = {
        {"page size 0", {8192, 0, "zero", 0}},
        {"negative page size", {8192, -1024, "negative", 0}},
        {"page size not a multiple of 4", {8192, 1026, "odd", 0}},
        {"total below one page", {1000, 1024, "short", 0}},
        {"more than the parent has", {1 << 30, 1 << 20, "huge", 0}},
    };
    const int classes[] = {16};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        {
            SYSTEM::FixedPageBuffer buffer(c.config, DefaultAllocator());
            buffer.SetSizeClasses(classes, 1);
            EXPECT_EQ(buffer.PageCount(), 0) << c.what;
            EXPECT_EQ(buffer.Alloc(16), nullptr) << c.what;
            EXPECT_EQ(buffer.AllocAligned(16, 16), nullptr) << c.what;
            // arenaBase is the start of the fixture's arena, and a buffer with no pages must not
            // claim to contain it.
            EXPECT_FALSE(buffer.Contains(config_.arenaBase)) << c.what;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        // Each rejected config is reported on stdout with its name in double quotes.
        EXPECT_NE(printed.find(std::string("\"") + c.config.name + "\""), std::string::npos) << printed;
    }
}

TEST_F(FixedPageBuffer, ThreadsShareOneBuffer)
{
    // 64 pages of 8192 bytes are shared by four threads, with no per-thread setup.
    SYSTEM::FixedPageBuffer buffer(Config(64, 8192), DefaultAllocator());
    buffer.SetSizeClasses(kFrontEndClasses, static_cast<int>(std::size(kFrontEndClasses)));
    std::atomic<int> damaged{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &buffer, &damaged, &refused] {
            // Each thread gets a different seed, then advances it with the common 32-bit linear
            // congruential step.
            std::uint32_t seed = 7919u * static_cast<std::uint32_t>(t + 1);
            std::vector<std::pair<unsigned char*, int>> mine;
            mine.reserve(64);
            for (int i = 0; i < 3000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // A thread allocates when it holds fewer than 64 blocks and the top 4 bits of the
                // seed are below 9, which is about 9 steps in 16. Otherwise it frees one of its
                // blocks.
                if (mine.size() < 64 && (seed >> 28) < 9) {
                    // Sizes run from 1 to 600, so every request fits one of the front-end classes.
                    const int size = 1 + static_cast<int>((seed >> 8) % 600);
                    auto* p = static_cast<unsigned char*>(buffer.Alloc(size));
                    if (!p) {
                        ++refused;
                        continue;
                    }
                    // Each thread fills its blocks with its own byte value, t + 1. A block handed
                    // to two threads, or written by another thread, shows up as damage when the
                    // block is checked before its free.
                    std::memset(p, t + 1, static_cast<std::size_t>(size));
                    mine.emplace_back(p, size);
                } else if (!mine.empty()) {
                    const std::size_t k = (seed >> 4) % mine.size();
                    for (int b = 0; b < mine[k].second; ++b) damaged += mine[k].first[b] != t + 1;
                    buffer.Free(mine[k].first);
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            // Leftover blocks are freed, so the final counts must show every page free.
            for (auto [p, size] : mine) buffer.Free(p);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(damaged.load(), 0);
    // Four threads holding at most 64 blocks of at most 600 bytes each are expected to fit in 64
    // pages, so no request may be refused.
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(buffer.PagesInUse(), 0);
    EXPECT_EQ(buffer.FreePageCount(), 64);
    // At least one page must have emptied and been released while the threads ran.
    EXPECT_GT(buffer.ReleaseCount(), 0);
}

} // namespace
