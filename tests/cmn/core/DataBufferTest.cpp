// Data buffers: memory from the system allocator and back, from the top when
// asked, writes that stay inside the buffer, and the owned array of buffers.
#include "cmn/core/DataBuffer.h"

#include "cmn/core/FixedPageBuffer.h"
#include "cmn/core/SystemAllocator.h"

#include "FreshArena.h"
#include "SizeClassTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>

namespace {

// Each test runs over a fresh arena with a system allocator that holds one fixed-page buffer. That
// buffer uses the front-end size classes, so small DataBuffer requests land in it and larger ones
// go to VorHeap.
class DataBuffer : public FreshArena {
protected:
    void SetUp() override
    {
        FreshArena::SetUp();
        allocator_ = std::make_unique<SYSTEM::SystemAllocator>();
        // The config reads as {total bytes, page size, name, user value}, which gives 16 pages of
        // 8192 bytes. The test expects AddBuffer to return 0, and then fetches buffer 0.
        ASSERT_EQ(allocator_->AddBuffer({16 * 8192, 8192, "FPA Heap1", 0}), 0);
        buffer_ = allocator_->GetBuffer(0);
        // With these classes a 100-byte request takes a 112-byte block and a 40-byte request takes
        // a 48-byte block, as the first test checks.
        buffer_->SetSizeClasses(kFrontEndClasses, static_cast<int>(std::size(kFrontEndClasses)));
        // The free total is read after the buffer has taken its pages, so TearDown only checks the
        // blocks that DataBuffers took from VorHeap directly, such as the 20000-byte and 5000-byte
        // ones.
        heapFree_ = VorHeap::GetTotalFree(0);
    }
    // Every block of the test went back where it came from.
    void TearDown() override
    {
        EXPECT_EQ(buffer_->PagesInUse(), 0);
        EXPECT_EQ(VorHeap::GetTotalFree(0), heapFree_);
        // Both checks read buffer_, which came from this allocator, so they run before the
        // allocator is released.
        allocator_.reset();
        FreshArena::TearDown();
    }

