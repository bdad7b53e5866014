// The animation controller: blend outputs evaluated into rig layers with
// their slots kept across updates, single animations and raw tracks, the
// root anchor moved by root motion and offsets, the conversion of pose rows
// to matrices with its cache, and the root trajectory samplers.
#include "AnimControllerFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimRootSampler.h"
#include "cmn/anim/zkgl/Pose.h"

#include <cmath>

namespace {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// Fixture over AnimControllerFixture, with the controller bound to the rig when a test asks for
// it.
class AnchorControllers : public AnimControllerFixture {
protected:
    void TearDown() override
    {
        // The slots and rows go back to the rig before it is released.
        controller_.Bind(nullptr, nullptr);
        AnimControllerFixture::TearDown();
    }
    // Bones default to RTAnchor, Hips and Head, so the anchor is bone 0 and Head is bone 2. The
    // controller writes into the rig's pose matrices.
    void MakeBoundCharacter(const std::vector<std::string>& bones = {"RTAnchor", "Hips", "Head"})
    {
        MakeCharacter(bones);
        controller_.Bind(&rig_, rig_.GetPoseMatrices());
    }
    // Replaces the output's node list and leaves the root values as they were. Tests that call
    // UpdateFromBlendOutput themselves use it alone.
    void SetOutput(std::initializer_list<AnimNodeRecord*> nodes)
    {
        AnimBlendOutput& output = controller_.GetBlendOutput();
        output.nodes.count = 0;
        for (AnimNodeRecord* node : nodes) output.nodes.Append(node);
    }
    // One update of the nodes into layers.
    void Play(std::initializer_list<AnimNodeRecord*> nodes)
    {
        SetOutput(nodes);
        // kManageSlots lets the update take rig slots for the layers and give them back.
        controller_.Update(AnimAnchorController::kManageSlots);
    }
    // Scale and translation are read and discarded.
    Vec4 AnchorRotation() const
    {
        Vec4 s, r, t;
        controller_.GetBone(controller_.GetAnchorBone(), s.data(), r.data(), t.data());
        return r;
    }
    // A pose matrix keeps its translation in row 3.
    Vec3 WorldTranslation(int bone) const
    {
        const ZK::Math::Matrix44& m = rig_.GetPoseMatrices()[bone];
        return {m.m[3][0], m.m[3][1], m.m[3][2]};
    }

    AnimAnchorController controller_;
};

// Reads as many floats as the expected list has, checks each to within 1e-5, and names the
// component that differs.
void ExpectNear(const float* actual, std::initializer_list<float> expected, const char* what)
{
    int i = 0;
    for (float e : expected) EXPECT_NEAR(actual[i++], e, 1e-5f) << what << " component " << i - 1;
}

} // namespace

