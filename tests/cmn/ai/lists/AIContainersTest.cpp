// The AI's small containers and list searches: the growing word array, the
// owning pointer array, the intrusive linked list, the key search and the
// first slot except some.
#include "cmn/ai/lists/AIContainers.h"
#include "cmn/ai/lists/ListSearches.h"

#include <gtest/gtest.h>

namespace {

// Each destruction adds one to the counter it was given, so a test can count how many elements a
// container deleted.
struct Counted {
    explicit Counted(std::int32_t* deleted) : deleted_(deleted) {}
    ~Counted() { ++*deleted_; }
    std::int32_t* deleted_;
};

}  // namespace

// With a step of 2, five appends leave a capacity of 6: the smallest multiple of the step that
// holds five words.
TEST(AIContainers, WordArrayGrowsByItsStepAndKeepsItsWords)
{
    WordArray words(2, 0x100 | 0x1);
    EXPECT_TRUE(IntListContains(words, 0) == false);
    for (std::int32_t i = 0; i < 5; ++i) ASSERT_TRUE(words.Append(10 + i));
    EXPECT_EQ(words.Count(), 5u);
    EXPECT_EQ(words.Capacity(), 6);
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(words[i], static_cast<std::int32_t>(10 + i));
    EXPECT_TRUE(IntListContains(words, 14));
    EXPECT_FALSE(IntListContains(words, 15));
    // Free drops both count and capacity to zero, and a search of the emptied array finds nothing.
    words.Free();
    EXPECT_EQ(words.Count(), 0u);
    EXPECT_EQ(words.Capacity(), 0);
    EXPECT_FALSE(IntListContains(words, 10));

    // With a step of zero the array cannot grow, so the first Append fails and nothing is counted.
    WordArray stuck(0, 0);
    EXPECT_FALSE(stuck.Append(1));
    EXPECT_EQ(stuck.Count(), 0u);
}

TEST(AIContainers, PtrArrayDeletesItsElements)
{
    std::int32_t deleted = 0;
    {
        PtrArray<Counted> array;
        for (std::int32_t i = 0; i < 5; ++i) array.Append(new Counted(&deleted));
        EXPECT_EQ(array.Count(), 5);
        // DeleteAll deletes each held element and resets count and capacity. The array stays
        // usable: the element appended after it is deleted when the array leaves scope, which
        // brings the counter to six.
        array.DeleteAll();
        EXPECT_EQ(deleted, 5);
        EXPECT_EQ(array.Count(), 0);
        EXPECT_EQ(array.Capacity(), 0);
        array.Append(new Counted(&deleted));
    }
    EXPECT_EQ(deleted, 6);
}

TEST(AIContainers, LinkedListKeepsHeadTailAndLinks)
{
    LinkedList list;
    LinkedListNode a, b, c;
    // PushFront returns the node it pushed, and the first push makes that node both head and tail.
    EXPECT_EQ(list.PushFront(&a), &a);
    EXPECT_EQ(list.Head(), &a);
    EXPECT_EQ(list.Tail(), &a);
    list.PushFront(&b);
    list.PushFront(&c);  // c b a
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(a.previous, &b);
    EXPECT_EQ(c.previous, nullptr);

    // Removal returns the removed node, joins its neighbours and clears both of its own links.
    EXPECT_EQ(list.Remove(&b), &b);  // the middle
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.previous, &c);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(b.previous, nullptr);
    list.Remove(&a);  // the tail
    EXPECT_EQ(list.Tail(), &c);
    EXPECT_EQ(c.next, nullptr);
    list.Remove(&c);  // the last one
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    // Removing null returns null and leaves the count unchanged.
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AIContainers, FirstItemExceptSkipsTheKeysAndEmptyEntries)
{
    // FirstItemExcept scans from the front and returns the first item that is neither a key nor
    // empty. A length of 4 puts 12 out of reach, so excluding 4, 7 and 9 leaves nothing; a length
    // of 0 always gives the empty value.
    std::int32_t items[] = {4, SlotStack::kSlotStackEmpty, 7, 9, 12};
    const SlotStack stack{items, 5};
    EXPECT_EQ(FirstItemExcept(stack, 3, 5), 4);
    EXPECT_EQ(FirstItemExcept(stack, 4, 5), 7);
    EXPECT_EQ(FirstItemExcept(stack, 4, 7, 9), 12);
    EXPECT_EQ(FirstItemExcept({items, 4}, 4, 7, 9), SlotStack::kSlotStackEmpty);
    EXPECT_EQ(FirstItemExcept({items, 0}, 1, 2), SlotStack::kSlotStackEmpty);
}
