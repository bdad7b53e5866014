// Indexes: uniqueness on insert and update, key orders, filters, seeking,
// the balance of the tree through many changes, string keys while the table
// grows, dropping while read, the choice of an index and the index queries.
#include "DbTestSupport.h"

#include "cmn/db/IndexTree.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>

using namespace DbTest;

namespace {

// Column widths are passed in bits in CreatePlayers, so the label's 96 bits give the 12 bytes
// noted here.
constexpr std::uint32_t kIdentity = Code("IDEN");  // unsigned 16 bits
constexpr std::uint32_t kGoals = Code("GOAL");     // signed 8 bits
constexpr std::uint32_t kSquad = Code("SQAD");     // unsigned 4 bits
constexpr std::uint32_t kLabel = Code("LABL");     // string of 12 bytes

// Index keys start at 1 because CreateIndex refuses a key of 0 with kDbBadArgument.
constexpr std::uint32_t kByIdentity = 1;
constexpr std::uint32_t kByGoals = 2;
constexpr std::uint32_t kByLabel = 3;
constexpr std::uint32_t kBySquadThenLabel = 4;

using C = Conditions;

class IndexTest : public DbFixture {
protected:
    void CreatePlayers(std::uint16_t capacity = 64)
    {
        // The widths here are counted in bits, which matches the sizes noted on the column codes:
        // 16, 8, 4 and 96 bits, the last being 12 bytes.
        const auto columns = Columns({Column(kDbColumnUnsigned, kIdentity, 16), Column(kDbColumnSigned, kGoals, 8),
                                      Column(kDbColumnUnsigned, kSquad, 4), Column(kDbColumnString, kLabel, 96)});
        ASSERT_EQ(Q7DB_CreateTable(kDb, kPlay, columns.data(), capacity), kDbNone);
    }

    // Bindings take unsigned values, so negative goals pass in as their 32-bit pattern. The signed
    // 8-bit column and Goals turn them back into negative numbers.
    static std::int32_t AddPlayer(std::uint32_t id, std::int32_t goals, std::uint32_t squad = 0, const char* label = "")
    {
        return Insert(kPlay, Bindings()
                                 .Set(kIdentity, id)
                                 .Set(kGoals, static_cast<std::uint32_t>(goals))
                                 .Set(kSquad, squad)
                                 .Text(kLabel, label));
    }

    // The items are taken by value so that the end marker can be appended without touching the
    // caller's list. CreateIndex needs that marker, and a list holding only the marker is refused.
    // Each item's third field is 1 for a descending column.
    static std::int32_t MakeIndex(std::uint32_t key, std::vector<Q7DB_OrderItem> items, bool unique,
                                  const Q7DB_ConditionNode* filter = nullptr)
    {
        items.push_back({0, kDbEndOfList, 0});
        return Q7DB_CreateIndex(kDb, kPlay, key, items.data(), filter, unique ? 1 : 0);
    }

    // Gives a null pointer when the table has no index with this key.
    static Q7DB_Index* Index(std::uint32_t key) { return Q7DB_FindIndex(Table(kPlay), key); }

    // The rows of the index in its order.
    static std::vector<std::uint16_t> Walk(std::uint32_t key)
    {
        std::vector<std::uint16_t> rows;
        // The index must exist, because its root is read without a check. TreeFirst and TreeNext
        // give the nodes in key order.
        for (Q7DB_IndexNode* node = Q7DB_TreeFirst(Index(key)->root); node; node = Q7DB_TreeNext(node))
            rows.push_back(node->row);
        return rows;
    }

    // The bindings are resolved against the table's columns before the update. EXPECT_EQ is used
    // rather than ASSERT_EQ because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    static std::int32_t Update(std::uint16_t row, Bindings& values)
    {
        Q7DB_Table* table = Table(kPlay);
        Q7DB_Binding* bindings = values.Get();
        EXPECT_EQ(Q7DB_ResolveBindings(table, bindings, true), kDbNone);
        return Q7DB_UpdateTableRow(table, row, bindings, true, nullptr);
    }

    // Casting back to a signed 32-bit value recovers negative goals, so the tests can compare them
    // as plain ints.
    static std::int32_t Goals(std::uint16_t row) { return static_cast<std::int32_t>(Number(kPlay, kGoals, row)); }

