// The vectormath library run by scripts: vectors, matrices, quaternions and
// Euler angles, with the edge cases of normalising, rotating,
// inverting and blending.
#include "LibraryFixture.h"

#include "cmn/behaviour/TypeLibrary.h"

#include <cmath>

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {

using VectorMath = LibraryTest;

// Three packed floats whose bytes are passed to and read back from the library, so the member
// order x, y, z has to match the library's vector layout.
struct VmVec3 {
    float x, y, z;
};
// The quaternion keeps its scalar part last: the identity rotation is {0, 0, 0, 1}.
struct VmQuat {
    float x, y, z, w;
};
struct VmMat {
    float m[16];
};

// An absolute tolerance for every per-component comparison. It is small enough that a single
// rounding step passes and a wrong sign or swapped element fails.
constexpr float kNear = 1e-5f;

void ExpectVmNear(VmVec3 v, VmVec3 expected, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, kNear) << what;
    EXPECT_NEAR(v.y, expected.y, kNear) << what;
    EXPECT_NEAR(v.z, expected.z, kNear) << what;
}

void ExpectVmNear(VmQuat q, VmQuat expected, const char* what)
{
    EXPECT_NEAR(q.x, expected.x, kNear) << what;
    EXPECT_NEAR(q.y, expected.y, kNear) << what;
    EXPECT_NEAR(q.z, expected.z, kNear) << what;
    EXPECT_NEAR(q.w, expected.w, kNear) << what;
}

// The failing element's index goes into the message, because sixteen unlabeled mismatches would
// otherwise look alike.
void ExpectVmNear(const VmMat& m, const VmMat& expected, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected.m[i], kNear) << what << " element " << i;
}

VmMat VmIdentity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// Translation goes in elements 12 to 14, the last four floats. The test below proves that this is
// where the library's transform reads it: (1, 2, 3) moved by (10, 20, 30) comes out as (11, 22,
// 33).
VmMat VmTranslation(float x, float y, float z)
{
    VmMat m = VmIdentity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Function ids.
constexpr std::uint32_t kNormalize = 0x9C480A;
constexpr std::uint32_t kGetAngle = 0x9C497C;
constexpr std::uint32_t kCross = 0x9C5610;
constexpr std::uint32_t kTransformByMatrix = 0x9C562A;
constexpr std::uint32_t kTransformByQuaternion = 0x9C5E7B;
constexpr std::uint32_t kZRotation = 0x9C4D7C;
constexpr std::uint32_t kXRotation = 0x9C4E78;
constexpr std::uint32_t kYRotation = 0x9C4DFA;
constexpr std::uint32_t kAxisRotate = 0x9C54C2;
constexpr std::uint32_t kVectorToVectorMatrix = 0x9C56D8;
constexpr std::uint32_t kInverse = 0x9C49A4;
constexpr std::uint32_t kMatrixMultiply = 0x9C4200;
constexpr std::uint32_t kMatrixToQuaternion = 0x9C45FF;
constexpr std::uint32_t kQuaternionToMatrix = 0x9C457F;
constexpr std::uint32_t kAxisAngleQuaternion = 0x9C5DA5;
constexpr std::uint32_t kQuaternionMultiply = 0x9C4F33;
constexpr std::uint32_t kSLerp = 0x9C51F4;
constexpr std::uint32_t kNLerp = 0x9C58CA;
constexpr std::uint32_t kEqualVector = 0x9C4AE3;
constexpr std::uint32_t kEulerLerp = 0x9C53F3;
constexpr std::uint32_t kEulerDamp = 0x9C5307;
constexpr std::uint32_t kLookMatrix = 0x9C46E4;

// The float nearest to pi/2. It is used as a quarter-turn angle and as the expected angle between
// perpendicular vectors.
constexpr float kHalfPi = 1.5707964f;

} // namespace