TEST_F(AnchorControllers, ATwoNodeOutputFillsTwoLayersAndKeepsTheirSlots)
{
    MakeBoundCharacter();
    AnimNodeRecord stand = Leaf(10, 0.25f, 0.0f, 0.5f);
    AnimNodeRecord reach = Leaf(11, 0.75f, 0.0f, 0.5f);
    Play({&stand, &reach});
    EXPECT_EQ(controller_.GetLayerCount(), 2);
    EXPECT_EQ(controller_.GetLayerNode(0), AnimationNode(10));
    EXPECT_EQ(controller_.GetLayerNode(1), AnimationNode(11));
    // Each update counts one swap: 1 here, 2 after the next update and 3 after the Play below.
    EXPECT_EQ(controller_.GetSwapCount(), 1);
    EXPECT_EQ(Translation(controller_.GetCurrentRow(), 1), (Vec3{0.75f, 0.25f, 0.0f})) << "blended 1/4 and 3/4";
    // The first slot belongs to the node played last, here reach at fraction 0.5 of 120 frames.
    EXPECT_EQ(controller_.GetFirstSlot()->time, 60.0f) << "half of 120 frames";
    const AnimRig::LayerSlot* reachSlot = controller_.GetFirstSlot();

    // The same animation at another time stays in its slot; no third slot.
    reach.parameterFraction = 0.6f;
    controller_.Update(AnimAnchorController::kManageSlots);
    EXPECT_EQ(controller_.GetSlotsInUse(), 2);
    EXPECT_EQ(rig_.GetMostSlotsInUse(), 2);
    EXPECT_EQ(controller_.GetFirstSlot(), reachSlot);
    EXPECT_FLOAT_EQ(controller_.GetFirstSlot()->time, 72.0f);

    // A node that no longer plays gives its slot back.
    stand.combinedWeight = 1.0f;
    Play({&stand});
    EXPECT_EQ(controller_.GetLayerCount(), 1);
    EXPECT_EQ(controller_.GetSlotsInUse(), 1);
    EXPECT_EQ(Translation(controller_.GetCurrentRow(), 2), (Vec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(controller_.GetSwapCount(), 3);
    // After the third swap the current row is not row 0, which still holds the pose the second
    // update made.
    EXPECT_EQ(Translation(controller_.GetRow(0), 1), (Vec3{0.75f, 0.25f, 0.0f})) << "row 0 keeps the previous pose";

    // Releasing every slot returns them to the rig, which can hand one out again.
    controller_.ReleaseAllSlots();
    EXPECT_EQ(controller_.GetSlotsInUse(), 0);
    EXPECT_NE(rig_.TakeFreeSlot(), nullptr);
}

TEST_F(AnchorControllers, TheSlotThatEvaluatedTheSameTimeIsPreferred)
{
    MakeBoundCharacter();
    // The same clip at fractions 0.5 and 0.6 takes two slots. The slot of late comes first since
    // it played last, and the slot of early follows at 0.5 × 120 = 60 frames.
    AnimNodeRecord early = Leaf(10, 0.5f, 0.0f, 0.5f), late = Leaf(10, 0.5f, 0.0f, 0.6f);
    Play({&early, &late});
    ASSERT_EQ(controller_.GetSlotsInUse(), 2);
    const AnimRig::LayerSlot* lateSlot = controller_.GetFirstSlot();
    const AnimRig::LayerSlot* earlySlot = lateSlot->next;
    EXPECT_EQ(earlySlot->time, 60.0f);

    Play({&early});
    EXPECT_EQ(controller_.GetSlotsInUse(), 1);
    EXPECT_EQ(controller_.GetFirstSlot(), earlySlot) << "not the first slot of the same clip";
}

TEST_F(AnchorControllers, RootMotionAndTheOutputsOffsetsMoveTheAnchorFromItsBase)
{
    MakeBoundCharacter();
    AnimNodeRecord stand = Leaf(10, 1.0f, 0.0f, 0.5f);  // one unit along z
    SetOutput({&stand});
    AnimBlendOutput& output = controller_.GetBlendOutput();
    // rootValues[2] adds 5 to the z of the result, and rootValues[4] turns the facing by -π, the
    // half turn taken off below.
    output.rootValues[2] = 5.0f;
    output.rootValues[4] = -3.1415927f;
    const float base[3] = {10.0f, 0.0f, 0.0f};
    // The facing is a quarter turn about y: (0, √½, 0, √½).
    const float quarter = std::sqrt(0.5f);
    const float turned[4] = {0.0f, quarter, 0.0f, quarter};
    float position[4];
    float rotation[4];
    controller_.UpdateFromBlendOutput(output, base, turned, position, rotation,
                                      AnimAnchorController::kManageSlots | AnimAnchorController::kApplyRootMotion);
    ExpectNear(position, {11.0f, 0.0f, 5.0f, 1.0f}, "z travel turned a quarter to x, plus the offset");
    // A quarter minus a half turn has y < 0 and is written negated.
    ExpectNear(rotation, {0.0f, quarter, 0.0f, -quarter}, "facing");
    // The anchor bone, bone 0, gets the written rotation, and bone 0 of the current row gets the
    // written position.
    EXPECT_EQ(AnchorRotation(), (Vec4{rotation[0], rotation[1], rotation[2], rotation[3]}));
    EXPECT_EQ(Translation(controller_.GetCurrentRow(), 0), (Vec3{position[0], position[1], position[2]}));

    // Without root motion the anchor takes the base, still with y >= 0.
    const float backwards[4] = {0.0f, -0.6f, 0.0f, 0.8f};
    // Without kApplyRootMotion the offset in rootValues[2] is not applied either, so z stays at 0.
    // (0, -0.6, 0, 0.8) and its negation are the same rotation.
    controller_.UpdateFromBlendOutput(output, base, backwards, position, rotation, AnimAnchorController::kManageSlots);
    ExpectNear(position, {10.0f, 0.0f, 0.0f, 1.0f}, "the base");
    EXPECT_EQ(AnchorRotation(), (Vec4{0.0f, 0.6f, 0.0f, -0.8f}));

    // An empty output moves nothing.
    SetOutput({});
    controller_.UpdateFromBlendOutput(output, base, turned, position, rotation, AnimAnchorController::kApplyRootMotion);
    // With root motion but no node, the base x of 10 stays and only the z offset of 5 is added.
    ExpectNear(position, {10.0f, 0.0f, 5.0f, 1.0f}, "only the offset");
    EXPECT_EQ(controller_.GetLayerCount(), 0);
}

TEST_F(AnchorControllers, SingleAnimationsAndRawTracksEvaluateIntoTheCurrentRow)
{
    MakeBoundCharacter();
    // The return value counts the layers played: 1 for a clip, 2 for the track below, and 0 when
    // nothing plays.
    EXPECT_EQ(controller_.EvaluateAnimation(Node(11), 0.0f, 0.5f, false), 1);
    const float quarter = std::sqrt(0.5f);
    const Vec4 turn = AnchorRotation();
    ExpectNear(turn.data(), {0.0f, quarter, 0.0f, quarter}, "the reach clip turns a quarter by mid-clip");
    EXPECT_EQ(Translation(controller_.GetCurrentRow(), 2), (Vec3{0.0f, 0.0f, 2.0f}));

    // The track blends its two entries where they overlap.
    EXPECT_EQ(controller_.EvaluateAnimation(Node(20), 0.5f, 0.5f, false), 2);
    EXPECT_EQ(controller_.GetLayerNode(0), AnimationNode(10));
    EXPECT_EQ(controller_.GetLayerNode(1), AnimationNode(11));
    ExpectNear(Translation(controller_.GetCurrentRow(), 1).data(), {0.5f, 0.5f, 0.0f}, "half each");
    EXPECT_EQ(controller_.GetSlotsInUse(), 2);

    // Neither a clip without data nor a record of another kind plays.
    EXPECT_EQ(controller_.EvaluateAnimation(Node(12), 0.5f, 0.5f, false), 0);
    EXPECT_EQ(controller_.EvaluateAnimation(Node(2), 0.5f, 0.5f, false), 0);
    EXPECT_EQ(controller_.EvaluateAnimation(nullptr, 0.5f, 0.5f, false), 0);
    // The failed calls leave no slot held.
    EXPECT_EQ(controller_.GetSlotsInUse(), 0);

    Vec4 scale, rotation, translation;
    // The fourth components come back as 1 for both translation and scale.
    controller_.EvaluateAndGetBone(Node(10), 0.5f, 2, scale.data(), rotation.data(), translation.data());
    EXPECT_EQ(translation, (Vec4{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(scale, (Vec4{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(AnchorControllers, AConvertedRowIsConvertedAgainOnlyWhenItsAnchorChanged)
{
    MakeBoundCharacter();
    float anchor[3] = {5.0f, 0.0f, 0.0f};
    const float facing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The controller reads the anchor from these arrays, so a later change to anchor is seen at
    // conversion.
    controller_.SetAnchorSource(anchor, facing);
    controller_.EvaluateAnimation(Node(10), 0.5f, 0.5f, false);
    const int row = controller_.GetCurrentRowIndex();

    // SetAnchorMode returns the mode the row had before the call. A row already in world mode is
    // not converted again, so the 99 written into the matrix survives.
    EXPECT_EQ(controller_.SetAnchorMode(row, AnimAnchorController::kRowWorld), AnimAnchorController::kRowNotConverted);
    EXPECT_EQ(WorldTranslation(2), (Vec3{5.0f, 2.0f, 0.0f}));
    rig_.GetPoseMatrices()[2].m[3][0] = 99.0f;
    EXPECT_EQ(controller_.SetAnchorMode(row, AnimAnchorController::kRowWorld), AnimAnchorController::kRowWorld);
    EXPECT_EQ(WorldTranslation(2)[0], 99.0f) << "the second request converts nothing";

    // Local matrices, then world by the skeleton pass alone: a change of the
    // row that leaves the anchor alone is not seen.
    controller_.SetAnchorMode(row, AnimAnchorController::kRowLocal);
    EXPECT_EQ(WorldTranslation(2), (Vec3{0.0f, 1.0f, 0.0f}));
    const float moved[3] = {0.0f, 7.0f, 0.0f};
    controller_.GetCurrentRow()->SetBoneTranslation(2, moved);
    controller_.SetAnchorMode(row, AnimAnchorController::kRowWorld);
    // World is built from the local matrices: x is 5 from the anchor and y stays 2, though Head in
    // the row now reads 7.
    EXPECT_EQ(WorldTranslation(2), (Vec3{5.0f, 2.0f, 0.0f}));
    controller_.SetAnchorMode(row, AnimAnchorController::kRowSkinning);
    EXPECT_EQ(controller_.GetRowMode(row), AnimAnchorController::kRowSkinning);

    // A moved anchor source converts the whole row again.
    anchor[0] = 6.0f;
    // Moving the source by 1 in x makes the row convert again from its bones. x becomes 6, and y
    // rises by 6, the change of Head's translation from 1 to 7.
    controller_.SetAnchorMode(row, AnimAnchorController::kRowWorld);
    EXPECT_EQ(WorldTranslation(2), (Vec3{6.0f, 8.0f, 0.0f}));

    // Setting the anchor invalidates the current row only.
    controller_.SetAnchorMode(0, AnimAnchorController::kRowLocal);
    controller_.SetAnchorPosition(anchor);
    EXPECT_EQ(controller_.GetRowMode(row), AnimAnchorController::kRowNotConverted);
    EXPECT_EQ(controller_.GetRowMode(0), AnimAnchorController::kRowLocal);
    // ConvertCurrentRow returns the previous mode and leaves the current row in local mode.
    EXPECT_EQ(controller_.ConvertCurrentRow(), AnimAnchorController::kRowNotConverted);
    EXPECT_EQ(controller_.GetRowMode(row), AnimAnchorController::kRowLocal);
}

TEST_F(AnchorControllers, ARigWithoutTheAnchorBonesUsesBoneZero)
{
    MakeBoundCharacter({"Hips", "Spine", "Head"});
    // Without RTAnchor, both the anchor bone and the trajectory bone fall back to bone 0.
    // GetBoneIndex gives -1 for a missing name.
    EXPECT_EQ(controller_.GetAnchorBone(), 0);
    EXPECT_EQ(controller_.GetTrajectoryBone(), 0);
    EXPECT_EQ(controller_.GetBoneIndex("Spine"), 1);
    EXPECT_EQ(controller_.GetBoneIndex("RTAnchor"), -1);

    // An unbound controller plays nothing, converts nothing and reads the identity rotation.
    AnimAnchorController unbound;
    EXPECT_EQ(unbound.EvaluateAnimation(Node(10), 0.5f, 0.5f, false), 0);
    EXPECT_EQ(unbound.SetAnchorMode(1, AnimAnchorController::kRowWorld), 0);
    Vec4 scale, rotation, translation;
    unbound.GetBone(0, scale.data(), rotation.data(), translation.data());
    EXPECT_EQ(rotation, (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(AnchorControllers, TheRootSamplersFollowTheTrajectoryAcrossPassesAndLoops)
{
    // The samplers work on the rig's clips directly, so no binding is needed.
    MakeCharacter();
    const Dravo::Animation& stand = *AnimationNode(10);
    // Clip 10 moves one unit along z by mid-clip, so two units per pass: 1.25 passes give 2 + 0.5
    // = 2.5.
    EXPECT_NEAR(SampleNodeRoot(stand, 1.25f, false).translation.z, 2.5f, 1e-5f) << "a pass and a quarter";
    // 2.5 s of a 2 s clip is 1.25 passes, which gives the same 2.5.
    EXPECT_NEAR(SampleNodeRootSeconds(stand, 2.5f, false).translation.z, 2.5f, 1e-5f) << "the clip lasts 2 s";
    // From 0.75 to the end is 0.5 unit, and from the start to 0.25 is another 0.5, so the delta is
    // 1.0.
    EXPECT_NEAR(SampleNodeRootDelta(stand, 0.75f, 0.25f, false).translation.z, 1.0f, 1e-5f) << "over the loop";
    const AnimRootTransform turn = SampleNodeRoot(*AnimationNode(11), 0.5f, false);
    EXPECT_NEAR(turn.rotation.y, std::sqrt(0.5f), 1e-5f);

    AnimBlendOutput output{};
    AnimNodeRecord a = Leaf(10, 0.5f, 0.0f, 0.5f);
    AnimNodeRecord b = Leaf(11, 0.5f, 0.0f, 0.5f);
    output.nodes.Append(&a);
    output.nodes.Append(&b);
    // rootValues[0] appears directly as the blended x of 3.
    output.rootValues[0] = 3.0f;
    const AnimRootTransform blended = SampleBlendOutputRoot(output, false);
    EXPECT_NEAR(blended.translation.x, 3.0f, 1e-5f);
    EXPECT_NEAR(blended.translation.z, 0.5f, 1e-5f);
    // Half the identity and half a quarter turn, normalised: an eighth.
    EXPECT_NEAR(blended.rotation.y, std::sin(3.1415927f / 8), 1e-5f);
}
