// A controller fixture: the rig fixture's runtime and character asset, the
// animation manager's pools, and a database whose raw animations bind to the
// asset's clips "stand" and "reach" through a bank that finds the runtime's
// animations by name.
#pragma once

#include "AnimRigFixture.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/RawAnimation.h"
#include "file/manager/FileHandler.h"
#include "support/AnimGraphBodies.h"

#include <array>

// Serves the animations that the graphics runtime's symbol table holds.
class SymbolTableBank final : public Fsm::FileHandler {
public:
    bool Open(const char*, int, VorAllocator*, Fsm::Completion, void*, std::uint8_t) override { return false; }
    void* Load(const char* name, int, VorAllocator*, std::uint32_t* size, bool, Fsm::Completion, void*,
               std::uint8_t) override
    {
        if (size) *size = 0;
        ZkglCore::AssetName asset(name);
        void* value = nullptr;
        const ZkglCore::ScopedString type("ZkglAnim::Animation_0");
        if (ZkglCore::GetTypeRegistry()->Symbols().Lookup(type.Get(), asset, &value) != ZkglCore::kResultOk)
            value = nullptr;
        ZkglCore::AssetName::Release(asset);
        return value;
    }
    bool LoadRequest(const Fsm::LoadRequestRecord&) override { return false; }
    bool Exists(const char* name) override { return Load(name, 0, nullptr, nullptr, false, nullptr, nullptr, 0); }
    std::uint32_t EntrySize(const char*) override { return 0; }
    void Close() override {}
};

class AnimControllerFixture : public AnimRigFixture {
protected:
    static constexpr std::int32_t kPoolNodes = 32;
    // Clips of 121 frames at 60 per second (2 s): 2 "stand" travels 2 along
    // z, 3 "reach" turns half a turn on the spot, 4 "lost" has no clip in
    // the asset. Animations 10, 11 and 12 play them whole; raw track 20 lays
    // 10 over [0, 0.6] and 11 over [0.4, 1].
    static animdb::DatabaseWriter Clips()
    {
        return animdb::DatabaseWriter()
            .Dictionary({{2, "stand"}, {3, "reach"}, {4, "lost"}})
            .Add({"RawAnimation", 2, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 2, 0}})})
            .Add({"RawAnimation", 3, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 0, 3.1415927f}})})
            .Add({"RawAnimation", 4, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 0, 0}})})
            .Add({"Animation", 10, animdb::AnimationBody(2)})
            .Add({"Animation", 11, animdb::AnimationBody(3)})
            .Add({"Animation", 12, animdb::AnimationBody(4)})
            .Add({"RawTrackRecord", 20, animdb::RawTrackBody(2, {{10, 0, 0.6f}, {11, 0.4f, 1}}, 2)});
    }

    void SetUp() override
    {
        AnimRigFixture::SetUp();
        ASSERT_TRUE(GetAnimManager()->Init(kPoolNodes, 4, 4));
        Dravo::SetBankHandler(&bank_);
        Dravo::Database::RegisterGlobalObjects(database_);
    }
    void TearDown() override
    {
        EXPECT_EQ(GetAnimManager()->FreeNodeCount(), kPoolNodes) << "node records left out of the pool";
        database_.Clear();
        Dravo::SetBankHandler(nullptr);
        AnimRigFixture::TearDown();
    }

    // The asset, its rig with four layers, and the clips bound to it.
    void MakeCharacter(const std::vector<std::string>& bones = {"RTAnchor", "Hips", "Head"})
    {
        Asset(false, bones);
        rig_.Create(Symbols(), "Skater", 4, 4);
        ASSERT_TRUE(Load(Clips().Build()));
    }
    const Dravo::Record* Node(std::uint32_t id) const { return database_.FindRecordById(id); }
    const Dravo::Animation* AnimationNode(std::uint32_t id) const
    {
        return static_cast<const Dravo::Animation*>(database_.FindRecordById(id));
    }
    // A played leaf of a blend output: the animation's previous fraction
    // and fraction, and its weight.
    AnimNodeRecord Leaf(std::uint32_t animation, float weight, float from, float to, bool mirror = false) const
    {
        AnimNodeRecord node{};
        node.animation = database_.FindHandle(animation);
        node.weight = node.combinedWeight = weight;
        node.timeFraction = from;
        node.parameterFraction = to;
        node.mirror = mirror;
        return node;
    }
    // A row's bone translation.
    static std::array<float, 3> Translation(const ZkglAnim::Pose* row, int bone)
    {
        std::array<float, 3> t{};
        row->GetBoneTranslation(bone, t.data());
        return t;
    }

    SymbolTableBank bank_;
};