TEST_F(VectorMath, VectorsNormaliseMeasureAndTransform)
{
    // (3, 0, 4) has length 5, so the unit vector is (0.6, 0, 0.8).
    ExpectVmNear(CallAs<VmVec3>(kNormalize, {BytesOf(VmVec3{3, 0, 4})}), {0.6f, 0, 0.8f}, "normalise");
    // A zero vector has no direction, so the expected result is NaN in all three components rather
    // than zero.
    const VmVec3 zero = CallAs<VmVec3>(kNormalize, {BytesOf(VmVec3{0, 0, 0})});
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
    EXPECT_FLOAT_EQ(CallAs<float>(kGetAngle, {BytesOf(VmVec3{1, 0, 0}), BytesOf(VmVec3{0, 1, 0})}), kHalfPi);
    ExpectVmNear(CallAs<VmVec3>(kCross, {BytesOf(VmVec3{1, 0, 0}), BytesOf(VmVec3{0, 1, 0})}), {0, 0, 1}, "cross");
    ExpectVmNear(CallAs<VmVec3>(kTransformByMatrix, {BytesOf(VmVec3{1, 2, 3}), BytesOf(VmTranslation(10, 20, 30))}),
               {11, 22, 33}, "translation applies");
    ExpectVmNear(CallAs<VmVec3>(0x9C5CB0, {BytesOf(VmVec3{1, -2, 0})}), {-1, 2, 0}, "negate");
    ExpectVmNear(CallAs<VmVec3>(0x9C56F5, {BytesOf(VmVec3{0, 0, 0}), BytesOf(VmVec3{2, 4, 6}), BytesOf(0.25f)}),
               {0.5f, 1, 1.5f}, "lerp");
    // The single-vector call with this id must return 7, the length of (2, 3, 6), because 4 + 9 +
    // 36 = 49.
    EXPECT_FLOAT_EQ(CallAs<float>(0x9C5787, {BytesOf(VmVec3{2, 3, 6})}), 7);
    // Only the z component is checked: given (1, 2, 3) and 9, the result's z must be exactly 9.
    EXPECT_EQ(CallAs<VmVec3>(0x9C5069, {BytesOf(VmVec3{1, 2, 3}), BytesOf(9.0f)}).z, 9);
    // Equality is exact: the last bit of one component counts.
    const VmVec3 a{1, 2, 3};
    // nextafter gives the next float above 3, so b differs from a only in the last bit of z.
    const VmVec3 b{1, 2, std::nextafter(3.0f, 4.0f)};
    EXPECT_EQ(CallAs<int>(kEqualVector, {BytesOf(a), BytesOf(a)}), 1);
    EXPECT_EQ(CallAs<int>(kEqualVector, {BytesOf(a), BytesOf(b)}), 0);
}