    // Builds the condition trees that the tests pass as index filters and as where clauses for
    // counting.
    Conditions c;
};

// Checks the red-black rules and the links of a tree; returns its black height.
int BlackHeight(const Q7DB_IndexNode* node, const Q7DB_IndexNode* parent, std::uint32_t* count)
{
    // An empty child counts as one black leaf, so a lone black root gives a height of 2.
    if (!node) return 1;
    ++*count;
    // Each node must point back to the node that reached it, and the root must point to null.
    EXPECT_EQ(node->parent, parent);
    // A red node may have only black children, so no path holds two reds in a row.
    if (node->colour == kDbNodeRed) {
        EXPECT_TRUE(!node->lesser || node->lesser->colour == kDbNodeBlack);
        EXPECT_TRUE(!node->greater || node->greater->colour == kDbNodeBlack);
    }
    const int lesser = BlackHeight(node->lesser, node, count);
    const int greater = BlackHeight(node->greater, node, count);
    // Both subtrees must hold the same number of black nodes on every path. A node adds one to
    // that height only when it is black.
    EXPECT_EQ(lesser, greater);
    return lesser + (node->colour == kDbNodeBlack ? 1 : 0);
}

void ExpectBalanced(const Q7DB_Index* index)
{
    // ASSERT_TRUE is usable here because the function returns void, and a red root stops the check
    // at once.
    ASSERT_TRUE(!index->root || index->root->colour == kDbNodeBlack);
    std::uint32_t count = 0;
    BlackHeight(index->root, nullptr, &count);
    // The nodes reached from the root must match the count the index keeps, so a detached or
    // doubly linked node shows up here.
    EXPECT_EQ(count, index->nodeCount);
}

// Realloc that always moves the block and poisons the old one, so that
// anything still pointing into old row storage reads garbage (or, in the
// sanitizer build, fails at once).
std::int32_t MovingRealloc(void*, void* block, std::size_t oldSize, std::size_t newSize, void** moved)
{
    void* fresh = std::malloc(newSize);
    // Only the smaller of the two sizes is copied, so neither a growing nor a shrinking block is
    // read or written past its end.
    std::memcpy(fresh, block, std::min(oldSize, newSize));
    std::memset(block, 0xEE, oldSize);
    std::free(block);
    *moved = fresh;
    return kDbNone;
}

// These hooks allocate with the C library, so no heap handle is needed and null is returned for
// it.
std::int32_t MallocOpen(std::int32_t, std::uint32_t, void** heap)
{
    *heap = nullptr;
    return kDbNone;
}
std::int32_t MallocClose(void*) { return kDbNone; }
std::int32_t MallocAlloc(void*, std::size_t size, void** block)
{
    *block = std::malloc(size);
    return kDbNone;
}
std::int32_t MallocFree(void*, void* block)
{
    std::free(block);
    return kDbNone;
}

// MallocAlloc fills two slots of the table. Only MovingRealloc differs from the plain malloc
// hooks.
constexpr Q7DB_MemoryHooks kMovingHooks = {MallocOpen, MallocClose, MallocAlloc, MallocAlloc, MovingRealloc, MallocFree};

} // namespace

TEST_F(IndexTest, AUniqueIndexRefusesARepeatedKeyOnInsert)
{
    CreatePlayers();
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    // Inserting in this order puts rows 0 to 6 into a small tree with nodes on several levels.
    for (std::uint32_t id : {50, 20, 80, 10, 30, 70, 90}) ASSERT_EQ(AddPlayer(id, 0), kDbNone);
    Q7DB_Table* table = Table(kPlay);
    // The root's key depends on how the tree was balanced, so it is read back rather than assumed.
    const std::uint32_t atRoot = Number(kPlay, kIdentity, Index(kByIdentity)->root->row);
    // The repeats hit the root, the leftmost leaf (10), the rightmost leaf (90) and an inner node
    // (30). This tests the duplicate check at each kind of position.
    for (std::uint32_t repeated : {atRoot, 10u, 90u, 30u}) {
        EXPECT_EQ(AddPlayer(repeated, 5), kDbUniquenessViolation) << repeated;
        EXPECT_EQ(table->used, 7) << "the refused row's slot is given back";
    }
    // A refused row taken from the deleted chain goes back to it.
    Q7DB_DeleteTableRow(table, 2);
    // Row 2, which held identity 80, is now deleted. This insert takes its slot from the chain and
    // is then refused over 50, so the slot must go back.
    EXPECT_EQ(AddPlayer(50, 5), kDbUniquenessViolation);
    EXPECT_EQ(table->deleted, 1);
    EXPECT_EQ(table->chainHead, 2);
    // Six live rows, and the index holds exactly those six.
    EXPECT_EQ(Count(kPlay), 6);
    EXPECT_EQ(Index(kByIdentity)->nodeCount, 6u);
    ASSERT_EQ(AddPlayer(80, 5), kDbNone);  // the deleted row's key is free again
    // The accepted row reused the deleted slot 2, as its goals show.
    EXPECT_EQ(Goals(2), 5);
}

