// The graphics library's allocation layer: counters, tag lists, fallback
// blocks, record pools, growable arrays and the class-level new and delete.
#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace ZkglCore;

// One node of a tag list as an allocator saw it; the defaulted == lets whole chains be compared as
// vectors in EXPECT_EQ.
struct SeenTag {
    std::uint32_t tag;
    std::uintptr_t value;
    bool operator==(const SeenTag&) const = default;
};

// Follows next until null and copies tag and value in list order, so a null list gives an empty
// vector and element 0 is the head the layer built.
std::vector<SeenTag> Chain(const AllocTag* tags)
{
    std::vector<SeenTag> seen;
    for (; tags; tags = tags->next) seen.push_back({tags->tag, tags->value});
    return seen;
}

// Records what the layer hands to an installed allocator; fails on request.
class RecordingAllocator final : public Allocator, public AllocatorFactory {
public:
    // The chain and the name are recorded before the fail check, so a refused request is still
    // seen. lastSize changes only on success, and every success returns the same storage buffer.
    void* Alloc(int size, const AllocTag* tags) override
    {
        lastChain = Chain(tags);
        for (const SeenTag& t : lastChain)
            if (t.tag == kTagName && t.value) lastName = reinterpret_cast<const char*>(t.value);
        if (fail) return nullptr;
        lastSize = size;
        return storage;
    }
    // Keeps each block together with the size passed back, so a test can check that Free returns
    // the size that was asked for.
    void Free(void* block, int size) override { freed.push_back({block, size}); }
    int AddRef() override { return 1; }
    // Counts releases; the 7 it returns is what ReleaseAllocators is expected to pass on while
    // this recorder is installed.
    int Release() override { ++releases; return releaseResult; }
    // Records the creation tags and value and returns itself, so the factory and the allocator it
    // makes are one object whose releases the tests count.
    Allocator* Create(const AllocTag* tags, int value) override
    {
        createChain = Chain(tags);
        createValue = value;
        return this;
    }

    // 256 bytes on a 16-byte boundary; the tests ask this allocator for at most 40 bytes with
    // alignment 16.
    alignas(16) unsigned char storage[256];
    std::vector<SeenTag> lastChain, createChain;
    std::string lastName;
    int lastSize = 0, createValue = 0, releases = 0, releaseResult = 7;
    bool fail = false;
    std::vector<std::pair<void*, int>> freed;
};

class GfxAllocation : public testing::Test {
protected:
    RecordingAllocator recorder;  // outlives TearDown, which releases it
    // Releasing the allocators and clearing the hooks after each test keeps one test's recorder or
    // hooks from serving the next test's allocations.
    void TearDown() override
    {
        ReleaseAllocators();
        SetMemoryHooks(nullptr, nullptr);
    }
};

