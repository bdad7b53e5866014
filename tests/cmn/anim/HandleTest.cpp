// Record handles: the handle table's slots by id, the fixed-capacity arrays
// and handle lists, and the reading of "#HND" and "#HNDLST" into them.
#include "AnimDatabaseFixture.h"

#include "cmn/anim/MemoryStream.h"

namespace {

// Fixture for the handle readers. SetUp gives the table 100 slots, so an id such as 12 has a slot
// and 500 does not.
class HandleEncoding : public AnimDatabaseTest {
protected:
    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        ASSERT_TRUE(database_.GetHandleTable()->Grow(100));
    }
    // Each call refills bytes_ and reopens the single stream_, so every reference it has returned
    // reads the newest body. A test that calls it twice holds two names for one stream.
    Dravo::MemoryStream& Over(const animdb::Body& body)
    {
        // The body's bytes are kept in a member so that the buffer handed to Open stays alive for
        // the rest of the test.
        bytes_ = body.bytes();
        stream_.Open(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
        return stream_;
    }

    animdb::Bytes bytes_;
    Dravo::MemoryStream stream_;
};

} // namespace

TEST_F(AnimDatabaseTest, TheTableKeepsOneHandlePerIdInItsSlots)
{
    Dravo::HandleTable* table = database_.GetHandleTable();
    ASSERT_NE(table, nullptr);
    // Before Grow the table has no slots, so no id gets a handle, not even 3.
    EXPECT_EQ(table->GetOrCreate(3), nullptr) << "an id the table has no slot for";
    ASSERT_TRUE(table->Grow(10));
    EXPECT_EQ(table->GetOrCreate(0), nullptr) << "id 0 is the null reference";
    Dravo::Handle* seven = table->GetOrCreate(7);
    ASSERT_NE(seven, nullptr);
    // A second request for an id returns the handle made by the first, so there is one handle per
    // id.
    EXPECT_EQ(table->GetOrCreate(7), seven);
    EXPECT_EQ(table->Find(7), seven);
    // Find never creates a handle; id 6 was never requested.
    EXPECT_EQ(table->Find(6), nullptr);
    EXPECT_EQ(seven->GetId(), 7u);
    EXPECT_EQ(seven->GetTable(), table);
    EXPECT_EQ(seven->Get(), nullptr);
    Dravo::Handle* three = table->GetOrCreate(3);
    // Used counts the created handles: ids 3 and 7, so 2. Highest is the largest id among them.
    EXPECT_EQ(table->Used(), 2);
    EXPECT_EQ(table->Highest(), 7);
    EXPECT_TRUE(*three < *seven);
    // Growing keeps every handle in its slot.
    ASSERT_TRUE(table->Grow(1000));
    EXPECT_EQ(table->Find(7), seven);
    EXPECT_EQ(table->Find(3), three);
    // A refused Grow leaves the capacity at 1000.
    EXPECT_FALSE(table->Grow(std::uint64_t{1} << 40)) << "more slots than animation memory can hold";
    EXPECT_EQ(table->Capacity(), 1000u);
    table->DeleteAll();
    EXPECT_EQ(table->Highest(), -1);
    EXPECT_EQ(table->Used(), 0);
    EXPECT_EQ(table->Capacity(), 0u);
}

TEST(DravoArray, AppendsWithinItsCapacityOnly)
{
    Dravo::Array<int> array;
    EXPECT_EQ(array.At(0), nullptr) << "an empty array yields nothing";
    // Append never allocates, so with capacity 0 it fails.
    EXPECT_FALSE(array.Append(1)) << "no room before Reserve";
    ASSERT_TRUE(array.Reserve(3, 1));
    // Capacity 3 takes 10, 20 and 30. The fourth Append fails and 40 is dropped; its result is
    // ignored here.
    for (int value : {10, 20, 30, 40}) array.Append(value);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(*array.At(1), 20);
    EXPECT_EQ(*array.At(5), 10) << "an index outside the elements yields the first";
    EXPECT_EQ(*array.At(-1), 10);
    EXPECT_EQ(array.IndexOf(30), 2);
    EXPECT_EQ(array.IndexOf(40), -1);
    // Removing index 0 shifts the rest down, leaving {20, 30}.
    array.RemoveAt(0);
    EXPECT_EQ(*array.At(0), 20);
    // Shrinking the capacity to 1 cuts the elements to {20}.
    ASSERT_TRUE(array.Reserve(1, 1));
    EXPECT_EQ(array.Count(), 1) << "shrinking keeps the first elements";
    EXPECT_EQ(*array.At(0), 20);
    EXPECT_FALSE(array.Reserve(-1, 1));
    EXPECT_EQ(array.Capacity(), 1);
    ASSERT_TRUE(array.Reserve(4, 1));
    for (int value : {21, 22, 23}) array.Append(value);
    // In {20, 21, 22, 23}, removing the range from 1 to 3 takes out indices 1 and 2 and leaves
    // {20, 23}.
    array.RemoveRange(1, 3);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(*array.At(1), 23);
    // A capacity of 0 drops every element, after which At behaves as it does on an empty array.
    ASSERT_TRUE(array.Reserve(0, 1));
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.At(0), nullptr);
}