TEST_F(IndexTest, AUniqueIndexRefusesARepeatedKeyOnUpdateAndKeepsTheRow)
{
    CreatePlayers();
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    ASSERT_EQ(MakeIndex(kByLabel, {{0, kLabel, 0}}, true), kDbNone);
    ASSERT_EQ(AddPlayer(1, 10, 0, "one"), kDbNone);
    ASSERT_EQ(AddPlayer(2, 20, 0, "two"), kDbNone);
    ASSERT_EQ(AddPlayer(3, 30, 0, "three"), kDbNone);
    // The second index refuses after the first agreed: neither changes.
    EXPECT_EQ(Update(1, Bindings().Set(kIdentity, 9).Set(kGoals, 99).Text(kLabel, "one")), kDbUniquenessViolation);
    // Row 1 still holds identity 2, goals 20 and label "two". The identity index had agreed to 9
    // before the label index refused "one", which row 0 holds.
    EXPECT_EQ(Number(kPlay, kIdentity, 1), 2u);
    EXPECT_EQ(Goals(1), 20);
    EXPECT_EQ(Text(kPlay, kLabel, 1), "two");
    // Identity 1 belongs to row 0, so moving row 2 onto it is refused.
    EXPECT_EQ(Update(2, Bindings().Set(kIdentity, 1)), kDbUniquenessViolation);
    EXPECT_EQ(Walk(kByIdentity), (std::vector<std::uint16_t>{0, 1, 2}));
    // In label order the rows read "one" (row 0), "three" (row 2), "two" (row 1).
    EXPECT_EQ(Walk(kByLabel), (std::vector<std::uint16_t>{0, 2, 1}));
    // Its own key, and keys no other row has, are taken.
    ASSERT_EQ(Update(1, Bindings().Set(kIdentity, 2).Set(kGoals, 21)), kDbNone);
    ASSERT_EQ(Update(0, Bindings().Set(kIdentity, 7).Text(kLabel, "zero")), kDbNone);
    // The identities are now row 1 = 2, row 2 = 3 and row 0 = 7. The labels read "three", "two",
    // "zero".
    EXPECT_EQ(Walk(kByIdentity), (std::vector<std::uint16_t>{1, 2, 0}));
    EXPECT_EQ(Walk(kByLabel), (std::vector<std::uint16_t>{2, 1, 0}));
    ExpectBalanced(Index(kByIdentity));
}

TEST_F(IndexTest, BuildingAUniqueIndexOverRepeatedKeysLeavesNoIndex)
{
    CreatePlayers();
    // Every row gets identity 0, and goals 1 repeat, so only a non-unique goals index can be
    // built.
    for (std::int32_t goals : {1, 2, 1}) ASSERT_EQ(AddPlayer(0, goals), kDbNone);
    EXPECT_EQ(MakeIndex(kByGoals, {{0, kGoals, 0}}, true), kDbUniquenessViolation);
    // The failed build must not leave a partly filled index behind under key 2.
    EXPECT_EQ(Q7DB_CheckIndex(kDb, kPlay, kByGoals), kDbIndexDoesNotExist);
    ASSERT_EQ(MakeIndex(kByGoals, {{0, kGoals, 0}}, false), kDbNone);
    // The same key is free again, and all three rows go into the non-unique index.
    EXPECT_EQ(Index(kByGoals)->nodeCount, 3u);
}

TEST_F(IndexTest, KeyOrdersAscendingAndDescending)
{
    CreatePlayers();
    // Rows 0 to 5: (squad, goals).
    const std::pair<std::uint32_t, std::int32_t> rows[] = {{1, 5}, {2, -3}, {1, -7}, {2, 9}, {1, 5}, {3, 0}};
    // The rows are numbered 0 to 5 in the order of the pairs.
    for (const auto& [squad, goals] : rows) ASSERT_EQ(AddPlayer(0, goals, squad), kDbNone);
    // Key 10 orders by goals descending. Key 11 orders by squad descending, then goals ascending.
    // Key 12 orders by goals ascending, then squad ascending.
    ASSERT_EQ(MakeIndex(10, {{0, kGoals, 1}}, false), kDbNone);
    ASSERT_EQ(MakeIndex(11, {{0, kSquad, 1}, {0, kGoals, 0}}, false), kDbNone);
    ASSERT_EQ(MakeIndex(12, {{0, kGoals, 0}, {0, kSquad, 0}}, false), kDbNone);
    // Signed goals, highest first; equal keys in row order.
    EXPECT_EQ(Walk(10), (std::vector<std::uint16_t>{3, 0, 4, 5, 1, 2}));
    // Squads highest first, their goals lowest first.
    EXPECT_EQ(Walk(11), (std::vector<std::uint16_t>{5, 1, 3, 2, 0, 4}));
    // Goals run -7 (row 2), -3 (row 1), 0 (row 5), 5, 5, 9 (row 3). Rows 0 and 4 tie on both goals
    // 5 and squad 1, so they stay in row order.
    EXPECT_EQ(Walk(12), (std::vector<std::uint16_t>{2, 1, 5, 0, 4, 3}));
}

