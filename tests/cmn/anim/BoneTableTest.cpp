// The bone points of a character's pose: offset game bones through their
// matrix, plain ones at the matrix's translation, the common bone set's
// matrix, and nothing for a slot without a pose.
#include "cmn/anim/BoneTable.h"
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

namespace {

class BoneTableTest : public ::testing::Test {
protected:
    BoneTableTest()
    {
        SetUpBoneTables();
        // Bone 0 (every bone, as yet): a quarter turn about y, then a move.
        ZK::Math::Matrix44::RotationY(ZK::Math::kHalfPi, &pose_[0]);
        const ZK::Math::Vector3 at{100.0f, 50.0f, -20.0f};
        ZK::Math::Matrix44::SetTranslation(&pose_[0], &at);
        SetCharacterPoseMatrices(7, pose_);
    }
    ~BoneTableTest() override { SetCharacterPoseMatrices(7, nullptr); }

    ZK::Math::Matrix44 pose_[1];
};

}  // namespace

TEST_F(BoneTableTest, OffsetBonesGoThroughTheirMatrixAndPlainOnesSitAtItsTranslation)
{
    const std::int32_t ids[] = {0, 6, 29};
    ZK::Math::Vector4 out[3] = {};
    EXPECT_EQ(BoneTable::CopyBoneTransforms(out, ids, 3, 7, 1), 3);
    EXPECT_EQ(out[0].x, 100.0f);
    EXPECT_EQ(out[0].w, 1.0f);
    // (21.35, 0, 0) turned a quarter about y points along -z.
    EXPECT_NEAR(out[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(out[1].z, -20.0f - 21.35f, 1e-4f);
    EXPECT_NEAR(out[2].y, 65.0f, 1e-4f);
    EXPECT_EQ(out[2].w, 1.0f);
}

TEST_F(BoneTableTest, TheCommonBoneSetGivesTheWholeMatrix)
{
    ZK::Math::Matrix44 m{};
    BoneTable::GetBoneMatrix(&m, 1, 7, 0);
    EXPECT_EQ(m.m[3][0], 100.0f);
    EXPECT_EQ(m.m[0][0], pose_[0].m[0][0]);
}

TEST_F(BoneTableTest, ASlotWithoutAPoseGivesNothing)
{
    const std::int32_t ids[] = {3};
    ZK::Math::Vector4 out[1] = {{9.0f, 9.0f, 9.0f, 9.0f}};
    EXPECT_EQ(BoneTable::CopyBoneTransforms(out, ids, 1, 8, 0), 0);
    EXPECT_EQ(BoneTable::CopyBoneTransforms(out, ids, 1, 40, 0), 0);
    EXPECT_EQ(out[0].x, 9.0f);
    ZK::Math::Matrix44 m{};
    m.m[0][0] = 5.0f;
    BoneTable::GetBoneMatrix(&m, 0, -1, 0);
    EXPECT_EQ(m.m[0][0], 5.0f);
    EXPECT_EQ(GetBoneIndexByName("NoSuchBone"), 0);
}
