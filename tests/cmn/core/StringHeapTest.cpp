// String heaps of both character kinds: block sizes and splitting, chunk
// sizes, coalescing of neighbours, return of empty chunks with one kept in
// reserve, growth in place and by moving, and the shared empty text.
#include "cmn/core/StringHeap.h"

#include "FreshStringHeaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

template <typename Char>
using Heap = StringHeap<Char>;

template <typename Char>
constexpr int kHeaderChars = Heap<Char>::kHeaderChars;
template <typename Char>
constexpr int kUnit = Heap<Char>::kUnitChars;

// The first chunk of a small request: 256 KB of 8-bit or 32768 16-bit
// characters.
template <typename Char>
constexpr int kFirstChunk = sizeof(Char) == 1 ? 262144 : 32768;

template <typename Char>
Char* After(Char* text) { return text + Heap<Char>::BlockSize(text) + kHeaderChars<Char>; }

template <typename Char>
constexpr int Rounded(int n) { return (n + kUnit<Char> - 1) / kUnit<Char> * kUnit<Char>; }

template <typename Char>
void AllocatesRoundedBlocksOneAfterAnother()
{
    const FreshStringHeaps fresh;
    EXPECT_EQ(Heap<Char>::GetStats().chunks, 0);

    const struct {
        int request;
        int size;
    } cases[] = {{0, kUnit<Char>}, {1, kUnit<Char>}, {kUnit<Char>, kUnit<Char>}, {kUnit<Char> + 1, 2 * kUnit<Char>}, {101, Rounded<Char>(101)}};
    std::vector<Char*> texts;
    Char* previous = nullptr;
    int used = 0;
    for (const auto& c : cases) {
        Char* text = Heap<Char>::AllocBlock(c.request);
        const StringBlock* block = Heap<Char>::BlockOf(text);
        EXPECT_EQ(block->size, c.size) << c.request;
        EXPECT_EQ(block->inUse.refCount, 1);
        EXPECT_EQ(block->inUse.length, 0);
        EXPECT_TRUE(block->flags & StringBlock::kShareable);
        EXPECT_FALSE(block->flags & StringBlock::kFree);
        EXPECT_EQ(text[0], 0);
        // First fit takes the start of the rest that the last split left.
        if (previous) {
            EXPECT_EQ(text, After(previous));
        }
        previous = text;
        texts.push_back(text);
        used += kHeaderChars<Char> + c.size;
    }
    const auto stats = Heap<Char>::GetStats();
    EXPECT_TRUE(stats.consistent);
    EXPECT_EQ(stats.chunks, 1);
    EXPECT_EQ(stats.largestChunk, kFirstChunk<Char>);
    EXPECT_EQ(stats.emptyChunks, 0);
    EXPECT_EQ(stats.usedBlocks, 5);
    EXPECT_EQ(stats.freeBlocks, 1);
    EXPECT_EQ(stats.freeChars, kFirstChunk<Char> - used - kHeaderChars<Char>);

    for (Char* text : texts) Heap<Char>::FreeBlock(text);
}