TEST_F(HandleEncoding, AHandleOfIdZeroIsNullAndOthersAreTheTablesHandle)
{
    // Four handles are followed by one spare byte. The remaining count then shows that each read
    // consumed exactly its own encoding, the null and out-of-range ones included.
    Dravo::MemoryStream& stream = Over(animdb::Body().Handle(0).Handle(12).Handle(12).Handle(500).Byte(0));
    EXPECT_EQ(Dravo::ReadHandle(stream, database_), nullptr);
    Dravo::Handle* first = Dravo::ReadHandle(stream, database_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 12u);
    EXPECT_EQ(Dravo::ReadHandle(stream, database_), first) << "references to one id share its handle";
    EXPECT_EQ(Dravo::ReadHandle(stream, database_), nullptr) << "an id beyond the table can name no record";
    EXPECT_EQ(stream.Remaining(), 1u);
}

TEST_F(HandleEncoding, AHandleEndingTheImageIsReadAndACutOffOneIsNull)
{
    Dravo::MemoryStream& whole = Over(animdb::Body().Handle(12));
    const Dravo::Handle* read = Dravo::ReadHandle(whole, database_);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, database_.FindHandle(12));
    // Over reopens the same stream, so whole and cut are one object. Here the "#HND" marker is
    // followed only by a 16-bit value.
    Dravo::MemoryStream& cut = Over(animdb::Body().String("#HND").Int16(13));
    EXPECT_EQ(Dravo::ReadHandle(cut, database_), nullptr);
    // The failed read leaves no handle behind for id 13.
    EXPECT_EQ(database_.FindHandle(13), nullptr);
}

TEST_F(HandleEncoding, AHandleListKeepsNullEntries)
{
    Dravo::MemoryStream& stream = Over(animdb::Body().HandleList({0, 9}).Byte(0));
    Dravo::HandleList list;
    EXPECT_TRUE(Dravo::ReadHandleList(list, stream, database_));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), nullptr);
    ASSERT_NE(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(1)->GetId(), 9u);
    EXPECT_EQ(list.Get(5), nullptr) << "an index outside yields the first entry, here null";
    list.Clear();
    // Clear gives back the room as well as the entries.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
}

TEST_F(HandleEncoding, AListIndexOutsideItsEntriesYieldsTheFirst)
{
    Dravo::MemoryStream& stream = Over(animdb::Body().HandleList({4, 5, 6}).Byte(0));
    Dravo::HandleList list(1, 1);
    // Reading fits the list's room to the three entries read and leaves none spare.
    EXPECT_TRUE(Dravo::ReadHandleList(list, stream, database_));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(5), list.Get(0));
    EXPECT_EQ(list.Get(0)->GetId(), 4u);
    EXPECT_FALSE(list.Append(list.Get(1))) << "a list does not grow by itself";
}

TEST_F(HandleEncoding, BadListsAreRefused)
{
    struct Case {
        const char* what;
        animdb::Body body;
        // True when the failing read clears the list, false when it leaves the list as it was.
        bool emptied;  // else unchanged
    };
    const Case cases[] = {
        {"a wrong marker", animdb::Body().String("#HNDLSX").Int32(1).Handle(4), true},
        {"a count beyond the stream", animdb::Body().String("#HNDLST").Int32(1000).Handle(4), true},
        {"a negative count", animdb::Body().String("#HNDLST").Int32(-1), true},
        {"nothing left", animdb::Body(), false},
    };
    for (const Case& c : cases) {
        Dravo::MemoryStream& stream = Over(c.body);
        // Each list starts with one null entry, so an unchanged list counts 1 and a cleared one
        // counts 0.
        Dravo::HandleList list(2, 1);
        list.Append(nullptr);
        EXPECT_FALSE(Dravo::ReadHandleList(list, stream, database_)) << c.what;
        EXPECT_EQ(list.Count(), c.emptied ? 0 : 1) << c.what;
    }
}
