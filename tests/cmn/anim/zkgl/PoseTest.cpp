// Poses and their channel maps: unpacking the packed runs into triples and
// matrices, whole and through run selections, bone channel access, and the
// clearing and weighted accumulation of blending; channel mask look-ups.
#include "AnimRecordImage.h"

#include "cmn/core/math/Quaternion.h"
#include "support/LowMemoryAllocator.h"

#include <array>

namespace {

using ZkglAnim::BoneDof;
using ZkglAnim::DofMask;
using ZkglAnim::MakeRunCode;
using ZkglAnim::Pose;
using ZkglAnim::Sqt;
using ZK::Math::Matrix44;
using zkgltest::Range;

// Position value for a component a bone does not have. It gives bone 2 its identity triple and
// gives bones 3 and 4 their unit scale.
constexpr std::uint16_t kNone = ZkglAnim::kNoPosition;
// Flags of bones 0 and 1. Their rotation and translation positions index kPoseData, while their
// unflagged scale position indexes kConstants.
constexpr std::uint16_t kRotationAndTranslation = BoneDof::kRotationBit | BoneDof::kTranslationBits;

// Five bones in three runs: bones 0-1 with all three components (scales
// from the constants), bone 2 with none, bones 3-4 with rotations from the
// pose and translations from the constants. Every value is distinct, so a
// component read from the wrong stream or block shows.
const std::vector<float> kPoseData = {
    0, 0, 0.6f, 0.8f,  0.6f, 0, 0, 0.8f,   // rotations of bones 0 and 1
    1, 2, 3, 1,        4, 5, 6, 1,         // translations of bones 0 and 1
    0, 0.8f, 0, 0.6f,  0, 0.6f, 0, 0.8f,   // rotations of bones 3 and 4
};
// Indexed by the positions of components whose flag is clear: scale 0 and 4 for bones 0 and 1, and
// translation 8 and 12 for bones 3 and 4.
const std::vector<float> kConstants = {
    2, 2, 2, 1,    3, 3, 3, 1,     // scales of bones 0 and 1
    7, 8, 9, 1,    10, 11, 12, 1,  // translations of bones 3 and 4
};

zkgltest::MapDescription FiveBones()
{
    zkgltest::MapDescription outline;
    // Each entry is flags, then the scale, rotation and translation positions. The flag decides
    // which stream the same number reads: bone 0's translation at 8 is pose floats 1, 2, 3, 1,
    // while bone 3's unflagged translation at 8 is constant floats 7, 8, 9, 1.
    outline.bones = {
        {kRotationAndTranslation, 0, 0, 8},
        {kRotationAndTranslation, 4, 4, 12},
        {0, kNone, kNone, kNone},
        {BoneDof::kRotationBit, kNone, 16, 8},
        {BoneDof::kRotationBit, kNone, 20, 12},
    };
    // The last argument of each code is the run's bone count. 2, 1 and 2 cover the five entries in
    // order, and a later test shows that a run for a sixth bone makes unpacking fail.
    outline.runCodes = {MakeRunCode(ZkglAnim::kRunScale, 7, 2), MakeRunCode(0, 0, 1),
                     MakeRunCode(ZkglAnim::kRunTranslation, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, 2)};
    outline.constants = kConstants;
    return outline;
}

// Builds an expected triple from three four-float arrays, copied in scale, rotation, translation
// order.
Sqt Triple(std::array<float, 4> s, std::array<float, 4> r, std::array<float, 4> t)
{
    Sqt sqt;
    std::copy(s.begin(), s.end(), sqt.scale);
    std::copy(r.begin(), r.end(), sqt.rotation);
    std::copy(t.begin(), t.end(), sqt.translation);
    return sqt;
}

// Bone 2 has no components, so it gets Sqt::kIdentity. Bones 3 and 4 have no scale position, so
// their scale is (1, 1, 1, 1).
const Sqt kExpected[5] = {
    Triple({2, 2, 2, 1}, {0, 0, 0.6f, 0.8f}, {1, 2, 3, 1}),
    Triple({3, 3, 3, 1}, {0.6f, 0, 0, 0.8f}, {4, 5, 6, 1}),
    Sqt::kIdentity,
    Triple({1, 1, 1, 1}, {0, 0.8f, 0, 0.6f}, {7, 8, 9, 1}),
    Triple({1, 1, 1, 1}, {0, 0.6f, 0, 0.8f}, {10, 11, 12, 1}),
};

// Compares with exact equality, because unpacking is expected to hand back the stored floats
// unchanged. Each failure names the bone and the component.
void ExpectSqt(const Sqt& actual, const Sqt& expected, int bone)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actual.scale[i], expected.scale[i]) << "bone " << bone << " scale " << i;
        EXPECT_EQ(actual.rotation[i], expected.rotation[i]) << "bone " << bone << " rotation " << i;
        EXPECT_EQ(actual.translation[i], expected.translation[i]) << "bone " << bone << " translation " << i;
    }
}

