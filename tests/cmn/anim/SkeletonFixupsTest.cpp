// Player skeleton fix-ups on pose matrices of a bound body skeleton: the
// stick grip with either hand on top and with one hand, the stick heel
// clamp, the leg lift, thickness, big heads, the head turn, renormalised
// rotations, and missing bones.
#include "AnimRigFixture.h"

#include "cmn/anim/SkeletonFixups.h"
#include "cmn/anim/zkgl/Pose.h"

#include <cmath>

namespace {

using ZK::Math::Matrix44;
using Vec4 = std::array<float, 4>;

// Sixteen bones in index order. The bound indices follow this order, for example LFoot at 3 and
// StickHeel at 14, and the fixture's pose holds one matrix per entry.
const std::vector<std::string> kFixupBones = {"Hips",  "LLeg",  "LShin",    "LFoot", "RLeg",     "RShin",
                                              "RFoot", "Neck",  "Head",     "LHand", "LHandEnd", "RHand",
                                              "RHandEnd", "Props_Stick", "StickHeel", "RArm"};

class SkeletonFixupsTest : public AnimRigFixture {
protected:
    // Each test starts from the bound shared fixups object and an all-identity pose, so a test
    // only places the bones it checks.
    void SetUp() override
    {
        AnimRigFixture::SetUp();
        Asset(false, kFixupBones);
        rig_.Create(Symbols(), "Skater", 1, 1);
        fixups_ = GetSkeletonFixups();
        ASSERT_NE(fixups_, nullptr);
        fixups_->Bind(rig_);
        for (Matrix44& m : pose_) Matrix44::SetIdentity(&m);
    }
    // The fixups object, bone scaling and the settings are shared, so each is reset here;
    // otherwise a big-head or clamp switch would carry into the next test.
    void TearDown() override
    {
        DestroySkeletonFixups();
        DisableBoneScaling();
        GetSkeletonFixupSettings() = SkeletonFixupSettings{};
        AnimRigFixture::TearDown();
    }
    Matrix44& Bone(const char* name) { return pose_[rig_.GetBoneIndex(name)]; }
    // Writes only the translation row 3, leaving the rotation rows as they were.
    void Place(const char* name, float x, float y, float z)
    {
        Matrix44& m = Bone(name);
        m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    }
    static Vec4 Row(const Matrix44& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]}; }
    static void ExpectRow(const Matrix44& m, int row, const Vec4& expected, const char* what)
    {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(m.m[row][i], expected[i], 1e-5f) << what << " [" << i << "]";
    }

    SkeletonFixups* fixups_ = nullptr;
    // Sized to match the sixteen bones in kFixupBones.
    Matrix44 pose_[16];
};

} // namespace

TEST_F(SkeletonFixupsTest, TheFixupsObjectIsSharedAndBoundOnce)
{
    // GetSkeletonFixups returns the same object on every call.
    EXPECT_EQ(GetSkeletonFixups(), fixups_);
    EXPECT_TRUE(fixups_->IsBound());
    EXPECT_EQ(fixups_->GetBone(SkeletonFixups::kStickHeel), 14);
    EXPECT_EQ(fixups_->GetBone(SkeletonFixups::kLFoot), 3);
}