TEST_F(GfxAllocation, FallbackBlocksAreAlignedAndCounted)
{
    // Counts are compared with this start value, since blocks held elsewhere may already be
    // counted.
    const int before = GetBytesInUse();
    // Each alignment up to 1024 must come back as a multiple of itself and be counted as exactly
    // the 100 bytes asked for. All 100 bytes must be writable, and the count must drop again once
    // the block is freed with the same size.
    for (int alignment : {1, 4, 16, 128, 1024}) {
        void* block = Allocate(100, alignment, 0, 0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        EXPECT_EQ(GetBytesInUse(), before + 100);
        std::fill_n(static_cast<unsigned char*>(block), 100, 0xAB);
        Free(block, 100);
        EXPECT_EQ(GetBytesInUse(), before);
    }
    // Named and located requests are counted by their sizes as well: 33 + 12 = 45.
    void* plain = AllocateNamed(33, "plain", 0);
    void* located = AllocateAt(12, "file.cpp", 9, 0);
    ASSERT_TRUE(plain && located);
    EXPECT_EQ(GetBytesInUse(), before + 45);
    Free(plain, 33);
    Free(located, 12);
    EXPECT_EQ(GetBytesInUse(), before);
}

TEST_F(GfxAllocation, TheFactoryIsAskedWithTheCreationTags)
{
    // Installing asks the factory first. The tags arrive in list order, the last one giving
    // alignment 16, and the value is 1.
    SetAllocator(&recorder);
    const std::vector<SeenTag> expected{
        {kTagCreate3, 1}, {kTagCreate4, 1}, {kTagCreate2, 0}, {kTagCreateAlignment, 16}};
    EXPECT_EQ(recorder.createChain, expected);
    EXPECT_EQ(recorder.createValue, 1);

    // Installing again releases the one installed before; null leaves none.
    SetAllocator(&recorder);
    EXPECT_EQ(recorder.releases, 1);
    SetAllocator(nullptr);
    EXPECT_EQ(recorder.releases, 2);
    // With null installed there is nothing left to release, so the result is 0 and not the
    // recorder's 7.
    EXPECT_EQ(ReleaseAllocators(), 0);
}

TEST_F(GfxAllocation, TagListsFollowTheCallAndTheDetailFlag)
{
    SetAllocator(&recorder);

    // A plain request sends a null name tag and then the alignment; the per-call kAllocDetail flag
    // puts a detail tag at the head.
    Allocate(8, 16, 0, 0);
    EXPECT_EQ(recorder.lastChain, (std::vector<SeenTag>{{kTagName, 0}, {kTagAlignment, 16}}));
    Allocate(8, 16, 0, kAllocDetail);
    EXPECT_EQ(recorder.lastChain, (std::vector<SeenTag>{{kTagDetail, 1}, {kTagName, 0}, {kTagAlignment, 16}}));

    // A named request sends just the name, with no alignment tag.
    AllocateNamed(8, "Named", 0);
    ASSERT_EQ(recorder.lastChain.size(), 1u);
    EXPECT_EQ(recorder.lastName, "Named");

    // With the detail flag set, a located request sends detail, name, file and line, and the name
    // is built as file(line): "geometry.cpp" and 412 give "geometry.cpp(412)".
    SetDetailFlag(1);
    AllocateAt(8, "geometry.cpp", 412, 0);
    ASSERT_EQ(recorder.lastChain.size(), 4u);
    EXPECT_EQ(recorder.lastChain[0].tag, static_cast<std::uint32_t>(kTagDetail));
    EXPECT_EQ(recorder.lastChain[1].tag, static_cast<std::uint32_t>(kTagName));
    EXPECT_EQ(recorder.lastName, "geometry.cpp(412)");
    EXPECT_EQ(recorder.lastChain[2].tag, static_cast<std::uint32_t>(kTagFile));
    EXPECT_EQ(recorder.lastChain[3], (SeenTag{kTagLine, 412}));

    // Asking for an alignment as well adds its tag third, after detail and name, for five tags.
    AllocateAlignedAt(8, 64, "a.cpp", 3, 0);
    EXPECT_EQ(recorder.lastChain.size(), 5u);
    EXPECT_EQ(recorder.lastChain[2], (SeenTag{kTagAlignment, 64}));

    // Releasing the allocators also clears the detail flag.
    EXPECT_EQ(ReleaseAllocators(), 7);
    EXPECT_EQ(GetDetailFlag(), 0);
}

TEST_F(GfxAllocation, TheInstalledAllocatorReceivesFreesAndFailuresCountNothing)
{
    SetAllocator(&recorder);
    const int before = GetBytesInUse();
    // The block is the recorder's buffer, yet the layer still counts its 40 bytes and passes the
    // same 40 back on Free.
    void* block = Allocate(40, 16, 0, 0);
    EXPECT_EQ(block, recorder.storage);
    EXPECT_EQ(GetBytesInUse(), before + 40);
    Free(block, 40);
    ASSERT_EQ(recorder.freed.size(), 1u);
    EXPECT_EQ(recorder.freed[0], (std::pair<void*, int>{recorder.storage, 40}));
    EXPECT_EQ(GetBytesInUse(), before);

    // A refused request returns null and adds nothing to the count.
    recorder.fail = true;
    EXPECT_EQ(Allocate(40, 16, 0, 0), nullptr);
    EXPECT_EQ(GetBytesInUse(), before);
}

TEST(GfxObjectPool, StrideAndBlockSizeDescribeThePool)
{
    struct Case { int count, size, alignment, stride, blockSize; };
    // Expected strides are the record size plus 4, rounded up to the alignment: 10 + 4 = 14 gives
    // 16. Expected block sizes are the strides, plus 4 bytes per record, plus 20, plus alignment
    // minus (4 × count + 20) mod alignment. That last term is a whole alignment when the remainder
    // is 0: 820 mod 4 = 0 adds 4, while 40 mod 16 = 8 adds 8.
    const Case cases[] = {
        {200, 48, 4, 52, 200 * 52 + 800 + 4 + 20},
        {1000, 76, 4, 80, 1000 * 80 + 4000 + 4 + 20},
        {100, 12, 4, 16, 100 * 16 + 400 + 4 + 20},
        {3, 10, 8, 16, 3 * 16 + 12 + 8 - (32 % 8) + 20},
        {5, 7, 16, 16, 5 * 16 + 20 + 16 - (40 % 16) + 20},
    };
    for (const Case& c : cases) {
        ObjectPool pool;
        pool.Init(c.count, c.size, c.alignment);
        EXPECT_EQ(pool.Stride(), c.stride) << c.size;
        EXPECT_EQ(pool.BlockSize(), c.blockSize) << c.size;
    }
    ObjectPool pool;
    // The record handed out is 16-aligned and is counted as its 48-byte size, not as its stride.
    pool.Init(1, 48, 16);
    const int before = GetBytesInUse();
    void* record = pool.Allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 16, 0u);
    EXPECT_EQ(GetBytesInUse(), before + 48);
    pool.Free(record);
    EXPECT_EQ(GetBytesInUse(), before);
}