// Reference matrix for a triple, composed from the first three scale and translation floats and
// all four rotation floats. The w of scale and of translation is not used.
Matrix44 MatrixOf(const Sqt& sqt)
{
    const ZK::Math::Vector3 s{sqt.scale[0], sqt.scale[1], sqt.scale[2]};
    const ZK::Math::Quaternion q{sqt.rotation[0], sqt.rotation[1], sqt.rotation[2], sqt.rotation[3]};
    const ZK::Math::Vector3 t{sqt.translation[0], sqt.translation[1], sqt.translation[2]};
    Matrix44 m;
    Matrix44::Compose(&s, &q, &t, &m);
    return m;
}

// Matrices go through quaternion arithmetic, so entries are compared within 1e-6 rather than
// exactly.
void ExpectMatrixNear(const Matrix44& actual, const Matrix44& expected, int bone)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-6f) << "bone " << bone << " [" << r << "][" << c << "]";
    }
}

class Poses : public ::testing::Test {
protected:
    // Declared before arena_, so it is constructed first and destroyed last, spanning the arena's
    // whole life.
    ScopedLowMemory memory_;
    zkgltest::RecordArena arena_;
};

// Sentinel triple with -7 in every float, a value no real component here has, so an output the
// unpacking skipped still shows it.
Sqt Marked()
{
    Sqt sqt;
    std::fill(std::begin(sqt.scale), std::end(sqt.scale), -7.0f);
    std::fill(std::begin(sqt.rotation), std::end(sqt.rotation), -7.0f);
    std::fill(std::begin(sqt.translation), std::end(sqt.translation), -7.0f);
    return sqt;
}

} // namespace

TEST_F(Poses, UnpackingReadsEachComponentFromItsStreamAndGivesIdentityForAbsentOnes)
{
    const Pose* pose = zkgltest::MakePose(arena_, zkgltest::MakeMap(arena_, FiveBones()), kPoseData);
    Sqt sqts[5];
    ASSERT_TRUE(pose->UnpackSqt(sqts));
    for (int b = 0; b < 5; ++b) ExpectSqt(sqts[b], kExpected[b], b);

    Matrix44 matrices[5];
    ASSERT_TRUE(pose->UnpackMatrices(matrices));
    for (int b = 0; b < 5; ++b) ExpectMatrixNear(matrices[b], MatrixOf(kExpected[b]), b);
    Matrix44 identity;
    Matrix44::SetIdentity(&identity);
    // Checks bone 2 a second time against a plain identity matrix, independent of Compose.
    ExpectMatrixNear(matrices[2], identity, 2);
}

TEST_F(Poses, MaskedUnpackingWritesOnlyTheSelectedBonesOfEachRun)
{
    const Pose* pose = zkgltest::MakePose(arena_, zkgltest::MakeMap(arena_, FiveBones()), kPoseData);
    // Run 0 from its bone 1; run 2 named twice, once per bone; run 1 not at all.
    const DofMask* mask = zkgltest::MakeMask(arena_, {{}, {}, {}, {}, {Range(0, 1, 1), Range(2, 1, 0), Range(2, 1, 1)}});
    // In bone numbers the mask selects bones 1, 3 and 4, so bones 0 and 2 must keep the sentinel.
    Sqt sqts[5];
    std::fill(std::begin(sqts), std::end(sqts), Marked());
    ASSERT_TRUE(pose->UnpackSqtMasked(*mask, sqts));
    for (int b : {0, 2}) ExpectSqt(sqts[b], Marked(), b);
    for (int b : {1, 3, 4}) ExpectSqt(sqts[b], kExpected[b], b);

    Matrix44 matrices[5];
    // Every matrix float starts at -7, so bone 0's [3][3] and bone 2's [0][0] show the skip; any
    // written affine matrix here would set both to 1.
    for (Matrix44& m : matrices) std::fill(&m.m[0][0], &m.m[0][0] + 16, -7.0f);
    ASSERT_TRUE(pose->UnpackMatricesMasked(*mask, matrices));
    EXPECT_EQ(matrices[0].m[3][3], -7.0f);
    EXPECT_EQ(matrices[2].m[0][0], -7.0f);
    for (int b : {1, 3, 4}) ExpectMatrixNear(matrices[b], MatrixOf(kExpected[b]), b);
}

