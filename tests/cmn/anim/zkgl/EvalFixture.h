// A clean graphics runtime with the evaluator plug-ins registered, an object
// tree, and helpers that make evaluator instances and expose data in the
// tree under the registered type names. Everything is given back at the end.
#pragma once

#include "AnimBlock.h"
#include "AnimRecordImage.h"
#include "EvalRuntime.h"

#include "cmn/anim/zkgl/EvalPluginRegistry.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class EvalFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zkgltest::StartEvalRuntime());
        ASSERT_EQ(ZkglCore::ObjectTree::Create(&tree), ZkglCore::kResultOk);
        root = tree->Root();
    }
    void TearDown() override
    {
        ZkglCore::ObjectTree::Destroy(tree);
        blocks.clear();
        for (ZkglAnim::Evaluator* evaluator : evaluators_) ZkglAnim::Evaluator::Destruct(evaluator);
        EXPECT_TRUE(zkgltest::StopEvalRuntime());
    }

    // An unbound instance of the plug-in in library memory.
    ZkglAnim::Evaluator* NewEvaluator(const ZkglAnim::EvalPlugin& plugin, int stateSize = 0)
    {
        void* memory = arena.Allocate(static_cast<std::size_t>(ZkglAnim::Evaluator::InstanceSize(&plugin, stateSize)));
        evaluators_.push_back(ZkglAnim::Evaluator::Construct(memory, &plugin, stateSize));
        return evaluators_.back();
    }
    // A plain data object of that registered type in the node.
    ZkglCore::DataObject* Expose(ZkglCore::ObjectNode* node, const ZkglCore::String* type, const ZkglCore::String* name,
                                 void* data, int count = 1)
    {
        ZkglCore::DataObject* object = nullptr;
        EXPECT_EQ(ZkglCore::ObjectNode::CreateObject(node, *type, *name, {}, data, 4, count, ZkglCore::kObjectPlain,
                                                     nullptr, &object),
                  ZkglCore::kResultOk);
        return object;
    }
    // The instance as a data object whose variables the tree binds.
    ZkglCore::DataObject* ExposeEvaluator(ZkglCore::ObjectNode* node, const char* name, ZkglAnim::Evaluator* evaluator)
    {
        ZkglCore::DataObject* object = nullptr;
        const ZkglCore::String text = ZkglCore::String::Intern(name);
        EXPECT_EQ(ZkglCore::ObjectNode::CreateObject(node, *ZkglCore::RegisteredName<"ZkglAnim::Evaluator_0">(), text, {},
                                                     evaluator, 0, 1, ZkglCore::kObjectWithVariables, nullptr, &object),
                  ZkglCore::kResultOk);
        ZkglCore::String::Release(text);
        return object;
    }

    // A block whose records the test adds, linked by Link.
    zkgltest::AnimBlock& NewBlock()
    {
        blocks.push_back(std::make_unique<zkgltest::AnimBlock>());
        return *blocks.back();
    }

    ScopedLowMemory lowMemory;
    zkgltest::RecordArena arena;
    ZkglCore::ObjectTree* tree = nullptr;
    ZkglCore::ObjectNode* root = nullptr;
    std::vector<std::unique_ptr<zkgltest::AnimBlock>> blocks;

private:
    std::vector<ZkglAnim::Evaluator*> evaluators_;
};