template <typename Char>
void FreeingNeighboursInAnyOrderLeavesOneFreeBlock()
{
    std::array<int, 3> order = {0, 1, 2};
    do {
        const FreshStringHeaps fresh;
        Char* blocks[3];
        for (Char*& text : blocks) text = Heap<Char>::AllocBlock(1);
        Char* guard = Heap<Char>::AllocBlock(1); // keeps the three apart from the free rest
        for (int i : order) Heap<Char>::FreeBlock(blocks[i]);

        auto stats = Heap<Char>::GetStats();
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        EXPECT_TRUE(stats.consistent);
        EXPECT_EQ(stats.freeBlocks, 2); // the three merged, and the rest
        // The merged block exactly fits three blocks and the two headers between them.
        Char* merged = Heap<Char>::AllocBlock(3 * kUnit<Char> + 2 * kHeaderChars<Char>);
        EXPECT_EQ(merged, blocks[0]);
        EXPECT_EQ(Heap<Char>::GetStats().freeBlocks, 1);

        Heap<Char>::FreeBlock(guard);
        Heap<Char>::FreeBlock(merged);
        stats = Heap<Char>::GetStats();
        EXPECT_TRUE(stats.consistent);
        EXPECT_EQ(stats.freeBlocks, 1);
        EXPECT_EQ(stats.freeChars, kFirstChunk<Char> - kHeaderChars<Char>);
        EXPECT_EQ(stats.chunks, 1); // kept in reserve
        EXPECT_EQ(stats.emptyChunks, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

template <typename Char>
void KeepsOneEmptyChunkAndGivesTheNextBack()
{
    const FreshStringHeaps fresh;
    Char* small = Heap<Char>::AllocBlock(8);
    const int big = kFirstChunk<Char> + 1000; // cannot fit the first chunk
    Char* large = Heap<Char>::AllocBlock(big);
    auto stats = Heap<Char>::GetStats();
    EXPECT_EQ(stats.chunks, 2);
    EXPECT_EQ(stats.emptyChunks, 0);
    const int bigChunk = Rounded<Char>(big) + kHeaderChars<Char> + 16384;
    EXPECT_EQ(stats.largestChunk, bigChunk);

    Heap<Char>::FreeBlock(large);
    stats = Heap<Char>::GetStats();
    EXPECT_EQ(stats.chunks, 2);
    EXPECT_EQ(stats.emptyChunks, 1);

    Heap<Char>::FreeBlock(small); // a second empty chunk: this one goes
    stats = Heap<Char>::GetStats();
    EXPECT_TRUE(stats.consistent);
    EXPECT_EQ(stats.chunks, 1);
    EXPECT_EQ(stats.emptyChunks, 1);
    EXPECT_EQ(stats.largestChunk, bigChunk);

    // The chunk in reserve serves the next request.
    Char* again = Heap<Char>::AllocBlock(8);
    stats = Heap<Char>::GetStats();
    EXPECT_EQ(stats.chunks, 1);
    EXPECT_EQ(stats.emptyChunks, 0);
    Heap<Char>::FreeBlock(again);
    Heap<Char>::FreeBlock(nullptr);
}

template <typename Char>
void GrowsInPlaceOrByMoving()
{
    const FreshStringHeaps fresh;
    const int unit = kUnit<Char>;

    // Followed by the free rest: grows in place, exactly or doubling.
    Char* text = Heap<Char>::AllocBlock(unit);
    const int freeBefore = Heap<Char>::GetStats().freeChars;
    Char* const place = text;
    Heap<Char>::GrowBlock(text, 3 * unit, true);
    EXPECT_EQ(text, place);
    EXPECT_EQ(Heap<Char>::BlockSize(text), 3 * unit);
    EXPECT_EQ(Heap<Char>::GetStats().freeChars, freeBefore - 2 * unit);
    Heap<Char>::GrowBlock(text, 3 * unit + 1, false);
    EXPECT_EQ(Heap<Char>::BlockSize(text), 6 * unit);
    Heap<Char>::GrowBlock(text, 20 * unit - 1, false); // more than double
    EXPECT_EQ(Heap<Char>::BlockSize(text), 20 * unit);
    Heap<Char>::GrowBlock(text, 4, false); // already large enough
    EXPECT_EQ(Heap<Char>::BlockSize(text), 20 * unit);
    EXPECT_EQ(text, place);

    // Followed by a block in use: moves, with the whole contents and length.
    Char* next = Heap<Char>::AllocBlock(1);
    EXPECT_EQ(next, After(text));
    for (int i = 0; i < 20 * unit - 1; ++i) text[i] = static_cast<Char>('a' + i % 26);
    text[20 * unit - 1] = 0;
    Heap<Char>::BlockOf(text)->inUse.length = 20 * unit - 1;
    Heap<Char>::GrowBlock(text, 21 * unit, true);
    EXPECT_NE(text, place);
    EXPECT_EQ(Heap<Char>::BlockSize(text), 21 * unit);
    EXPECT_EQ(Heap<Char>::BlockOf(text)->inUse.length, 20 * unit - 1);
    for (int i = 0; i < 20 * unit - 1; ++i) ASSERT_EQ(text[i], static_cast<Char>('a' + i % 26)) << i;
    EXPECT_EQ(text[20 * unit - 1], 0);

    // First fit reuses the old place; the free rest behind the new block there
    // is too small for the growth asked, so the block moves.
    Char* first = Heap<Char>::AllocBlock(unit);
    EXPECT_EQ(first, place);
    Char* const before = first;
    Heap<Char>::GrowBlock(first, 30 * unit, true);
    EXPECT_NE(first, before);

    const auto stats = Heap<Char>::GetStats();
    EXPECT_TRUE(stats.consistent);
    EXPECT_EQ(stats.usedBlocks, 3);
    for (Char* t : {text, next, first}) Heap<Char>::FreeBlock(t);
}

template <typename Char>
void SharesOneEmptyTextThatIsNeverFreed()
{
    const FreshStringHeaps fresh;
    Char* empty = Heap<Char>::EmptyText();
    EXPECT_EQ(Heap<Char>::EmptyText(), empty);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(Heap<Char>::BlockOf(empty)->inUse.length, 0);
    EXPECT_EQ(Heap<Char>::BlockOf(empty)->inUse.refCount, 1); // the heap's own
    EXPECT_EQ(Heap<Char>::GetStats().usedBlocks, 1);
}

} // namespace

TEST(StringHeap, AllocatesRoundedBlocksOneAfterAnother)
{
    AllocatesRoundedBlocksOneAfterAnother<char>();
    AllocatesRoundedBlocksOneAfterAnother<char16_t>();
}

TEST(StringHeap, FreeingNeighboursInAnyOrderLeavesOneFreeBlock)
{
    FreeingNeighboursInAnyOrderLeavesOneFreeBlock<char>();
    FreeingNeighboursInAnyOrderLeavesOneFreeBlock<char16_t>();
}

TEST(StringHeap, KeepsOneEmptyChunkAndGivesTheNextBack)
{
    KeepsOneEmptyChunkAndGivesTheNextBack<char>();
    KeepsOneEmptyChunkAndGivesTheNextBack<char16_t>();
}

TEST(StringHeap, GrowsInPlaceOrByMoving)
{
    GrowsInPlaceOrByMoving<char>();
    GrowsInPlaceOrByMoving<char16_t>();
}

TEST(StringHeap, SharesOneEmptyTextThatIsNeverFreed)
{
    SharesOneEmptyTextThatIsNeverFreed<char>();
    SharesOneEmptyTextThatIsNeverFreed<char16_t>();
}

TEST(StringHeap, KindsKeepSeparateHeaps)
{
    const FreshStringHeaps fresh;
    char* narrow = StringHeap<char>::AllocBlock(1);
    EXPECT_EQ(StringHeap<char>::GetStats().chunks, 1);
    EXPECT_EQ(StringHeap<char16_t>::GetStats().chunks, 0);
    StringHeap<char>::FreeBlock(narrow);
}