TEST_F(Poses, ARunReachingPastThePoseDataStopsTheUnpackingAfterTheRunsBeforeIt)
{
    zkgltest::MapDescription outline = FiveBones();
    // Run 2 now reads both of its components from the pose: two bones with four rotation and four
    // translation floats each. Runs 0 and 1 already used floats 0 to 15, so run 2 would need
    // floats 16 to 31 of the 24 given.
    outline.runCodes.back() = MakeRunCode(0, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, 2);  // 16 pose floats
    const Pose* pose = zkgltest::MakePose(arena_, zkgltest::MakeMap(arena_, outline), kPoseData);
    Sqt sqts[5];
    std::fill(std::begin(sqts), std::end(sqts), Marked());
    EXPECT_FALSE(pose->UnpackSqt(sqts));
    // The runs before the failing one are still unpacked. Bone 3, in the failing run, keeps the
    // sentinel.
    ExpectSqt(sqts[1], kExpected[1], 1);
    ExpectSqt(sqts[2], Sqt::kIdentity, 2);
    ExpectSqt(sqts[3], Marked(), 3);

    outline = FiveBones();
    // The runs now count six bones against five entries, which also makes unpacking fail.
    outline.runCodes.push_back(MakeRunCode(0, 0, 1));  // a sixth bone
    Sqt more[6];
    EXPECT_FALSE(zkgltest::MakePose(arena_, zkgltest::MakeMap(arena_, outline), kPoseData)->UnpackSqt(more));
}

TEST_F(Poses, BoneChannelsComeFromThePoseWhenAnimatedElseFromTheConstantsElseTheIdentity)
{
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena_, FiveBones());
    Pose* pose = zkgltest::MakePose(arena_, map, kPoseData);

    // A position adds the component's offset to the bone's entry: bone 0's translation at 8 plus 1
    // for Y gives 9, and bone 1's scale at 4 plus 2 for Z gives 6.
    EXPECT_EQ(map->GetChannelPosition(0, ZkglAnim::kChannelTranslationY), 9);
    EXPECT_EQ(map->GetChannelPosition(1, ZkglAnim::kChannelScaleZ), 6);
    EXPECT_EQ(map->GetChannelPosition(3, ZkglAnim::kChannelRotation), 16);
    EXPECT_EQ(map->GetChannelPosition(3, 3), 0);
    float values[4] = {};
    // Bone 1's scale is unflagged, so it comes from constants position 4, whose first float is 3.
    ASSERT_TRUE(map->GetBoneChannel(1, ZkglAnim::kChannelScale, values));
    EXPECT_EQ(values[0], 3.0f);
    // Bone 2 has no rotation, so the call succeeds with the identity rotation, whose w is 1.
    ASSERT_TRUE(map->GetBoneChannel(2, ZkglAnim::kChannelRotation, values));
    EXPECT_EQ(values[3], 1.0f);
    // Bone 5 is past the five entries, so the call fails.
    EXPECT_FALSE(map->GetBoneChannel(5, ZkglAnim::kChannelScale, values));

    for (int b = 0; b < 5; ++b) {
        Sqt sqt;
        // GetBoneSqt picks the stream for each component of the bone and reproduces every expected
        // triple.
        map->GetBoneSqt(b, *pose, sqt.scale, sqt.rotation, sqt.translation);
        ExpectSqt(sqt, kExpected[b], b);
    }

    float rotation[4];
    ASSERT_TRUE(pose->GetBoneRotation(3, rotation));
    EXPECT_EQ(rotation[1], 0.8f);
    const float turned[4] = {0, 0, 1, 0};
    // Writes pose floats 16 to 19, bone 3's rotation position, so the 1 at index 2 lands at
    // Data()[18].
    EXPECT_TRUE(pose->SetBoneRotation(3, turned));
    EXPECT_EQ(pose->Data()[18], 1.0f);
    float translation[3];
    ASSERT_TRUE(pose->GetBoneTranslation(3, translation));
    // Bone 3's translation is read from constants position 8, so z is 9.
    EXPECT_EQ(translation[2], 9.0f);
    EXPECT_FALSE(pose->SetBoneTranslation(3, translation)) << "bone 3's translation does not animate";
    // Bone 2 has no rotation to set and bone 9 is past the map, so both calls fail.
    EXPECT_FALSE(pose->SetBoneRotation(2, turned));
    EXPECT_FALSE(pose->GetBoneRotation(9, rotation));
}