TEST_F(SkeletonFixupsTest, TheTwoHandGripLaysTheHeelOnTheLineThroughBothGrips)
{
    // Right hand on top at y 10, left hand below at y 0; the stick 30 long.
    Place("RHand", 0, 9, 0), Place("RHandEnd", 0, 11, 0);
    // Each grip is the midpoint of a hand and its end: the right grip is at y 10 and the left at y
    // 0. The stick from the heel at y 10 to y 40 is 30 long.
    Place("LHand", 0, -1, 0), Place("LHandEnd", 0, 1, 0);
    Place("Props_Stick", 0, 40, 0), Place("StickHeel", 0, 10, 0);
    Bone("StickHeel").m[1][0] = 1, Bone("StickHeel").m[1][1] = 0;  // its up axis along x
    // With up (1,0,0) and scale 2, row 0 is the unit grip direction (0,1,0) times 2. Row 2 is
    // (0,1,0) × (1,0,0) = (0,0,-1), and row 1 is (0,0,-1) × (0,1,0) = (1,0,0).
    fixups_->FixStickGrip(pose_, 2.0f, 0, SkeletonFixups::kTwoHandGrip);
    const Matrix44& heel = Bone("StickHeel");
    ExpectRow(heel, 0, {0, 2, 0, 0}, "the grip direction, scaled");
    ExpectRow(heel, 2, {0, 0, -1, 0}, "d x up");
    ExpectRow(heel, 1, {1, 0, 0, 0}, "c x d");
    ExpectRow(heel, 3, {0, 10 - 26, 0, 1}, "26 below the top grip");

    // Side 1: the left hand is on top, so the direction flips.
    Place("StickHeel", 0, 10, 0);
    // Side 1 puts the left hand on top, so the direction runs from the right grip at y 10 to the
    // left at y 0 along -y, and the heel lands at y 26.
    fixups_->FixStickGrip(pose_, 1.0f, 1, SkeletonFixups::kTwoHandGrip);
    ExpectRow(heel, 0, {0, -1, 0, 0}, "from the right grip to the left");
    ExpectRow(heel, 3, {0, 0 + 26, 0, 1}, "26 above the left grip");

    // One hand: the heel along the stick's axis from the top hand's grip.
    Matrix44& stick = Bone("Props_Stick");
    // The stick's axis row 0 now points along -y.
    stick.m[0][0] = 0, stick.m[0][1] = -1;
    Place("StickHeel", 0, 10, 0);
    fixups_->FixStickGrip(pose_, 1.0f, 0, SkeletonFixups::kOneHandGrip);
    ExpectRow(heel, 3, {0, 10 - 10, 0, 1}, "30 - 20 along -y");
    const Matrix44 before = heel;
    // Grip mode 2 matches neither mode, so the heel stays where it was.
    fixups_->FixStickGrip(pose_, 1.0f, 0, 2);
    EXPECT_EQ(Row(heel, 3), Row(before, 3)) << "other modes do nothing";
}

TEST_F(SkeletonFixupsTest, AHeelUnderTheIceSlidesUpTheStickUnlessTheStickLiesFlat)
{
    struct Case {
        float axisX;
        float axisY;
        float expectedX;
        float expectedY;
    };
    // A unit axis of slope -0.5 moves the heel 4 along it; one of -0.1 is too
    // flat.
    const float steepX = std::sqrt(0.75f);
    // On the steep axis, moving 4 back along it raises the heel by 4 · 0.5 = 2, from y -2 to 0,
    // with x = -4 · 0.866. On the axis with y -0.1 the heel stays at (0, -2).
    for (const Case& c : {Case{steepX, -0.5f, -4 * steepX, 0.0f}, Case{std::sqrt(0.99f), -0.1f, 0.0f, -2.0f}}) {
        Matrix44& stick = Bone("Props_Stick");
        stick.m[0][0] = c.axisX, stick.m[0][1] = c.axisY;
        Place("StickHeel", 0, -2, 0);
        fixups_->ClampStickHeel(pose_);
        EXPECT_NEAR(Bone("StickHeel").m[3][0], c.expectedX, 1e-5f) << c.axisY;
        EXPECT_NEAR(Bone("StickHeel").m[3][1], c.expectedY, 1e-5f) << c.axisY;
    }
    Place("StickHeel", 0, -2, 0);
    // With stickHeelClamp off, even the steep slope leaves the heel at -2.
    GetSkeletonFixupSettings().stickHeelClamp = false;
    Bone("Props_Stick").m[0][1] = -0.5f;
    fixups_->ClampStickHeel(pose_);
    EXPECT_EQ(Bone("StickHeel").m[3][1], -2.0f) << "the clamp switched off";
}