TEST_F(IndexTest, AFilteredIndexHoldsOnlyTheRowsThatSatisfyIt)
{
    CreatePlayers();
    for (std::int32_t goals : {3, 8, 6, 1}) ASSERT_EQ(AddPlayer(0, goals), kDbNone);
    // The filter keeps rows with goals above 5. Of goals 3, 8, 6, 1 that leaves row 2 (6) and row
    // 1 (8), in key order.
    ASSERT_EQ(MakeIndex(kByGoals, {{0, kGoals, 0}}, true, c.Node(kDbOpGreater, C::Col(kGoals), C::Int(5))), kDbNone);
    EXPECT_EQ(Walk(kByGoals), (std::vector<std::uint16_t>{2, 1}));
    // Rows outside the filter may repeat keys of the unique index freely.
    ASSERT_EQ(AddPlayer(0, 3), kDbNone);
    // Goals 8 lies inside the filter, where row 1 already holds it, so the insert is refused.
    EXPECT_EQ(AddPlayer(0, 8), kDbUniquenessViolation);
    ASSERT_EQ(Update(1, Bindings().Set(kGoals, 2)), kDbNone);  // leaves the filter
    ASSERT_EQ(Update(0, Bindings().Set(kGoals, 9)), kDbNone);  // comes into it
    ASSERT_EQ(Update(2, Bindings().Set(kGoals, 7)), kDbNone);  // moves within it
    // Row 2 now holds 7 and row 0 holds 9. Row 1 left the filter with 2.
    EXPECT_EQ(Walk(kByGoals), (std::vector<std::uint16_t>{2, 0}));
    // Seeking finds only rows within the filter.
    const Q7DB_Index* index = Index(kByGoals);
    const Q7DB_IndexNode* seven = Q7DB_IndexSeek(index, kDbOpEqual, C::Int(7));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->row, 2);
    // Row 4 has goals 3 but lies outside the filter, so the seek finds nothing.
    EXPECT_EQ(Q7DB_IndexSeek(index, kDbOpEqual, C::Int(3)), nullptr);
    const Q7DB_IndexNode* above = Q7DB_IndexSeek(index, kDbOpGreater, C::Int(7));
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->row, 0);
    // Deleting row 0 must also remove its node from the filtered index.
    Q7DB_DeleteTableRow(Table(kPlay), 0);
    EXPECT_EQ(Walk(kByGoals), (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(Index(kByGoals)->nodeCount, 1u);
}

TEST_F(IndexTest, SeekingFindsWhereEachComparisonsRowsBegin)
{
    CreatePlayers();
    // The values hold repeats (4 three times, -2 twice) so that seeks must land on the first of a
    // run of equal keys.
    const std::int32_t goals[] = {4, -2, 7, 4, 0, 9, -2, 4, 12, -8};
    for (std::int32_t g : goals) ASSERT_EQ(AddPlayer(0, g), kDbNone);
    ASSERT_EQ(MakeIndex(20, {{0, kGoals, 0}}, false), kDbNone);
    // The same column is indexed in both orders, so each seek is checked against ascending and
    // descending trees.
    ASSERT_EQ(MakeIndex(21, {{0, kGoals, 1}}, false), kDbNone);
    const std::uint32_t ops[] = {kDbOpLess, kDbOpLessEqual, kDbOpEqual, kDbOpGreater, kDbOpGreaterEqual};
    const std::function<bool(std::int32_t, std::int32_t)> tests[] = {
        std::less<>(), std::less_equal<>(), std::equal_to<>(), std::greater<>(), std::greater_equal<>()};
    // The probe values include one below the minimum (-9), the minimum itself (-8), repeated keys
    // (-2, 4), a missing value inside the range (3), the maximum (12) and one above it (13).
    for (std::uint32_t key : {20u, 21u})
        for (int o = 0; o < 5; ++o)
            for (std::int32_t value : {-9, -8, -2, 3, 4, 12, 13}) {
                // The expected goals come from applying the comparison directly to every value.
                std::multiset<std::int32_t> expected;
                for (std::int32_t g : goals)
                    if (tests[o](g, value)) expected.insert(g);
                const Q7DB_Index* index = Index(key);
                const Q7DB_Operand operand = C::Int(value);
                std::multiset<std::int32_t> found;
                // The seek must return the first node of the run that satisfies the comparison in
                // index order. The walk then stops at the first node where it fails. For example,
                // value 4 with GreaterEqual on key 20 starts at the first 4 and yields 4, 4, 4, 7,
                // 9, 12.
                for (Q7DB_IndexNode* node = Q7DB_IndexSeek(index, ops[o], operand);
                     node && Q7DB_IndexKeyHolds(index, node, ops[o], operand); node = Q7DB_TreeNext(node))
                    found.insert(Goals(node->row));
                // Multisets are compared, so the order of the walk does not matter, but each
                // repeat must be found exactly once.
                EXPECT_EQ(found, expected) << "index " << key << " op " << o << " value " << value;
                // Counting through the index gives the same.
                EXPECT_EQ(Count(kPlay, c.Node(ops[o], C::Col(kGoals), C::Int(value))), expected.size());
            }
}

TEST_F(IndexTest, StringKeysStayRightWhileTheTableGrowsAndMoves)
{
    // The database is reopened with the moving hooks, so every later growth of the table moves its
    // row storage to a new block.
    Q7DB_Close();
    Q7DB_SetMemoryHooks(&kMovingHooks);
    Q7DB_Config config;
    ASSERT_EQ(Q7DB_Open(Q7DB_GetDefaultConfig(&config)), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(kDb, 0), kDbNone);
    CreatePlayers(4);
    ASSERT_EQ(MakeIndex(kByLabel, {{0, kLabel, 0}}, true), kDbNone);
    // Key 4 orders by squad ascending, then by label descending.
    ASSERT_EQ(MakeIndex(kBySquadThenLabel, {{0, kSquad, 0}, {0, kLabel, 1}}, false), kDbNone);
    std::mt19937 random(7);
    std::set<std::string> labels;
    // The capacity rises from 4 by 12 each round up to 388, and each round sets the table to 12
    // more than that. The casts keep the arithmetic in 16 bits.
    for (std::uint16_t capacity = 4; capacity < 400; capacity = static_cast<std::uint16_t>(capacity + 12)) {
        // Refused inserts do not raise the count, so the loop keeps drawing labels until the table
        // is full.
        while (Count(kPlay) < capacity) {
            const std::string label = "p" + std::to_string(random() % 100000);
            const std::int32_t result = AddPlayer(0, 0, random() % 16, label.c_str());
            // A label that is new to the set must be accepted, and a repeated label must be
            // refused by the unique index.
            ASSERT_EQ(result, labels.insert(label).second ? kDbNone : kDbUniquenessViolation);
        }
        // Rename a few and delete one between growths.
        for (int i = 0; i < 3; ++i) {
            // The row is drawn from every slot used so far, deleted ones included, so those are
            // skipped.
            const std::uint16_t row = static_cast<std::uint16_t>(random() % Table(kPlay)->used);
            if (Q7DB_IsRowDeleted(Table(kPlay), Q7DB_RowAddress(Table(kPlay), row))) continue;
            const std::string renamed = "r" + std::to_string(random() % 100000);
            const std::string old = Text(kPlay, kLabel, row);
            const std::int32_t result = Update(row, Bindings().Text(kLabel, renamed));
            // A taken name is refused, and the set keeps the row's old label.
            if (labels.count(renamed)) {
                ASSERT_EQ(result, kDbUniquenessViolation);
                continue;
            }
            ASSERT_EQ(result, kDbNone);
            labels.erase(old);
            labels.insert(renamed);
        }
        // Deleting the root's row each round removes a node at the top of the tree.
        const std::uint16_t victim = Index(kByLabel)->root->row;
        labels.erase(Text(kPlay, kLabel, victim));
        Q7DB_DeleteTableRow(Table(kPlay), victim);
        // The capacity is raised after the changes, so the checks below run on storage that has
        // just moved.
        ASSERT_EQ(Q7DB_SetTableCapacity(kDb, kPlay, static_cast<std::uint16_t>(capacity + 12)), kDbNone);
        // Every label is found by seeking, and the walk is in order.
        std::vector<std::string> walked;
        for (std::uint16_t row : Walk(kByLabel)) walked.push_back(Text(kPlay, kLabel, row));
        // A std::set holds the labels in byte order, so the index walk must give the same
        // sequence.
        ASSERT_EQ(walked, std::vector<std::string>(labels.begin(), labels.end()));
        for (const std::string& label : labels) {
            Q7DB_IndexNode* node = Q7DB_IndexSeek(Index(kByLabel), kDbOpEqual, C::Str(label.c_str()));
            ASSERT_NE(node, nullptr) << label;
            EXPECT_EQ(Text(kPlay, kLabel, node->row), label);
        }
        std::vector<std::pair<std::uint32_t, std::string>> bySquad;
        for (std::uint16_t row : Walk(kBySquadThenLabel)) bySquad.emplace_back(Number(kPlay, kSquad, row), Text(kPlay, kLabel, row));
        // Squads must rise, and within a squad the labels must fall, matching the descending
        // second column of key 4.
        ASSERT_TRUE(std::is_sorted(bySquad.begin(), bySquad.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        }));
        ExpectBalanced(Index(kByLabel));
        ExpectBalanced(Index(kBySquadThenLabel));
    }
    // The database is closed while the moving hooks are still set, so the blocks they gave out are
    // freed through them.
    Q7DB_Close();
    Q7DB_SetMemoryHooks(nullptr);
}