TEST_F(Poses, BlendingSumsWeightedChannelsAndSubtractsRotationsOfTheOtherHemisphere)
{
    // Slot 0 a rotation, slot 1 a vector (x, y, z), slot 2 floats x and w;
    // a rotation range past the poses' end is cut off.
    const DofMask* mask = zkgltest::MakeMask(
        arena_, {{Range(0, 1), Range(12, 2)}, {Range(4, 1, ZkglAnim::kComponentsXyz)}, {Range(8, 1, 1 | 8)}});
    // Blending works on the raw floats, so these poses have no map. The target starts at 5, so
    // every float the clear touches shows.
    Pose* target = zkgltest::MakePose(arena_, nullptr, std::vector<float>(12, 5.0f));
    const Pose* a = zkgltest::MakePose(arena_, nullptr, {0, 0, 0.6f, 0.8f, 1, 2, 3, 9, 5, 6, 7, 8});
    const Pose* b = zkgltest::MakePose(arena_, nullptr, {0, 0, -0.6f, -0.8f, 3, 4, 5, 9, 1, 1, 1, 1});

    // Clearing resets every slot the mask names: the rotation to all zeros, and the vector and
    // float slots to zeros with a w of 1, even though the float range's flags name only x and w.
    target->ClearForBlend(*mask);
    EXPECT_EQ(std::vector<float>(target->Data(), target->Data() + 12),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Traced through: b's rotation is -a, so it is subtracted and 0.5a - 0.5b gives a back. The
    // vector is 0.5(1,2,3) + 0.5(3,4,5) = (2,3,4), with w left at 1. Float x is 0.5*5 + 0.5*1 = 3,
    // and float w is 1 + 0.5*8 + 0.5*1 = 5.5.
    Pose::AccumulateWeighted(*mask, 0.5f, *a, *target);
    Pose::AccumulateWeighted(*mask, 0.5f, *b, *target);
    const std::vector<float> blended(target->Data(), target->Data() + 12);
    EXPECT_EQ(blended, (std::vector<float>{0, 0, 0.6f, 0.8f, 2, 3, 4, 1, 3, 0, 0, 5.5f}))
        << "q and -q blend to q; w is summed only where the range's flags name it";
}

TEST(DofMasks, ListsFollowTheirEndsAndContainsStopsAtTheFirstRangeAboveTheIndex)
{
    ScopedLowMemory memory;
    zkgltest::RecordArena arena;
    // List 2 holds its ranges out of start order, so Contains and FindRange, which search
    // differently, give different answers for index 4.
    const DofMask* mask = zkgltest::MakeMask(arena, {{Range(0, 2)}, {}, {Range(10, 2), Range(3, 4)}, {Range(1, 3)}});
    const ZkglAnim::DofRange* entries;
    int count;
    mask->GetList(2, &entries, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entries[0].start, 10);
    mask->GetList(1, &entries, &count);
    EXPECT_EQ(count, 0);
    mask->GetList(7, &entries, &count);
    EXPECT_EQ(count, 0) << "a list the mask has no end for is empty";

    // List 3's range, starting at 1 with count 3, covers indices 1 to 3.
    EXPECT_TRUE(mask->Contains(3, 3));
    EXPECT_FALSE(mask->Contains(3, 4));
    // Range(10, 2) covers 10 and 11.
    EXPECT_TRUE(mask->Contains(2, 11));
    EXPECT_FALSE(mask->Contains(2, 4)) << "the search ends at the range starting at 10";
    // FindRange reaches Range(3, 4), which covers index 4, where Contains had already stopped.
    ASSERT_NE(mask->FindRange(2, 4), nullptr);
    EXPECT_EQ(mask->FindRange(2, 4)->start, 3);
    // List 0's only range covers 0 and 1, so index 9 finds nothing.
    EXPECT_EQ(mask->FindRange(0, 9), nullptr);

    // Here counts are in four-float slots: the vector range at 4 with count 2 spans floats 4 to
    // 11, and the float range at 12 spans floats 12 to 15.
    const DofMask* floats = zkgltest::MakeMask(arena, {{Range(0, 1)}, {Range(4, 2, ZkglAnim::kComponentsXyz)}, {Range(12, 1, 8)}});
    // Float 10 is component 2 of the slot at 8, which is among x, y and z.
    EXPECT_TRUE(floats->CoversFloat(ZkglAnim::kListVectors, 10));
    EXPECT_FALSE(floats->CoversFloat(ZkglAnim::kListVectors, 11)) << "w is not among x, y and z";
    // With flags 8, the slot at 12 covers float 15, its fourth, but not float 12, its first.
    EXPECT_TRUE(floats->CoversFloat(ZkglAnim::kListFloats, 15));
    EXPECT_FALSE(floats->CoversFloat(ZkglAnim::kListFloats, 12));
    // Returns the vector and float ranges but not the rotation range, hence two.
    floats->GetVectorAndFloatRanges(&entries, &count);
    EXPECT_EQ(count, 2);
}