TEST_F(SkeletonFixupsTest, ABladeUnderTheIceLiftsFootShinAndThigh)
{
    // With the foot unturned the blade point lies 42.7 along x at the foot's height.
    Place("LFoot", 0, -3, 0), Place("LShin", 0, 10, 0), Place("LLeg", 0, 20, 0);
    Place("RFoot", 0, 1, 0), Place("RShin", 0, 10, 0), Place("RLeg", 0, 20, 0);
    // The left foot, 3 under the ice, rises to y 0, its shin by 2 to 12 and its thigh by 1 to 21.
    // The right foot at y 1 is untouched.
    fixups_->LiftLegs(pose_);
    EXPECT_NEAR(Bone("LFoot").m[3][1], 0.0f, 1e-5f);
    EXPECT_NEAR(Bone("LShin").m[3][1], 12.0f, 1e-5f);
    EXPECT_NEAR(Bone("LLeg").m[3][1], 21.0f, 1e-5f);
    EXPECT_EQ(Bone("RFoot").m[3][1], 1.0f) << "a blade above the ice stays";
    EXPECT_EQ(Bone("RShin").m[3][1], 10.0f);
}

TEST_F(SkeletonFixupsTest, ThicknessScalesTheSideAxesAndBigHeadsTheHead)
{
    Place("Hips", 1, 2, 3);
    // Rows 1 and 2 are scaled by 1.1; row 0 and the position are unchanged.
    fixups_->ApplyThickness(pose_, 1.1f);
    ExpectRow(Bone("Hips"), 0, {1, 0, 0, 0}, "row 0");
    ExpectRow(Bone("Hips"), 1, {0, 1.1f, 0, 0}, "row 1");
    ExpectRow(Bone("Hips"), 2, {0, 0, 1.1f, 0}, "row 2");
    ExpectRow(Bone("Hips"), 3, {1, 2, 3, 1}, "the position");
    // The override replaces the argument 1.0, so Neck's row 1, already 1.1 from the first call,
    // becomes 1.1 · 2 = 2.2.
    GetSkeletonFixupSettings().thicknessOverride = 2.0f;
    fixups_->ApplyThickness(pose_, 1.0f);
    ExpectRow(Bone("Neck"), 1, {0, 2.2f, 0, 0}, "the override");

    EXPECT_EQ(fixups_->ApplyBigHead(pose_, -1), nullptr) << "big heads are off";
    ExpectRow(Bone("Head"), 0, {1, 0, 0, 0}, "unchanged");
    EnableBoneScaling();
    // With scaling enabled, -1 selects the bound head bone. Its rows are scaled by 2.5 on top of
    // both thickness passes, giving 2.5 · 1.1 · 2 in row 1, and its matrix is returned. Index 40
    // lies past the pose and gives null.
    EXPECT_EQ(fixups_->ApplyBigHead(pose_, -1), &Bone("Head"));
    ExpectRow(Bone("Head"), 0, {2.5f, 0, 0, 0}, "the head's row 0");
    ExpectRow(Bone("Head"), 1, {0, 2.5f * 1.1f * 2.0f, 0, 0}, "the head's row 1");
    EXPECT_EQ(fixups_->ApplyBigHead(pose_, 40), nullptr) << "no such bone";
}

TEST_F(SkeletonFixupsTest, TheHeadTurnsFromTheNeckAndKeepsItsPlace)
{
    Place("Head", 0, 5, 0);
    Bone("Neck").m[0][0] = 2;  // a neck stretched along x
    const float half = std::sqrt(0.5f);
    // The quaternion is a quarter turn about y. The head's z row lands on the neck's stretched x
    // row (2, 0, 0), while the head's translation stays (0, 5, 0).
    fixups_->TurnHead(pose_, ZK::Math::Quaternion{0, half, 0, half});
    ExpectRow(Bone("Head"), 0, {0, 0, -1, 0}, "x turned a quarter about y");
    ExpectRow(Bone("Head"), 2, {2, 0, 0, 0}, "z turned onto the neck's stretched x");
    ExpectRow(Bone("Head"), 3, {0, 5, 0, 1}, "the head's own position");
}

