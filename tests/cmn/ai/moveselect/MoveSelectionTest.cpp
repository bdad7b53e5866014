// Move-table selection: level limits, the memoised move conditions, reach and
// height, the actor's frame and hand, categories, order bytes, distances,
// ranks and keys.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/moveselect/MoveSelection.h"
#include "cmn/ai/skatermoves/MoveConditions.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using ZK::Math::Vector3;

namespace {

std::int32_t g_conditionCalls[kMoveCategoryCount] = {};
std::int32_t g_conditionAnswer[kMoveCategoryCount] = {};

std::int32_t CountedCondition(std::int32_t category)
{
    ++g_conditionCalls[category];
    return g_conditionAnswer[category];
}

template <std::int32_t Category>
std::int32_t CountedConditionOf(tCanSkate*, const Vector3&)
{
    return CountedCondition(Category);
}

class MoveSelectionTest : public ::testing::Test {
protected:
    MoveSelectionTest()
    {
        std::copy(std::begin(g_moveConditionTable), std::end(g_moveConditionTable), savedConditions_);
        g_moveConditionTable[1] = CountedConditionOf<1>;
        g_moveConditionTable[2] = CountedConditionOf<2>;
        g_moveConditionTable[12] = CountedConditionOf<12>;
        std::fill(std::begin(g_conditionCalls), std::end(g_conditionCalls), 0);
        std::fill(std::begin(g_conditionAnswer), std::end(g_conditionAnswer), 1);
        g_matchAIGlobals = {};
        g_aiTuning.moveLength = 100.0f;
        g_aiTuning.moveSecondLength = 10.0f;
        g_aiTuning.moveDistanceFactor = 1.0f;
        skater_.SetSizeFactor(1.0f);
        entries_.reserve(16);
    }
    ~MoveSelectionTest() override
    {
        std::copy(std::begin(savedConditions_), std::end(savedConditions_), g_moveConditionTable);
    }

    // A plain entry (kind 6) reaching 100 from (x, 0, z) for either hand.
    CSkaterMove& Add(float x, float z, std::int32_t category = 0, std::int8_t order = 0)
    {
        CSkaterMove entry{};
        entry.kind = 6;
        entry.rank = -1;
        entry.order = order;
        entry.category = category;
        entry.offsets[0] = entry.offsets[1] = {x, 0.0f, z};
        entries_.push_back(entry);
        return entries_.back();
    }
    const CSkaterMove* Select(const Vector3& target, std::int32_t levelLimit = 10, std::int32_t key = 0)
    {
        pointers_.clear();
        for (CSkaterMove& entry : entries_) pointers_.push_back(&entry);
        const MoveTable table{pointers_.data(), static_cast<std::int32_t>(pointers_.size())};
        return SelectMoveEntry(table, {&skater_, target, {0.0f, 0.0f, 0.0f}}, levelLimit, key);
    }
    std::int32_t IndexOf(const CSkaterMove* entry) const
    {
        return entry ? static_cast<std::int32_t>(entry - entries_.data()) : -1;
    }

    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::Skater skater_{3, 1};
    // Reserved once, so that entries keep their places while tests add more.
    std::vector<CSkaterMove> entries_;

private:
    std::vector<CSkaterMove*> pointers_;
    MoveConditionFn savedConditions_[kMoveCategoryCount];
};

}  // namespace

TEST_F(MoveSelectionTest, EntriesAtOrAboveTheLevelLimitAreNeverAsked)
{
    Add(0, 50, 1).level = 3;
    Add(0, 50, 2).level = 4;
    EXPECT_EQ(Select({0, 0, 50}, 3), nullptr);
    EXPECT_EQ(g_conditionCalls[1] + g_conditionCalls[2], 0);
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 4)), 0);
}

TEST_F(MoveSelectionTest, ConditionsAreAskedOncePerSelectionUnlessTheyAnswerZero)
{
    Add(0, 50, 1);
    Add(0, 60, 1);
    Add(0, 70, 2);
    Add(0, 80, 2);
    g_conditionAnswer[2] = 0;
    EXPECT_EQ(IndexOf(Select({0, 0, 50})), 0);
    EXPECT_EQ(g_conditionCalls[1], 1);
    EXPECT_EQ(g_conditionCalls[2], 2);
    Select({0, 0, 50});  // a new selection asks again
    EXPECT_EQ(g_conditionCalls[1], 2);
}