TEST_F(IndexTest, TheTreeStaysBalancedThroughInsertsUpdatesAndDeletes)
{
    CreatePlayers(2000);
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    ASSERT_EQ(MakeIndex(kByGoals, {{0, kGoals, 0}}, false), kDbNone);
    std::mt19937 random(11);
    std::set<std::uint32_t> ids;
    // Each step inserts, deletes or updates, chosen at random with a fixed seed, so a failure
    // repeats the same way.
    for (int step = 0; step < 6000; ++step) {
        Q7DB_Table* table = Table(kPlay);
        const std::uint32_t action = random() % 3;
        // An insert is forced when no live row exists. This also covers the start, where used is 0
        // and the modulo below would divide by zero.
        if (action == 0 || table->used == table->deleted) {
            // Identities are drawn below 5000, so repeats happen and must be refused.
            const std::uint32_t id = random() % 5000;
            // New goals span -10 to 9. Updates set 0 to 19, so rows move across the goals tree.
            const std::int32_t result = AddPlayer(id, static_cast<std::int32_t>(random() % 20) - 10);
            ASSERT_EQ(result, ids.insert(id).second ? kDbNone : kDbUniquenessViolation);
            continue;
        }
        const std::uint16_t row = static_cast<std::uint16_t>(random() % table->used);
        if (Q7DB_IsRowDeleted(table, Q7DB_RowAddress(table, row))) continue;
        if (action == 1) {
            // The deleted row's identity becomes free for later inserts.
            ids.erase(Number(kPlay, kIdentity, row));
            Q7DB_DeleteTableRow(table, row);
        } else {
            ASSERT_EQ(Update(row, Bindings().Set(kGoals, random() % 20)), kDbNone);
        }
    }
    ExpectBalanced(Index(kByIdentity));
    ExpectBalanced(Index(kByGoals));
    // The unique index holds exactly one node per live identity.
    EXPECT_EQ(Index(kByIdentity)->nodeCount, ids.size());
    std::vector<std::uint32_t> walked;
    for (std::uint16_t row : Walk(kByIdentity)) walked.push_back(Number(kPlay, kIdentity, row));
    EXPECT_EQ(walked, std::vector<std::uint32_t>(ids.begin(), ids.end()));
    std::vector<std::int32_t> goals;
    for (std::uint16_t row : Walk(kByGoals)) goals.push_back(Goals(row));
    // Goals may repeat, so only their order is checked, not their set.
    EXPECT_TRUE(std::is_sorted(goals.begin(), goals.end()));
}

