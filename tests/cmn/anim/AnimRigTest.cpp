// The character animation rig built from a character's symbols: two layers
// evaluated and blended into a pose row and turned into matrices, the bone
// dictionary, the optional bone mask, the project's root orientation, a
// second build releasing the first, and parts of the asset that do not fit
// left out.
#include "AnimRigFixture.h"

#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/anim/zkgl/ObjectTemplate.h"
#include "cmn/anim/zkgl/Pose.h"

#include <cmath>

namespace {

using ZK::Math::Matrix44;

using AnimRigs = AnimRigFixture;

// Reads the translation from row 3, columns 0 to 2.
void ExpectTranslation(const Matrix44& m, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(m.m[3][0], x, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][1], y, 1e-5f) << what;
    EXPECT_NEAR(m.m[3][2], z, 1e-5f) << what;
}

} // namespace

TEST_F(AnimRigs, ARigFromItsAssetBlendsTwoLayersAndConvertsThePoseToMatrices)
{
    zkgltest::AnimBlock& block = Asset(false);
    rig_.Create(Symbols(), "Skater", 2, 2);
    ASSERT_NE(rig_.GetSkeleton(), nullptr);
    // Three bones from the default asset; a bone's index is its position in that list, and an
    // unknown name gives -1.
    EXPECT_EQ(rig_.GetBoneCount(), 3);
    EXPECT_EQ(rig_.GetBoneIndex("Spine"), 1);
    EXPECT_EQ(rig_.GetBoneIndex("Tail"), -1);
    EXPECT_FALSE(rig_.HasRootScale());
    ASSERT_NE(rig_.GetLayerPose(1), nullptr);
    ASSERT_NE(rig_.GetBlendedPose(), nullptr);
    // Every evaluator found its inputs: two layers, the blend, the two matrix
    // passes leave only their optional masks unbound.
    const ZkglCore::VariableSet* unbound = ZkglCore::ObjectTree::Update(rig_.GetObjectTree());
    ASSERT_EQ(unbound->GetCount(), 5);
    // The asset has no bone mask, so every unbound input left is the mask.
    for (int i = 0; i < unbound->GetCount(); ++i) EXPECT_STREQ(unbound->GetAt(i)->mName.Text(), "boneMask");

    BlendStandAndReach(block);
    // The spine's x comes out as 0.75: stand's 0 at weight 1/4 plus reach's 1 at weight 3/4; its y
    // is stand's 1 at weight 1/4, which is 0.25.
    EXPECT_NEAR(rig_.GetLayerPose(1)->Data()[16], 1.0f, 1e-6f) << "the second layer's pose holds its animation";
    EXPECT_NEAR(rig_.GetBlendedPose()->Data()[16], 0.75f, 1e-6f);
    EXPECT_NEAR(rig_.GetBlendedPose()->Data()[17], 0.25f, 1e-6f);
    EXPECT_NEAR(rig_.GetBlendedPose()->Data()[3], 1.0f, 1e-6f) << "two rest rotations weighted 1/4 and 3/4";

    rig_.PoseToMatrices(rig_.GetBlendedPose(), rig_.GetPoseMatrices(), 1);
    ExpectTranslation(rig_.GetPoseMatrices()[1], 0.75f, 0.25f, 0.0f, "the spine in world space");
    // Head world position: spine (0.75, 0.25, 0) plus the blended head offset, stand's (0, 1, 0) ×
    // 1/4 plus reach's (0, 0, 2) × 3/4 = (0, 0.25, 1.5).
    ExpectTranslation(rig_.GetPoseMatrices()[2], 0.75f, 0.5f, 1.5f, "the head in world space");
    // Both layers each took a free slot, so two is the most in use.
    EXPECT_EQ(rig_.GetMostSlotsInUse(), 2);
}

TEST_F(AnimRigs, TheBoneMaskIsExposedOnlyWhenTheAssetHasOne)
{
    Asset(false);
    rig_.Create(Symbols(), "Skater", 1, 1);
    // The mask object exists only for an asset with a mask; finding the transform-mode object
    // shows that the node itself was found.
    EXPECT_EQ(SkelMatricesObject("boneMask"), nullptr);
    ASSERT_NE(SkelMatricesObject("matrixTransformMode"), nullptr);
    // Turning the mask on without a mask in the asset leaves the rig's mask null.
    rig_.SetBoneMask(true);
    EXPECT_EQ(rig_.GetBoneMask(), nullptr);

    // Rebuilds from a fresh asset that has a mask.
    rig_.Release();
    blocks_.clear();
    Asset(true);
    rig_.Create(Symbols(), "Skater", 1, 1);
    ZkglCore::DataObject* mask = SkelMatricesObject("boneMask");
    ASSERT_NE(mask, nullptr);
    // Turning the mask off detaches the object's data, and turning it on points it at the rig's
    // mask again.
    EXPECT_EQ(mask->Data(), rig_.GetBoneMask());
    rig_.SetBoneMask(false);
    EXPECT_EQ(mask->Data(), nullptr);
    rig_.SetBoneMask(true);
    EXPECT_EQ(mask->Data(), rig_.GetBoneMask());
}