TEST_F(MoveSelectionTest, TheTargetMustBeWithinReachAndHeight)
{
    Add(0, 500);
    EXPECT_EQ(Select({0, 0, 399}), nullptr);
    EXPECT_EQ(IndexOf(Select({0, 0, 400})), 0);
    EXPECT_EQ(Select({0, 49, 500}), nullptr);
    EXPECT_EQ(IndexOf(Select({0, 48, 500})), 0);
    skater_.SetSizeFactor(2.0f);  // the offset doubles, the reach with it
    EXPECT_EQ(IndexOf(Select({0, 0, 1000})), 0);
    EXPECT_EQ(Select({0, 0, 500}), nullptr);
}

TEST_F(MoveSelectionTest, TheTargetIsTakenInTheActorsFrameAndForItsHand)
{
    CSkaterMove& entry = Add(0, 300);
    skater_.PlacedBody().SetHeading(ZK::Math::kPi / 2.0f);  // moving along +x
    EXPECT_EQ(IndexOf(Select({300, 0, 0})), 0);
    EXPECT_EQ(Select({0, 0, 300}), nullptr);

    skater_.PlacedBody().SetHeading(0.0f);
    entry.offsets[1] = {0.0f, 0.0f, -300.0f};  // the role-zero hand's
    EXPECT_EQ(IndexOf(Select({0, 0, 300})), 0);
    AITest::Skater roleZero(4, 0);
    roleZero.SetSizeFactor(1.0f);
    CSkaterMove* pointer = &entry;
    const MoveTable table{&pointer, 1};
    EXPECT_EQ(SelectMoveEntry(table, {&roleZero, {0, 0, 300}, {}}, 10, 0), nullptr);
    EXPECT_EQ(SelectMoveEntry(table, {&roleZero, {0, 0, -300}, {}}, 10, 0), &entry);
}

TEST_F(MoveSelectionTest, CategoryThenOrderByteThenTheSmallerDistanceWins)
{
    Add(0, 40, 0, 5);
    Add(0, 50, 0, 5);  // equal distance to the target: does not replace
    Add(0, 70, 0, 5);
    EXPECT_EQ(IndexOf(Select({0, 0, 45})), 0);
    Add(0, 100, 0, 6);  // a higher order byte wins from afar
    EXPECT_EQ(IndexOf(Select({0, 0, 45})), 3);
    Add(0, 140, 1, 0);  // a higher category wins over everything
    EXPECT_EQ(IndexOf(Select({0, 0, 45})), 4);
    Add(0, 45, 0, 9);  // a lower category never replaces
    EXPECT_EQ(IndexOf(Select({0, 0, 45})), 4);
}

TEST_F(MoveSelectionTest, AnOutrankedEntryWinsOnlyOnCategoryOrOrderByte)
{
    CSkaterMove& first = Add(0, 80);
    first.kind = 1;
    first.rank = 3;
    CSkaterMove& second = Add(0, 50);  // nearer, but rank 5 is above 3
    second.kind = 1;
    second.rank = 5;
    EXPECT_EQ(IndexOf(Select({0, 0, 50})), 0);
    second.order = 1;
    EXPECT_EQ(IndexOf(Select({0, 0, 50})), 1);
    second.order = 0;
    second.rank = 2;  // ranked below: its own distance counts
    EXPECT_EQ(IndexOf(Select({0, 0, 50})), 1);
    second.rank = -1;  // unranked
    EXPECT_EQ(IndexOf(Select({0, 0, 50})), 1);
}

TEST_F(MoveSelectionTest, KeyedEntriesFollowTheGivenKeyOnceOneIsChosen)
{
    CSkaterMove& a = Add(0, 60);
    a.kind = 0;
    a.key = 7;
    CSkaterMove& b = Add(0, 50);  // nearer, but another key
    b.kind = 0;
    b.key = 8;
    CSkaterMove& c = Add(0, 90);  // the given key after 8: a key switch
    c.kind = 0;
    c.key = 9;
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 10, 0)), 1);  // no key: by distance
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 10, 9)), 2);  // first a, then only key 9, switching
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 10, 7)), 0);  // first a; b and c lack the key

    g_matchAIGlobals.modeRecord = {1, 1};  // special mode: only categories 12 and 13
    EXPECT_EQ(Select({0, 0, 50}, 10, 0), nullptr);
    c.category = 12;
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 10, 7)), 2);
    Add(0, 50);  // plain entries are not held back
    EXPECT_EQ(IndexOf(Select({0, 0, 50}, 10, 7)), 2);
}