TEST_F(IndexTest, AnIndexThatCursorsReadGoesWhenTheyLetGo)
{
    CreatePlayers();
    ASSERT_EQ(AddPlayer(1, 1), kDbNone);
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    Q7DB_Index* index = Index(kByIdentity);
    // Raising the count stands in for a cursor that still reads the index.
    index->refCount = 1;  // as an open cursor holds it
    ASSERT_EQ(Q7DB_DropIndex(kDb, kPlay, kByIdentity), kDbNone);
    EXPECT_EQ(Q7DB_CheckIndex(kDb, kPlay, kByIdentity), kDbIndexDoesNotExist);
    // The count starts non-zero, so the test can see it written back as 0. The null keys pointer
    // asks only for the count.
    std::uint32_t count = 9;
    ASSERT_EQ(Q7DB_ListIndexes(kDb, kPlay, nullptr, &count), kDbNone);
    EXPECT_EQ(count, 0u);
    // Still kept up to date for its readers, and the table cannot go.
    ASSERT_EQ(AddPlayer(2, 2), kDbNone);
    // The dropped index still takes the new row, giving 2 nodes.
    EXPECT_EQ(index->nodeCount, 2u);
    // The table cannot be dropped while the held index is still in use.
    EXPECT_EQ(Q7DB_DropTable(kDb, kPlay), kDbTableInUse);
    // A new index may reuse key 1 while the dropped one is still held.
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);  // the key is free
    index->refCount = 0;
    // Once the count is 0, the record is freed, and the table can then be dropped.
    Q7DB_DropIndexRecord(index);
    ASSERT_EQ(Q7DB_DropTable(kDb, kPlay), kDbNone);
}