TEST_F(AnimRigs, TheProjectRootRotationTurnsTheMatricesWhileThePoseRowKeepsItsOwn)
{
    zkgltest::AnimBlock& block = Asset(false);
    rig_.Create(Symbols(), "Skater", 2, 2);
    BlendStandAndReach(block);
    // Keeps the 24 floats of the blended pose row to show later that the project's turn never
    // reaches them.
    const std::vector<float> before(rig_.GetBlendedPose()->Data(), rig_.GetBlendedPose()->Data() + 24);
    rig_.PoseToMatrices(rig_.GetBlendedPose(), rig_.GetPoseMatrices(), 1);
    ExpectTranslation(rig_.GetPoseMatrices()[1], 0.75f, 0.25f, 0.0f, "without a project");

    // A project turning the root a quarter about y: x goes to -z.
    Dravo::Database::RegisterGlobalObjects(database_);
    // The Project record's second float is pi / 2, the quarter turn applied to the matrices.
    ASSERT_TRUE(Load(animdb::DatabaseWriter().Add({"Project", 1, animdb::Body().Float(1).Float(1.5707964f)}).Build()));
    GetAnimManager()->RegisterDatabase(database_);
    rig_.PoseToMatrices(rig_.GetBlendedPose(), rig_.GetPoseMatrices(), 1);
    ExpectTranslation(rig_.GetPoseMatrices()[1], 0.0f, 0.25f, -0.75f, "turned by the project");
    // Only the matrices carry the turn; the pose row is unchanged float for float.
    EXPECT_EQ(std::vector<float>(rig_.GetBlendedPose()->Data(), rig_.GetBlendedPose()->Data() + 24), before);
}

TEST_F(AnimRigs, ASecondCreateReleasesTheFirstAndAMissingAssetLeavesEveryPartNull)
{
    Asset(false);
    // Counts taken after the asset exists, so they measure only what Create allocates.
    const int blocksBefore = lowMemory_.Allocator().LiveBlocks();
    const int animBefore = allocator_.Live();
    rig_.Create(Symbols(), "Skater", 2, 2);
    const int blocksOnce = lowMemory_.Allocator().LiveBlocks();
    const int animOnce = allocator_.Live();
    EXPECT_GT(blocksOnce, blocksBefore);
    // Building again yields the same counts as one build, so the first build's memory is freed
    // first.
    rig_.Create(Symbols(), "Skater", 2, 2);
    EXPECT_EQ(lowMemory_.Allocator().LiveBlocks(), blocksOnce);
    EXPECT_EQ(allocator_.Live(), animOnce);
    rig_.Release();
    EXPECT_EQ(lowMemory_.Allocator().LiveBlocks(), blocksBefore);
    EXPECT_EQ(allocator_.Live(), animBefore);

    // No rig named "Goalie" is in the symbols, so none of its parts are built.
    rig_.Create(Symbols(), "Goalie", 2, 2);
    EXPECT_EQ(rig_.GetSkeleton(), nullptr);
    EXPECT_EQ(rig_.GetBoneCount(), 0);
    EXPECT_EQ(rig_.GetBoneIndex("Spine"), -1);
    EXPECT_EQ(rig_.GetBlendedPose(), nullptr);
    AnimRig::LayerSlot* slot = rig_.TakeFreeSlot();
    ASSERT_NE(slot, nullptr) << "the slots exist without evaluators";
    // With no evaluators, these calls on null poses must simply return.
    rig_.SetLayer(slot, 0, nullptr, 0.0f, nullptr, 1.0f, false);
    rig_.BlendPoses(nullptr, 1);
    rig_.PoseToMatrices(nullptr, nullptr, 1);
}

TEST_F(AnimRigs, PosesSkeletonsAndMasksThatDoNotFitTheirBlockOrObjectAreLeftOut)
{
    zkgltest::AnimBlock& block = Asset(true);
    auto* poseTemplate = block.Find<ZkglAnim::ObjectInfo>("ZkglAnim::ObjectInfo_0", "Skater.Pose");
    ASSERT_NE(poseTemplate, nullptr);
    auto* prototype = reinterpret_cast<ZkglAnim::Pose*>(const_cast<std::uint8_t*>(poseTemplate->initialData.Get()));
    // Each change makes one part claim more than its block or object holds, so Create leaves that
    // part out.
    prototype->SetFloatCount(prototype->FloatCount() + 1);
    auto* skeleton = block.Find<std::uint16_t>("ZkglAnim::Skeleton_0", "Skater.Skeleton");
    skeleton[0] = 0xFFFF;  // more parents than the block holds
    auto* mask = block.Find<std::uint16_t>("ZkglAnim::DofMask_0", "Skater.SkelMatBoneMask");
    mask[1] = 0xFFFF;  // more ranges than the block holds
    rig_.Create(Symbols(), "Skater", 2, 2);
    EXPECT_EQ(rig_.GetLayerPose(0), nullptr) << "floats past the pose object";
    EXPECT_EQ(rig_.GetBlendedPose(), nullptr);
    EXPECT_EQ(rig_.GetSkeleton(), nullptr);
    EXPECT_EQ(SkelMatricesObject("boneMask"), nullptr);
}
