// The pooled handler lists: the round-robin search for free records, the
// links, tail and count kept by insertion and removal, and the iterator.
#include "cmn/ai/messages/AIHandlerList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void HandlerListFnA(CAIMessage*) {}

// A pool with a list bound to it; values of the items are their order numbers.
class AIHandlerListTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kCapacity = 8;

    AIHandlerListTest() { list.Bind(kCapacity, &pool); }

    static CAIHandlerRecord Item(std::uint32_t value) { return {0, nullptr, value, HandlerListFnA}; }

    std::vector<std::uint32_t> Values() const
    {
        std::vector<std::uint32_t> values;
        for (const CAIHandlerRecord* r = list.Head(); r; r = r->next) values.push_back(r->valueWord);
        return values;
    }

    // Checks the invariants of the list against a walk from the head.
    void ExpectConsistent() const
    {
        std::int32_t n = 0;
        const CAIHandlerRecord* last = nullptr;
        for (const CAIHandlerRecord* r = list.Head(); r; r = r->next, ++n) last = r;
        EXPECT_EQ(list.Count(), n);
        EXPECT_EQ(list.IsEmpty(), n == 0);
        if (n > 0) {
            EXPECT_EQ(list.Tail(), last);
        }
    }

    CAIHandlerPool pool{kCapacity};
    CAIHandlerList list;
};

}  // namespace

TEST_F(AIHandlerListTest, AFreshPoolNumbersItsEntriesAndHasNoneInUse)
{
    EXPECT_EQ(pool.InUse(), 0);
    CAIHandlerRecord* first = list.AllocRecord(Item(5));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->valueWord, 5u);
    EXPECT_EQ(pool.EntryOf(first).state, 1u);  // index 0, in use
    CAIHandlerRecord* second = list.AllocRecord(Item(6));
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(pool.EntryOf(second).state, (1u << 1) | 1u);
    EXPECT_EQ(pool.InUse(), 2);
}

TEST_F(AIHandlerListTest, TheOneFreeEntryIsFoundWhereverItLies)
{
    for (std::int32_t free = 0; free < kCapacity; ++free) {
        SCOPED_TRACE(free);
        CAIHandlerPool fullPool(kCapacity);
        CAIHandlerList owner;
        owner.Bind(kCapacity, &fullPool);
        std::vector<CAIHandlerRecord*> records;
        for (std::int32_t i = 0; i < kCapacity; ++i) records.push_back(owner.AllocRecord(Item(0)));
        // The cursor stands on the last entry taken; free one entry anywhere.
        owner.FreeRecord(records[free]);
        CAIHandlerRecord* again = owner.AllocRecord(Item(0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->index, free);
        EXPECT_EQ(owner.AllocRecord(Item(0)), nullptr);
    }
}

TEST_F(AIHandlerListTest, RecordsKeepTheirPoolIndexAcrossReuse)
{
    std::vector<CAIHandlerRecord*> records;
    for (int i = 0; i < 7; ++i) records.push_back(list.InsertAfter(Item(i), nullptr));
    EXPECT_EQ(list.Remove(records[6]), records[5]);  // the tail: the new tail comes back
    CAIHandlerRecord* reused = list.InsertAfter(Item(9), nullptr);
    EXPECT_EQ(reused, records[6]);
    EXPECT_EQ(reused->index, 6);
}

TEST_F(AIHandlerListTest, AFullPoolRefusesEveryInsertAndChangesNoList)
{
    CAIHandlerList other;
    other.Bind(kCapacity, &pool);
    for (int i = 0; i < kCapacity; ++i) ASSERT_NE(list.InsertAfter(Item(i), nullptr), nullptr);
    const std::vector<std::uint32_t> before = Values();
    EXPECT_EQ(list.InsertAfter(Item(99), nullptr), nullptr);
    EXPECT_EQ(list.InsertBefore(Item(99), list.Head()), nullptr);
    EXPECT_EQ(other.InsertAfter(Item(99), nullptr), nullptr);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(Values(), before);
    ExpectConsistent();
}

TEST_F(AIHandlerListTest, AListWithoutPoolTakesNothing)
{
    CAIHandlerList unbound;
    EXPECT_EQ(unbound.InsertAfter(Item(1), nullptr), nullptr);
    EXPECT_TRUE(unbound.IsEmpty());
}

TEST_F(AIHandlerListTest, InsertionsKeepTheTailAndCount)
{
    CAIHandlerRecord* a = list.InsertAfter(Item(1), nullptr);
    EXPECT_EQ(list.Head(), a);
    EXPECT_EQ(list.Tail(), a);
    CAIHandlerRecord* b = list.InsertAfter(Item(2), a);  // after the tail: the tail moves
    EXPECT_EQ(list.Tail(), b);
    list.InsertAfter(Item(3), a);  // after an inner record: it does not
    EXPECT_EQ(list.Tail(), b);
    list.InsertBefore(Item(0), a);  // before the head: the new head
    list.InsertBefore(Item(4), nullptr);  // before nothing: appended
    list.InsertBefore(Item(5), b);
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{0, 1, 3, 5, 2, 4}));
    ExpectConsistent();
}