TEST_F(IndexTest, CreateDropAndQueries)
{
    CreatePlayers();
    const Q7DB_OrderItem none[] = {{0, kDbEndOfList, 0}};
    // The calls are refused for a key of 0, a null list, and a list holding only the end marker.
    EXPECT_EQ(Q7DB_CreateIndex(kDb, kPlay, 0, none, nullptr, 0), kDbBadArgument);
    EXPECT_EQ(Q7DB_CreateIndex(kDb, kPlay, 5, nullptr, nullptr, 0), kDbBadArgument);
    EXPECT_EQ(Q7DB_CreateIndex(kDb, kPlay, 5, none, nullptr, 0), kDbBadArgument);
    // Both the key columns and the columns in the filter must exist in the table.
    EXPECT_EQ(MakeIndex(5, {{0, Code("XXXX"), 0}}, false), kDbColumnDoesNotExist);
    EXPECT_EQ(MakeIndex(5, {{0, kGoals, 0}}, false, c.Node(kDbOpEqual, C::Col(Code("XXXX")), C::Int(1))),
              kDbColumnDoesNotExist);
    EXPECT_EQ(MakeIndex(5, {{0, kGoals, 0}}, false, c.Node(kDbOpEqual, C::Col(kGoals), C::Int(1))), kDbNone);
    ASSERT_EQ(MakeIndex(6, {{0, kSquad, 1}, {0, kIdentity, 0}, {0, kLabel, 0}}, true), kDbNone);
    // Key 6 already exists, so the new index is refused whatever its columns.
    EXPECT_EQ(MakeIndex(6, {{0, kGoals, 0}}, false), kDbIndexExists);
    EXPECT_EQ(Q7DB_CreateIndex(kDb, kTeam, 7, none, nullptr, 0), kDbBadArgument);
    // The 9 is a value that neither answer gives, so the test can see each call overwrite it.
    std::uint8_t unique = 9;
    ASSERT_EQ(Q7DB_IsIndexUnique(kDb, kPlay, 5, &unique), kDbNone);
    EXPECT_EQ(unique, 0);
    ASSERT_EQ(Q7DB_IsIndexUnique(kDb, kPlay, 6, &unique), kDbNone);
    EXPECT_EQ(unique, 1);
    EXPECT_EQ(Q7DB_IsIndexUnique(kDb, kPlay, 8, &unique), kDbIndexDoesNotExist);
    std::uint32_t keys[4] = {};
    std::uint32_t count = 4;
    // The keys come back in ascending order, with the count lowered from the buffer's 4 to the 2
    // present.
    ASSERT_EQ(Q7DB_ListIndexes(kDb, kPlay, keys, &count), kDbNone);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(keys[0], 5u);
    EXPECT_EQ(keys[1], 6u);
    Q7DB_IndexKeyInfo info[3];
    count = 3;
    ASSERT_EQ(Q7DB_GetIndexKey(kDb, kPlay, 6, info, &count), kDbNone);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(info[0].table, kPlay);
    EXPECT_EQ(info[0].column, kSquad);
    EXPECT_EQ(info[0].descending, 1u);
    // The info's index field is the column's position in the table, as FindColumn gives it.
    EXPECT_EQ(info[0].index, Q7DB_FindColumn(Table(kPlay), kSquad));
    EXPECT_EQ(info[1].column, kIdentity);
    EXPECT_EQ(info[1].descending, 0u);
    // Key 0 is refused as an argument. Key 9 was never made, so it does not exist.
    EXPECT_EQ(Q7DB_DropIndex(kDb, kPlay, 0), kDbBadArgument);
    EXPECT_EQ(Q7DB_DropIndex(kDb, kPlay, 9), kDbIndexDoesNotExist);
    ASSERT_EQ(Q7DB_DropIndex(kDb, kPlay, 5), kDbNone);
    EXPECT_EQ(Q7DB_CheckIndex(kDb, kPlay, 5), kDbIndexDoesNotExist);
    EXPECT_EQ(Q7DB_CheckIndex(kDb, kPlay, 6), kDbNone);
}

