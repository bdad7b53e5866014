// Skeleton bone tables: game bones by name on the body skeleton, the
// snapshot of the tracked bones captured on request and readable as the
// previous tick's only after the swap, untracked bones, the common bone
// set, and the slots' bounds.
#include "AnimRigFixture.h"

#include "cmn/anim/BoneTable.h"

namespace {

using ZK::Math::Matrix44;

// Skeleton bone indices: Hips 0, StickHeel 1, LFoot 2, RFoot 3, LHand 4, RHand 5, Head 6,
// LowerSpine 7, MiddleSpine 8, Props_Puck 9.
const std::vector<std::string> kBodyBones = {"Hips", "StickHeel", "LFoot", "RFoot", "LHand",
                                             "RHand", "Head", "LowerSpine", "MiddleSpine", "Props_Puck"};

// Pose matrices of every slot: no turns, bone b of slot s at (100 s + b, b, 0).
class FakePoses final : public CharacterPoses {
public:
    // Only slots 0 to 40 have poses. Each call rewrites the single shared matrix array, so a
    // returned pointer reflects the latest slot and shift. For example, slot 2, bone 7 gives x =
    // 207.
    const Matrix44* GetPoseMatrices(int slot) override
    {
        if (slot < 0 || slot >= 41) return nullptr;
        for (int b = 0; b < 10; ++b) {
            // shift moves every x by the same amount. The tests use it to tell a captured point
            // from the live pose.
            const ZK::Math::Vector3 t{100.0f * slot + b + shift, static_cast<float>(b), 0};
            Matrix44::MakeTranslation(&t, &matrices_[b]);
        }
        return matrices_;
    }
    // Counts invalidations so a test can see whether any were requested.
    void InvalidatePose(int) override { ++invalidated; }

    float shift = 0;
    int invalidated = 0;

private:
    Matrix44 matrices_[10];
};

class BoneTables : public AnimRigFixture {
protected:
    // The body rig and the poses source are registered before InitBoneTables, which builds the
    // tables from the body skeleton.
    void SetUp() override
    {
        AnimRigFixture::SetUp();
        Asset(false, kBodyBones);
        rig_.Create(Symbols(), "Skater", 1, 1);
        SetBodyRig(&rig_);
        SetCharacterPoses(&poses_);
        InitBoneTables();
    }
    void TearDown() override
    {
        // DestroyAllBoneTables runs before the rig and poses are unregistered. The last test shows
        // that it also clears the tracked bones.
        DestroyAllBoneTables();
        SetCharacterPoses(nullptr);
        SetBodyRig(nullptr);
        AnimRigFixture::TearDown();
    }

    // Returns one game bone's point for a slot and variant, as (x,y,z,1) in the cases checked.
    // Copying a tracked bone for a slot with a table is also how its point gets captured.
    std::array<float, 4> Point(int id, int slot, int variant)
    {
        std::array<float, 4> out{};
        BoneTable::CopyBoneTransforms(out.data(), &id, 1, slot, variant);
        return out;
    }

    FakePoses poses_;
};

} // namespace

TEST_F(BoneTables, GameBonesMapToTheBodySkeletonsBonesForEachSide)
{
    EXPECT_EQ(GetBoneIndexByName("LFoot"), 2);
    // An unknown name does not fail; it returns 0, the index of Hips.
    EXPECT_EQ(GetBoneIndexByName("Tail"), 0) << "unknown names map to bone 0";
    EXPECT_EQ(GetSkeletonBoneCount(), 10);
    EXPECT_EQ(GetTrackedBoneCount(), 3);
    const GameBone& toe = GetGameBone(6);
    EXPECT_EQ(toe.bone[0], 3);
    EXPECT_EQ(toe.bone[1], 2) << "variant 1 reads the left foot";
    EXPECT_EQ(toe.hasOffset, 1);
    // Game bone 6 with variant 1 reads LFoot, bone 2. In slot 1 that gives x = 100 + 2, plus the
    // bone's 21.35 offset along x.
    EXPECT_EQ(Point(6, 1, 1), (std::array<float, 4>{100 + 2 + 21.35f, 2, 0, 1}));
    // Game bone 0 reads RHand, bone 5, with no offset: slot 1 gives (105,5,0).
    EXPECT_EQ(Point(0, 1, 0), (std::array<float, 4>{105, 5, 0, 1})) << "a hand's translation";
    EXPECT_EQ(GetCommonBone(0, 1), 7);

    Matrix44 spine;
    // Game bone 1 reads LowerSpine, bone 7. In slot 2 that gives x = 200 + 7 = 207.
    BoneTable::GetBoneMatrix(&spine, 1, 2, 0);
    EXPECT_EQ(spine.m[3][0], 207.0f);
}

