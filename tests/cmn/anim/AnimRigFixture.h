// A rig fixture: the animation database test's engine and allocator, the
// graphics runtime with the evaluator plug-ins, a test character asset and
// its rig, all given back after each test.
#pragma once

#include "AnimDatabaseFixture.h"
#include "RigAsset.h"
#include "zkgl/ChannelRecords.h"
#include "zkgl/EvalRuntime.h"

#include "cmn/anim/AnimRig.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "support/LowMemoryAllocator.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AnimRigFixture : public AnimDatabaseTest {
protected:
    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        ASSERT_TRUE(zkgltest::StartEvalRuntime());
        rig_.Construct();
    }
    void TearDown() override
    {
        rig_.Release();
        blocks_.clear();
        for (ZkglCore::String name : held_) ZkglCore::String::Release(name);
        EXPECT_TRUE(zkgltest::StopEvalRuntime());
        AnimDatabaseTest::TearDown();
    }

    // The asset of a rig "Skater" (three bones unless named) with two still
    // poses.
    zkgltest::AnimBlock& Asset(bool boneMask, const std::vector<std::string>& bones = {"Hips", "Spine", "Head"})
    {
        blocks_.push_back(std::make_unique<zkgltest::AnimBlock>());
        zkgltest::AnimBlock& block = *blocks_.back();
        rigasset::AddRig(arena_, block, {.name = "Skater", .bones = bones, .boneMask = boneMask}, held_);
        zkgltest::AddRaw(arena_, block, "stand", rigasset::StillPose({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}));
        zkgltest::AddRaw(arena_, block, "reach", rigasset::StillPose({{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}));
        EXPECT_TRUE(block.Link());
        return block;
    }
    ZkglCore::SymbolTable& Symbols() { return ZkglCore::GetTypeRegistry()->Symbols(); }
    // The two layers at weights 1/4 and 3/4, blended into the rig's pose.
    void BlendStandAndReach(zkgltest::AnimBlock& block)
    {
        rig_.SetLayer(rig_.TakeFreeSlot(), 0, block.Find<void>("ZkglAnim::Animation_0", "stand"), 0.0f, rig_.GetLayerPose(0), 0.25f, false);
        rig_.SetLayer(rig_.TakeFreeSlot(), 1, block.Find<void>("ZkglAnim::Animation_0", "reach"), 0.0f, rig_.GetLayerPose(1), 0.75f, false);
        rig_.BlendPoses(rig_.GetBlendedPose(), 2);
    }
    ZkglCore::DataObject* SkelMatricesObject(const char* name)
    {
        ZkglCore::ObjectNode* node = nullptr;
        ZkglCore::ObjectTree::FindNode(rig_.GetObjectTree(), "/SkaterNode/AnimNode_0/SME_Node", &node);
        if (!node) return nullptr;
        const ZkglCore::String text = ZkglCore::String::Intern(name);
        ZkglCore::DataObject* object = nullptr;
        ZkglCore::ObjectNode::FindObject(node, text, {}, &object);
        ZkglCore::String::Release(text);
        return object;
    }

    ScopedLowMemory lowMemory_;
    zkgltest::RecordArena arena_;
    std::vector<std::unique_ptr<zkgltest::AnimBlock>> blocks_;
    std::vector<ZkglCore::String> held_;
    AnimRig rig_;
};