TEST_F(IndexTest, ClearingEmptiesTheIndexesAndKeepsThem)
{
    CreatePlayers(4);
    for (std::uint32_t id = 1; id <= 4; ++id) ASSERT_EQ(AddPlayer(id, 0), kDbNone);
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    // Clearing removes every row, but the index stays, holding no nodes.
    ASSERT_EQ(Q7DB_ClearTable(kDb, kPlay), kDbNone);
    EXPECT_EQ(Index(kByIdentity)->nodeCount, 0u);
    EXPECT_EQ(Index(kByIdentity)->root, nullptr);
    // The capacity is set again before the table is refilled.
    ASSERT_EQ(Q7DB_SetTableCapacity(kDb, kPlay, 4), kDbNone);
    // After clearing, the insert lands in row 0, and the unique check works on the emptied tree.
    ASSERT_EQ(AddPlayer(3, 0), kDbNone);
    EXPECT_EQ(AddPlayer(3, 0), kDbUniquenessViolation);
    EXPECT_EQ(Walk(kByIdentity), (std::vector<std::uint16_t>{0}));
}

TEST_F(IndexTest, TheCheapestIndexServesAScan)
{
    CreatePlayers();
    for (std::uint32_t id = 1; id <= 20; ++id) ASSERT_EQ(AddPlayer(id, static_cast<std::int32_t>(id % 4)), kDbNone);
    ASSERT_EQ(MakeIndex(kByGoals, {{0, kGoals, 0}}, false), kDbNone);
    ASSERT_EQ(MakeIndex(kByIdentity, {{0, kIdentity, 0}}, true), kDbNone);
    // The key kByLabel here names a filtered index over squad that holds only rows with goals
    // equal to 2.
    ASSERT_EQ(MakeIndex(kByLabel, {{0, kSquad, 0}}, false, c.Node(kDbOpEqual, C::Col(kGoals), C::Int(2))), kDbNone);
    const Q7DB_Table* table = Table(kPlay);
    // Returns the chosen index's key (0 for none) and whether a seek condition was found. The
    // resolved condition is freed before returning.
    auto choose = [&](const Q7DB_ConditionNode* where, std::vector<Q7DB_IndexKeyEntry> order = {}) {
        Q7DB_ConditionNode* resolved = nullptr;
        const Q7DB_Table* tables[1] = {table};
        EXPECT_EQ(Q7DB_ResolveCondition(where, tables, 1, &resolved), kDbNone);
        Q7DB_Index* chosen = nullptr;
        const Q7DB_ConditionNode* seek = nullptr;
        Q7DB_ChooseIndex(table, resolved, order.data(), static_cast<std::uint32_t>(order.size()), &chosen, &seek);
        const std::pair<std::uint32_t, bool> result = {chosen ? chosen->key : 0u, seek != nullptr};
        Q7DB_FreeCondition(resolved);
        return result;
    };
    Q7DB_ConditionNode* goals = c.Node(kDbOpEqual, C::Col(kGoals), C::Int(3));
    Q7DB_ConditionNode* identity = c.Node(kDbOpGreater, C::Col(kIdentity), C::Int(17));
    Q7DB_ConditionNode* filter = c.Node(kDbOpEqual, C::Col(kGoals), C::Int(2));
    Q7DB_ConditionNode* squad = c.Node(kDbOpEqual, C::Col(kSquad), C::Int(0));
    const auto byGoals = std::make_pair(kByGoals, true);
    const auto byIdentity = std::make_pair(kByIdentity, true);
    // A single equality on goals is served by the goals index through a seek.
    EXPECT_EQ(choose(goals), byGoals);
    EXPECT_EQ(choose(c.And(goals, identity)), byIdentity);  // unique beats a run of equals
    // Every row has squad 0. The filter's own comparison appears in the where clause, so the
    // filtered index may serve.
    EXPECT_EQ(choose(c.And(squad, filter)), std::make_pair(kByLabel, false));  // its filter is met
    // Without the filter's comparison, the filtered index may not serve, and no index is chosen.
    EXPECT_EQ(choose(squad), std::make_pair(0u, false));
    const std::uint8_t goalColumn = static_cast<std::uint8_t>(Q7DB_FindColumn(table, kGoals));
    // With no where clause, only the order list decides. Its third field is 1 in the first call
    // and 0 in the second.
    EXPECT_EQ(choose(nullptr, {{kPlay, goalColumn, 1}}), std::make_pair(kByGoals, false));
    EXPECT_EQ(choose(nullptr, {{kPlay, goalColumn, 0}}), std::make_pair(0u, false));
    // Goals are the identity modulo 4. Of identities 18, 19 and 20 only 19 has goals 3, giving 1.
    EXPECT_EQ(Count(kPlay, c.And(goals, identity)), 1);
    // Goals 2 falls on identities 2, 6, 10, 14 and 18, and all of them have squad 0, giving 5.
    EXPECT_EQ(Count(kPlay, c.And(squad, filter)), 5);
}
