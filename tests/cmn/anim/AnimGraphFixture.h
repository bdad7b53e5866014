// A database of the program's record classes for tests of the state graph:
// the animation manager's pools, the variables "motion:*" of the graph's
// inputs in a character's variable block, and the check that every node
// record went back to the pool.
#pragma once

#include "AnimDatabaseFixture.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/Variables.h"
#include "support/AnimGraphBodies.h"

#include <vector>

class AnimGraphTest : public AnimDatabaseTest {
protected:
    static constexpr std::int32_t kGraphNodes = 64;

    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        ASSERT_TRUE(context_.CreateVariables(0));
        Dravo::Database::RegisterGlobalObjects(database_);
        ASSERT_TRUE(GetAnimManager()->Init(kGraphNodes, 4));
    }
    void TearDown() override
    {
        delete block_;
        Dravo::SetCurrentBlock(nullptr);
        EXPECT_EQ(GetAnimManager()->FreeNodeCount(), kGraphNodes) << "node records left out of the pool";
        AnimDatabaseTest::TearDown();
    }

    // A file whose parameter sets declare the tests' variables.
    static animdb::DatabaseWriter Graph()
    {
        using animdb::kFloatType;
        using animdb::kIntType;
        return animdb::DatabaseWriter().ParameterSets(
            {{"motion",
              {{"value", kFloatType}, {"key", kIntType}, {"x", kFloatType}, {"y", kFloatType}, {"w0", kFloatType},
               {"w1", kFloatType}, {"w2", kFloatType}, {"i0", kIntType}, {"i1", kIntType}, {"i2", kIntType},
               {"facing", kFloatType}, {"travel", kFloatType}, {"scale", kFloatType}, {"distance", kFloatType},
               {"angle", kFloatType}, {"x1", kFloatType}, {"z1", kFloatType}, {"a1", kFloatType}}}});
    }

    // Loads the file and gives the character its variable block, the
    // current one from then on.
    void LoadGraph(const animdb::DatabaseWriter& writer)
    {
        ASSERT_TRUE(Load(writer.Build()));
        block_ = Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr);
        ASSERT_NE(block_, nullptr);
        Dravo::SetCurrentBlock(block_);
    }

    std::int32_t SlotOf(const char* variable) const { return database_.GetParameters().LookupParameter(variable); }
    void SetFloat(const char* variable, float value) { block_->SetFloat(SlotOf(variable), value); }
    void SetInt(const char* variable, std::int32_t value) { block_->SetInt(SlotOf(variable), value); }
    float GetFloat(const char* variable) const { return block_->GetFloat(SlotOf(variable)); }

    Dravo::Handle* HandleOf(std::uint32_t id) const { return database_.FindHandle(id); }

    // The sibling list from first.
    static std::vector<AnimNodeRecord*> Siblings(AnimNodeRecord* first)
    {
        std::vector<AnimNodeRecord*> list;
        for (AnimNodeRecord* node = first; node; node = node->next) list.push_back(node);
        return list;
    }
    // Gives a sibling list (and nothing below it) back to the pool.
    static void FreeList(AnimNodeRecord* first)
    {
        for (AnimNodeRecord* node : Siblings(first)) GetAnimManager()->FreeNode(node);
    }

    Dravo::VariableBlock* block_ = nullptr;
};