TEST_F(VectorMath, RotationMatricesTurnCounterclockwiseAboutTheirAxes)
{
    // Each case gives a rotation id, a unit vector on one axis, and the axis vector that a
    // counterclockwise quarter turn must carry it to.
    const struct {
        const char* name;
        std::uint32_t rotation;
        VmVec3 from;
        VmVec3 to;
    } cases[] = {
        {"z", kZRotation, {1, 0, 0}, {0, 1, 0}},
        {"x", kXRotation, {0, 1, 0}, {0, 0, 1}},
        {"y", kYRotation, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const VmMat m = CallAs<VmMat>(c.rotation, {BytesOf(kHalfPi)});
        ExpectVmNear(CallAs<VmVec3>(kTransformByMatrix, {BytesOf(c.from), BytesOf(m)}), c.to, c.name);
        // The axis rotation about the same axis gives the same matrix.
        const VmVec3 axis = CallAs<VmVec3>(kCross, {BytesOf(c.from), BytesOf(c.to)});
        ExpectVmNear(CallAs<VmMat>(kAxisRotate, {BytesOf(axis), BytesOf(kHalfPi)}), m, c.name);
        // Building a matrix that turns from onto to is a third route to the same quarter turn.
        ExpectVmNear(CallAs<VmMat>(kVectorToVectorMatrix, {BytesOf(c.from), BytesOf(c.to)}), m, c.name);
    }
    // A zero axis with a zero angle must give the identity, not NaN from normalizing the axis.
    ExpectVmNear(CallAs<VmMat>(kAxisRotate, {BytesOf(VmVec3{0, 0, 0}), BytesOf(0.0f)}), VmIdentity(), "angle 0");
    // Parallel vectors of different lengths (2 and 5) need no turn at all, so only direction
    // matters here.
    ExpectVmNear(CallAs<VmMat>(kVectorToVectorMatrix, {BytesOf(VmVec3{0, 2, 0}), BytesOf(VmVec3{0, 5, 0})}), VmIdentity(),
               "equal directions");
    // Opposite vectors leave the turning axis undefined. The expected result is NaN, and checking
    // the first element is enough.
    EXPECT_TRUE(std::isnan(
        CallAs<VmMat>(kVectorToVectorMatrix, {BytesOf(VmVec3{1, 0, 0}), BytesOf(VmVec3{-1, 0, 0})}).m[0]));
    // The look matrix maps its direction onto -z of the view.
    const VmMat look = CallAs<VmMat>(kLookMatrix, {BytesOf(VmVec3{0, 0, 5}), BytesOf(0.0f)});
    // (0, 0, 5) must land on (0, 0, -5), so the look matrix keeps the length and only reorients.
    ExpectVmNear(CallAs<VmVec3>(kTransformByMatrix, {BytesOf(VmVec3{0, 0, 5}), BytesOf(look)}), {0, 0, -5}, "look");
}

TEST_F(VectorMath, InverseNegatesTheTranslationWithoutRotatingIt)
{
    const VmMat rotation = CallAs<VmMat>(kZRotation, {BytesOf(kHalfPi)});
    // Multiplying the quarter turn by a translation of (1, 0, 0) gives a matrix whose rotation and
    // translation are both non-trivial.
    const VmMat turned = CallAs<VmMat>(kMatrixMultiply, {BytesOf(rotation), BytesOf(VmTranslation(1, 0, 0))});
    const VmMat inverse = CallAs<VmMat>(kInverse, {BytesOf(turned)});
    // The asserted translation of the inverse is the plain negation (-1, 0) of the original (1,
    // 0), with no rotation applied to it.
    EXPECT_FLOAT_EQ(inverse.m[12], -1);
    EXPECT_FLOAT_EQ(inverse.m[13], 0);
    EXPECT_FLOAT_EQ(inverse.m[15], 1);
    // Element 1 of the inverse must equal element 4 of the rotation, so the rotation block comes
    // back transposed.
    EXPECT_NEAR(inverse.m[1], rotation.m[4], kNear);
    EXPECT_EQ(inverse.m[3], 0);
}

TEST_F(VectorMath, QuaternionsAndMatricesAgreeOnRotations)
{
    // The axis (0, 0, 3) is not unit length. The expected result (0, 0, sqrt 0.5, sqrt 0.5), which
    // is sin and cos of pi/4, shows that the axis is normalized first.
    const VmQuat quarter = CallAs<VmQuat>(kAxisAngleQuaternion, {BytesOf(VmVec3{0, 0, 3}), BytesOf(kHalfPi)});
    ExpectVmNear(quarter, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, "axis angle");
    ExpectVmNear(CallAs<VmVec3>(kTransformByQuaternion, {BytesOf(VmVec3{1, 0, 0}), BytesOf(quarter)}), {0, 1, 0},
               "rotate");
    const VmMat m = CallAs<VmMat>(kQuaternionToMatrix, {BytesOf(quarter)});
    // The matrix built from the quaternion must equal the direct z rotation by the same angle,
    // element by element.
    ExpectVmNear(m, CallAs<VmMat>(kZRotation, {BytesOf(kHalfPi)}), "to matrix");
    // Back from the matrix through every branch of the diagonal choice.
    const VmVec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const VmVec3& axis : axes) {
        for (float angle : {0.5f, 3.0f}) {
            const VmQuat q = CallAs<VmQuat>(kAxisAngleQuaternion, {BytesOf(axis), BytesOf(angle)});
            // CallFunction's raw result bytes are passed straight in as the argument, without
            // unpacking them into a VmMat.
            const VmQuat back = CallAs<VmQuat>(kMatrixToQuaternion, {CallFunction(kQuaternionToMatrix, {BytesOf(q)})});
            // The half angles 0.25 and 1.5 both have a positive cosine, so the original q has w >
            // 0 and an exact-sign comparison is meaningful.
            ExpectVmNear(back, q, "round trip");
        }
    }
    // Two quarter turns about z make a half turn, (0, 0, sin(pi/2), cos(pi/2)) = (0, 0, 1, 0).
    const VmQuat twice = CallAs<VmQuat>(kQuaternionMultiply, {BytesOf(quarter), BytesOf(quarter)});
    ExpectVmNear(twice, {0, 0, 1, 0}, "product");
    // (0, 0, 2, 0) has squared norm 4. Its conjugate (0, 0, -2, 0) divided by 4 gives the expected
    // (0, 0, -0.5, 0).
    ExpectVmNear(CallAs<VmQuat>(0x9C5D46, {BytesOf(VmQuat{0, 0, 2, 0})}), {0, 0, -0.5f, 0}, "inverse");
    // 2·acos(sqrt 0.5) = pi/2, the angle the quarter turn was built from.
    EXPECT_FLOAT_EQ(CallAs<float>(0x9C4B3D, {BytesOf(quarter)}), kHalfPi);
    ExpectVmNear(CallAs<VmVec3>(0x9C51E5, {BytesOf(quarter)}), {0, 0, 1}, "axis");
    // Turning (1, 0, 0) onto (0, 2, 0) is the quarter turn about z, so the second vector's length
    // of 2 is ignored.
    ExpectVmNear(CallAs<VmQuat>(0x9C442B, {BytesOf(VmVec3{1, 0, 0}), BytesOf(VmVec3{0, 2, 0})}), quarter, "vector to vector");
}