TEST_F(SkeletonFixupsTest, RotationsOfTheMaskedBonesAreRenormalisedAndBigHeadsScaleThePose)
{
    // A pose whose bones each animate a rotation, the head also a scale.
    zkgltest::MapDescription outline;
    const int bones = static_cast<int>(kFixupBones.size());
    const int head = rig_.GetBoneIndex("Head");
    // Every bone animates a rotation at float offset 4·b. Only the head also has a scale, stored
    // after all the rotations at 4·bones.
    for (int b = 0; b < bones; ++b) {
        const bool isHead = b == head;
        outline.bones.push_back({static_cast<std::uint16_t>(ZkglAnim::BoneDof::kRotationBit | (isHead ? ZkglAnim::BoneDof::kScaleBits : 0)),
                              static_cast<std::uint16_t>(isHead ? 4 * bones : ZkglAnim::kNoPosition),
                              static_cast<std::uint16_t>(4 * b), ZkglAnim::kNoPosition});
    }
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena_, outline);
    std::vector<float> data(4 * bones + 4, 0.0f);
    // Every rotation is (0, 0, 0, 1.1), of length 1.1, and the head's scale starts at (1, 1, 1).
    for (int b = 0; b < bones; ++b) data[4 * b + 3] = 1.1f;
    data[4 * bones] = data[4 * bones + 1] = data[4 * bones + 2] = 1.0f;
    ZkglAnim::Pose* pose = zkgltest::MakePose(arena_, map, data);

    // One Newton step towards unit length multiplies by (3 - |q|²) / 2, giving 1.1 · (3 - 1.21) /
    // 2 = 0.9845 for masked bones such as Hips.
    fixups_->RenormaliseRotations(pose);
    float q[4];
    pose->GetBoneRotation(rig_.GetBoneIndex("Hips"), q);
    EXPECT_NEAR(q[3], 1.1f * (3 - 1.21f) / 2, 1e-6f) << "one Newton step";
    pose->GetBoneRotation(rig_.GetBoneIndex("Neck"), q);
    EXPECT_EQ(q[3], 1.1f) << "the neck is not in the mask";

    float scale[3];
    // With big heads off the scale stays 1; once enabled, all three axes become 2.5.
    fixups_->ApplyBigHeadToPose(pose, head);
    pose->GetBoneScale(head, scale);
    EXPECT_EQ(scale[0], 1.0f) << "big heads are off";
    EnableBoneScaling();
    fixups_->ApplyBigHeadToPose(pose, head);
    pose->GetBoneScale(head, scale);
    EXPECT_EQ((std::array<float, 3>{scale[0], scale[1], scale[2]}), (std::array<float, 3>{2.5f, 2.5f, 2.5f}));
}

TEST_F(SkeletonFixupsTest, ASkeletonWithoutTheStickOrFeetIsLeftAlone)
{
    // Rebuilds the rig with three bones only, so the stick, heel, hands and feet do not bind and
    // report -1.
    DestroySkeletonFixups();
    rig_.Release();
    blocks_.clear();
    Asset(false, {"Hips", "Head", "Neck"});
    rig_.Create(Symbols(), "Skater", 1, 1);
    SkeletonFixups* fixups = GetSkeletonFixups();
    fixups->Bind(rig_);
    EXPECT_EQ(fixups->GetBone(SkeletonFixups::kStickHeel), -1);
    // The pose has just three matrices, one per bone of this rig.
    Matrix44 pose[3];
    for (Matrix44& m : pose) Matrix44::SetIdentity(&m);
    pose[0].m[3][1] = -5;
    // Each stick and leg step is expected to leave the pose alone, so the hips, placed under the
    // ice at -5, stay there.
    fixups->FixStickGrip(pose, 1.0f, 0, SkeletonFixups::kTwoHandGrip);
    fixups->ClampStickHeel(pose);
    fixups->LiftLegs(pose);
    EXPECT_EQ(pose[0].m[3][1], -5.0f);
}