TEST_F(AIHandlerListTest, RemovalReturnsTheSuccessorOrTheNewTail)
{
    CAIHandlerRecord* only = list.InsertAfter(Item(1), nullptr);
    EXPECT_EQ(list.Remove(only), nullptr);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(pool.InUse(), 0);

    CAIHandlerRecord* a = list.InsertAfter(Item(1), nullptr);
    CAIHandlerRecord* b = list.InsertAfter(Item(2), nullptr);
    CAIHandlerRecord* c = list.InsertAfter(Item(3), nullptr);
    EXPECT_EQ(list.Remove(b), c);  // inner: its successor
    EXPECT_EQ(b->next, c);         // a removed record keeps its link
    EXPECT_EQ(list.Remove(c), a);  // tail: the new tail
    EXPECT_EQ(list.Tail(), a);
    ExpectConsistent();
}

TEST_F(AIHandlerListTest, RemovingARecordOfAnotherListChangesNothing)
{
    CAIHandlerList other;
    other.Bind(kCapacity, &pool);
    CAIHandlerRecord* foreign = other.InsertAfter(Item(7), nullptr);
    list.InsertAfter(Item(1), nullptr);
    EXPECT_EQ(list.Remove(foreign), nullptr);
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_EQ(pool.InUse(), 2);
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(other.Head(), foreign);
}

TEST_F(AIHandlerListTest, ClearGivesEveryRecordBack)
{
    for (int i = 0; i < 5; ++i) list.InsertAfter(Item(i), nullptr);
    EXPECT_EQ(list.Clear(), nullptr);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(pool.InUse(), 0);
    EXPECT_EQ(list.FindLast(), nullptr);
}

TEST_F(AIHandlerListTest, IteratorWalksInsertsAndErases)
{
    CAIHandlerListIterator none;
    EXPECT_EQ(none.Current(), nullptr);
    none.Advance();  // without a list it stays put
    EXPECT_EQ(none.Current(), nullptr);

    CAIHandlerListIterator it(list);
    EXPECT_EQ(it.Current(), nullptr);
    CAIHandlerRecord* first = it.InsertAfterHere(Item(1));  // stood nowhere: now on the new record
    EXPECT_EQ(it.Current(), first);
    it.InsertAfterHere(Item(3));
    it.InsertAfterHere(Item(2));
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(it.AtHead());
    EXPECT_EQ(CAIHandlerList::ItemAt(it), first);

    CAIHandlerListIterator other(list);
    other.ToTail();
    EXPECT_TRUE(other.AtTail());
    it.SyncFrom(other);
    EXPECT_EQ(it, other);
    it.EraseHere();  // the last record: nothing follows
    EXPECT_EQ(it.Current(), nullptr);
    it.ToHead();
    it.EraseHere();
    EXPECT_EQ(CAIHandlerList::ItemAt(it)->valueWord, 2u);
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{2}));
    ExpectConsistent();

    CAIHandlerList elsewhere;
    CAIHandlerListIterator foreign(elsewhere);
    it.SyncFrom(foreign);  // another list: no change
    EXPECT_EQ(CAIHandlerList::ItemAt(it)->valueWord, 2u);
}