    std::unique_ptr<SYSTEM::SystemAllocator> allocator_;
    SYSTEM::FixedPageBuffer* buffer_ = nullptr;
    int heapFree_ = 0;
};

TEST_F(DataBuffer, TakesItsMemoryFromTheSystemAllocator)
{
    // A DataBuffer that was only constructed holds no memory, and Data() is null until Alloc
    // succeeds.
    SYSTEM::DataBuffer small;
    EXPECT_FALSE(small.IsAllocated());
    EXPECT_EQ(small.Data(), nullptr);
    small.SetSize(100);
    EXPECT_EQ(small.Size(), 100);
    // The second argument is the from-top request tested below. A 100-byte size rounds up to the
    // 112-byte class of the fixed-page buffer.
    ASSERT_TRUE(small.Alloc(0, 0));
    EXPECT_TRUE(small.IsAllocated());
    ASSERT_TRUE(buffer_->Contains(small.Data()));
    EXPECT_EQ(buffer_->BlockSizeOf(small.Data()), 112);
    // At(n) is Data() advanced by n bytes.
    EXPECT_EQ(small.At(10), static_cast<char*>(small.Data()) + 10);

    // A second Alloc gives the first block back.
    small.SetSize(40);
    // One page in use means the 112-byte block was freed and its page released before the 48-byte
    // class took a page.
    ASSERT_TRUE(small.Alloc(0, 0));
    EXPECT_EQ(buffer_->BlockSizeOf(small.Data()), 48);
    EXPECT_EQ(buffer_->PagesInUse(), 1);

    struct Case { const char* what; int fromTop; int blockFlags; };
    // Only a second argument of exactly 1 asks for the top: the value 2 gives a block with no
    // kFromTop flag, the same as 0.
    const Case cases[] = {{"from the top", 1, VorHeap::kFromTop}, {"from the bottom", 0, 0}, {"only 1 is from the top", 2, 0}};
    for (const Case& c : cases) {
        // Each large buffer is destroyed at the end of its pass, and TearDown's heap total expects
        // its 20000 bytes back.
        SYSTEM::DataBuffer large;
        // 20000 is above the largest class, 4096, so the block comes from VorHeap at its exact
        // size and not from the fixed-page buffer.
        large.SetSize(20000);
        ASSERT_TRUE(large.Alloc(0, c.fromTop)) << c.what;
        EXPECT_FALSE(buffer_->Contains(large.Data())) << c.what;
        EXPECT_EQ(VorHeap::GetBlockSize(large.Data()), 20000) << c.what;
        EXPECT_EQ(VorHeap::GetBlockFlags(large.Data()), c.blockFlags) << c.what;
    }

    SYSTEM::DataBuffer empty;
    // With size 0 Alloc fails and leaves the buffer unallocated.
    EXPECT_FALSE(empty.Alloc(0, 0));
    EXPECT_FALSE(empty.IsAllocated());
}

TEST_F(DataBuffer, WritesStayInsideTheBuffer)
{
    SYSTEM::DataBuffer data;
    const unsigned char source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A write into a buffer with no memory returns 0.
    EXPECT_EQ(data.Write(0, source, 1), 0);   // nothing allocated yet
    data.SetSize(8);
    ASSERT_TRUE(data.Alloc(0, 0));
    // Zeroing first makes the bytes that no case should touch checkable afterwards.
    std::memset(data.Data(), 0, 8);
    struct Case { int offset, length, result; };
    // A write that fits inside the 8 bytes returns its length, and one that reaches past either
    // end returns 0 and writes nothing. For example, {7, 2} would end at byte 9. A negative length
    // is expected back unchanged.
    const Case cases[] = {
        {0, 3, 3}, {6, 2, 2}, {8, 0, 0}, {2, -3, -3}, {7, 2, 0}, {-1, 2, 0}, {9, 0, 0}, {0, 9, 0}, {8, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.Write(c.offset, source, c.length), c.result) << c.offset << ", " << c.length;
    // Only {0, 3} and {6, 2} write: source bytes 1, 2, 3 go to offsets 0 to 2 and bytes 1, 2 go to
    // offsets 6 and 7.
    const unsigned char expected[8] = {1, 2, 3, 0, 0, 0, 1, 2};
    EXPECT_EQ(std::memcmp(data.Data(), expected, 8), 0);
}

// Counts CountedBuffer destructor runs, so the test can tell which objects DataBufferPtrs deleted.
int g_destroyed = 0;

class CountedBuffer : public SYSTEM::DataBuffer {
public:
    // The override compiles only because DataBuffer's destructor is virtual, so deleting through a
    // DataBuffer pointer reaches this counter.
    ~CountedBuffer() override { ++g_destroyed; }
};

TEST_F(DataBuffer, PtrsDeleteEveryObjectTheyHold)
{
    g_destroyed = 0;
    {
        // Count is the number of slots and UsedCount is tracked separately. A new array starts
        // with every slot null and UsedCount 0.
        DataBufferPtrs ptrs(4);
        ASSERT_EQ(ptrs.Count(), 4);
        EXPECT_EQ(ptrs.UsedCount(), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ptrs[i], nullptr);
        for (int i : {0, 2}) {
            ptrs[i] = new CountedBuffer;
            ptrs[i]->SetSize(5000);
            // 5000 bytes is above 4096, so each of these blocks comes from VorHeap, and TearDown
            // expects deleting the object to free it.
            ASSERT_TRUE(ptrs[i]->Alloc(0, 0));
        }
        // Slot 2 lies outside a used count of 2, yet two destructions are expected, so the array
        // deletes what every slot holds and not only the used ones.
        ptrs.SetUsedCount(2);
        EXPECT_EQ(ptrs.UsedCount(), 2);
    }
    EXPECT_EQ(g_destroyed, 2);

    // An array of zero slots is allowed and holds nothing.
    DataBufferPtrs none(0);
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