TEST_F(VectorMath, SphericalAndNormalisedBlendsTakeTheShorterArc)
{
    const VmQuat identity{0, 0, 0, 1};
    // Both quaternions stand for the same rotation. Blending them by any t must return negated,
    // because a is flipped onto b's side before blending.
    const VmQuat negated{0, 0, 0, -1};
    // Opposite signs of one rotation: a is negated and the near path blends.
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectVmNear(CallAs<VmQuat>(kSLerp, {BytesOf(identity), BytesOf(negated), BytesOf(t)}), negated, "slerp");
    // Despite its name, this is a quarter turn about z.
    const VmQuat half = CallAs<VmQuat>(kAxisAngleQuaternion, {BytesOf(VmVec3{0, 0, 1}), BytesOf(kHalfPi)});
    // Halfway along the arc from the identity to a quarter turn is a rotation of pi/4. A straight
    // normalized average of the components would give the same result only by symmetry, so the
    // angle is checked rather than the component values.
    const VmQuat quarterWay = CallAs<VmQuat>(kSLerp, {BytesOf(identity), BytesOf(half), BytesOf(0.5f)});
    ExpectVmNear(quarterWay,
               CallAs<VmQuat>(kAxisAngleQuaternion, {BytesOf(VmVec3{0, 0, 1}), BytesOf(kHalfPi / 2)}), "slerp arc");
    // A dot product of exactly 0 blends toward -b.
    const VmQuat x{1, 0, 0, 0};
    const VmQuat y{0, 1, 0, 0};
    // x and y have a dot product of exactly 0, and the expected result treats that as the far
    // side. Blending x with -y at 0.5 gives (1, -1, 0, 0)/sqrt 2.
    ExpectVmNear(CallAs<VmQuat>(kNLerp, {BytesOf(x), BytesOf(y), BytesOf(0.5f)}),
               {std::sqrt(0.5f), -std::sqrt(0.5f), 0, 0}, "nlerp toward -b");
}

TEST_F(VectorMath, EulerLerpWrapsTheShortWayAndLinearDampDoesNot)
{
    const VmVec3 a{3.0f, 0.5f, -3.0f};
    const VmVec3 b{-3.0f, 1.5f, 3.0f};
    // On x, going from 3 to -3 the short way crosses pi (a step of about 0.283 instead of -6), so
    // the midpoint is about 3.1416, reported as -pi. z mirrors this and gives +pi. y has no wrap,
    // so the midpoint of 0.5 and 1.5 is 1.
    const VmVec3 lerp = CallAs<VmVec3>(kEulerLerp, {BytesOf(a), BytesOf(b), BytesOf(0.5f)});
    EXPECT_NEAR(lerp.x, -3.1415927f, 1e-4f);
    EXPECT_FLOAT_EQ(lerp.y, 1.0f);
    EXPECT_NEAR(lerp.z, 3.1415927f, 1e-4f);
    // Linear damping with 0.5 moves straight halfway: 3 + 0.5·(-6) = 0 on x and -3 + 0.5·6 = 0 on
    // z.
    const VmVec3 damp = CallAs<VmVec3>(kEulerDamp, {BytesOf(a), BytesOf(b), BytesOf(0.5f)});
    EXPECT_FLOAT_EQ(damp.x, 0);
    EXPECT_FLOAT_EQ(damp.z, 0);
}

TEST_F(VectorMath, SixConversionsAreBoundAndLeaveTheResultAsItWas)
{
    // One buffer of sixteen distinct floats serves as both arguments, large enough for any vector,
    // quaternion or matrix input.
    float in[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    void* arguments[2] = {in, in};
    for (std::uint32_t id : {0x9C4176u, 0x9C5BD6u, 0x9C5427u, 0x9C4F27u, 0x9C5078u, 0x9C5BD4u}) {
        std::uint8_t result[64];
        // The 0xEE fill is a sentinel, so any byte these six functions write shows up as a change.
        std::memset(result, 0xEE, sizeof(result));
        FindFunction(id)->Call(arguments, result, 0);
        for (std::uint8_t byte : result) ASSERT_EQ(byte, 0xEE) << id;
    }
    // The calls must also print nothing.
    EXPECT_EQ(TakePrinted(), "");
}