TEST_F(BoneTables, ThePreviousTicksPointIsReadableOnlyAfterTheSwapOfItsCapture)
{
    ASSERT_NE(BoneTable::Create(4), nullptr);
    float out[4] = {-1, -1, -1, -1};
    // A newly created table has no previous tick, so the read fails and out keeps its -1 values.
    EXPECT_FALSE(BoneTable::GetBoneTransform(out, 5, 4, 0)) << "a table made this tick has nothing yet";
    // This live read captures the point into the current half. It becomes readable only after
    // SwapAll.
    const std::array<float, 4> live = Point(5, 4, 0);
    EXPECT_TRUE(BoneTable::Get(4)->IsCurrentValid());
    EXPECT_FALSE(BoneTable::GetBoneTransform(out, 5, 4, 0));
    EXPECT_EQ(out[0], -1.0f) << "left alone";

    BoneTable::SwapAll();
    poses_.shift = 1000;  // the next tick's pose
    ASSERT_TRUE(BoneTable::GetBoneTransform(out, 5, 4, 0));
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(live.begin(), live.end()));
    // Game bone 5 reads bone 1 with an x offset of -6.99: 400 + 1 - 6.99. The value is from before
    // the shift of 1000.
    EXPECT_FLOAT_EQ(out[0], 400 + 1 - 6.99f);

    EXPECT_FALSE(BoneTable::GetBoneTransform(out, 0, 4, 0)) << "hands are not tracked";
    BoneTable::SwapAll();
    // Each swap drops the older capture, so a tick without a capture leaves nothing readable.
    EXPECT_FALSE(BoneTable::GetBoneTransform(out, 5, 4, 0)) << "nothing was captured in the tick after";
    Point(5, 4, 0);
    // ResetAll discards the capture made just before, so the following swap has nothing to expose.
    BoneTable::ResetAll();
    BoneTable::SwapAll();
    EXPECT_FALSE(BoneTable::GetBoneTransform(out, 5, 4, 0));
}

TEST_F(BoneTables, SlotsOutsideTheCharactersHaveNoTableAndOneSlotGetsOneTable)
{
    // Tables exist only for slots 0 to 39. Slot 40 has a pose but no table.
    EXPECT_EQ(BoneTable::Get(40), nullptr);
    EXPECT_EQ(BoneTable::Get(-1), nullptr);
    EXPECT_EQ(BoneTable::Create(40), nullptr);
    BoneTable* table = BoneTable::Create(7);
    ASSERT_NE(table, nullptr);
    // A second Create for a slot that already has a table returns null.
    EXPECT_EQ(BoneTable::Create(7), nullptr);
    EXPECT_EQ(BoneTable::Get(7), table);
    // Slot 40 can still be read live: game bone 2 reads bone 1, so x = 4000 + 1.
    EXPECT_EQ(Point(2, 40, 0)[0], 4001.0f) << "the referee's live pose, captured nowhere";
    BoneTable::Destroy(7);
    EXPECT_EQ(BoneTable::Get(7), nullptr);

    // Three bones are tracked already. Of these four requests only one is added, which brings the
    // count to 4.
    for (int bone : {30, 64, -1, 31}) TrackBone(bone);
    EXPECT_EQ(GetTrackedBoneCount(), 4) << "one more fits, the rest are refused";
    DestroyAllBoneTables();
    EXPECT_EQ(GetTrackedBoneCount(), 0);
}
