// A database of the program's record classes, with its own copy of the
// names, for tests of the state graph: the animation manager's pools, the
// variables "motion:*" of the graph's inputs in a character's variable
// block, and the check that every node record went back to the pool.
#pragma once

#include "AnimDatabaseFixture.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/Variables.h"
#include "cmn/behaviour/ModuleRecords.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/Registry.h"
#include "support/AnimGraphBodies.h"

#include <vector>

class AnimGraphTest : public AnimDatabaseTest {
public:
    // The engine events that transitions anchor on: "Start", "End" and
    // "Phase" of the library "DravoEvents".
    static constexpr std::uint32_t kStartEvent = (4u << 24) | 0x1101;
    static constexpr std::uint32_t kEndEvent = (4u << 24) | 0x1102;
    static constexpr std::uint32_t kPhaseEvent = (4u << 24) | 0x1103;
    static animdb::Bytes EngineEventsModule()
    {
        return YOM::ModuleWriter(YOM::HashSegment("DravoEvents", 11), "DravoEvents")
            .Primitive("Start", kStartEvent, YOM::kPrimFloat)
            .Primitive("End", kEndEvent, YOM::kPrimFloat)
            .Primitive("Phase", kPhaseEvent, YOM::kPrimFloat)
            .Build();
    }

protected:
    static constexpr std::int32_t kGraphNodes = 64;
    static constexpr std::int32_t kGraphInstances = 8;

    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        // The image is gone once loaded, and records are found by name.
        database_.SetCopyNames(true);
        ASSERT_TRUE(context_.CreateVariables(0));
        Dravo::Database::RegisterGlobalObjects(database_);
        ASSERT_TRUE(GetAnimManager()->Init(kGraphNodes, 4, kGraphInstances));
    }
    void TearDown() override
    {
        delete block_;
        Dravo::SetCurrentBlock(nullptr);
        EXPECT_EQ(GetAnimManager()->FreeNodeCount(), kGraphNodes) << "node records left out of the pool";
        EXPECT_EQ(GetAnimManager()->FreeInstanceCount(), kGraphInstances) << "instances left out of the pool";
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
               {"angle", kFloatType}, {"x1", kFloatType}, {"z1", kFloatType}, {"a1", kFloatType}}},
             {"character", {{"time", kFloatType}, {"handedness", kFloatType}}}});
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
    template <typename R>
    R* RecordAt(std::uint32_t id) const
    {
        return static_cast<R*>(database_.FindRecordById(id));
    }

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