// Hooks that remember every block and size, to prove each free matches its
// allocation.
std::vector<std::pair<void*, int>> g_hookBlocks;
// The name is ignored; each block is recorded with its size so the free hook can match it.
void* RecordHookAllocate(int size, const char*)
{
    void* block = ::operator new(static_cast<std::size_t>(size));
    g_hookBlocks.push_back({block, size});
    return block;
}
// A free whose block and size pair was never recorded fails the test; otherwise the pair is
// dropped and the block deleted.
void RecordHookFree(void* block, int size)
{
    auto it = std::find(g_hookBlocks.begin(), g_hookBlocks.end(), std::pair<void*, int>{block, size});
    ASSERT_NE(it, g_hookBlocks.end()) << "freed with a size it was not allocated with";
    g_hookBlocks.erase(it);
    ::operator delete(block);
}

TEST_F(GfxAllocation, GrowableArraysGrowByDoublingAndShrinkWhenSparse)
{
    // The hooks go in before the array exists, so every block the array takes passes through them.
    SetMemoryHooks(RecordHookAllocate, RecordHookFree);
    {
        GrowableArray<int> array;
        std::vector<int> capacities;
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(array.Add(i * 10));
            capacities.push_back(array.Capacity());
        }
        // Capacity starts at 4 and doubles when full. One recorded block after nine adds means
        // each growth freed the old block with its own size.
        EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
        EXPECT_EQ(g_hookBlocks.size(), 1u);

        // Removing the first element shifts the rest down, so 10 becomes element 0.
        array.RemoveAt(0);
        EXPECT_EQ(array.Capacity(), 16);  // 8 elements: not below a quarter
        EXPECT_EQ(array[0], 10);
        // Five removals from the end leave 3 of 16, below a quarter. The expected 6 is twice the 3
        // left, and the kept values keep their order.
        for (int i = 0; i < 5; ++i) array.RemoveAt(array.Count() - 1);
        // Three left in sixteen: shrunk to six.
        EXPECT_EQ(array.Count(), 3);
        EXPECT_EQ(array.Capacity(), 6);
        EXPECT_EQ(array[0], 10);
        EXPECT_EQ(array[2], 30);
        // Emptying the array frees its block, leaving capacity 0 and no recorded block.
        for (int i = 0; i < 3; ++i) array.RemoveAt(0);
        EXPECT_EQ(array.Capacity(), 0);
        EXPECT_TRUE(g_hookBlocks.empty());
        // The array's destructor must free the block taken here, which the check after the scope
        // proves.
        array.Add(5);
    }
    EXPECT_TRUE(g_hookBlocks.empty());
}

// Deriving from LibraryObject routes new and delete of this struct through the layer's counted,
// 16-aligned allocation.
struct Counted : LibraryObject {
    char payload[24];
};

TEST_F(GfxAllocation, LibraryObjectsComeFromTheLayer)
{
    const int before = GetBytesInUse();
    // The object is 16-aligned and counted as sizeof(Counted); deleting a null pointer changes no
    // count.
    Counted* object = new Counted;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
    EXPECT_EQ(GetBytesInUse(), before + static_cast<int>(sizeof(Counted)));
    delete object;
    EXPECT_EQ(GetBytesInUse(), before);
    Counted* none = nullptr;
    delete none;
    EXPECT_EQ(GetBytesInUse(), before);
}

} // namespace
