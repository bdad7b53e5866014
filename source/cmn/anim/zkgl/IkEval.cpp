// The inverse-kinematics evaluator plug-in: two-bone and one-bone chains
// turned in the pose so that their ends reach target positions.
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/anim/zkgl/Ik.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/Skeleton.h"

#include "cmn/core/math/Quaternion.h"
#include "cmn/gfx/core/TypeName.h"

#include <algorithm>
#include <cmath>

namespace ZkglAnim {

namespace {

using ZK::Math::Matrix44;
using ZK::Math::Quaternion;
using ZK::Math::Vector3;
using ZK::Math::Vector4;
using ZkglCore::RegisteredName;

// Cosines beyond these count as parallel.
constexpr float kParallel = 0.99998474f;  // 1 - 2^-16
// Turns bones in a pose so that chain ends reach target positions, chain by chain, in the order
// the Ik record gives. EvaluateIk reads each chain's target from the positions external and calls
// SolveTwoBone or SolveOneBone. Both solvers bring the target into the frame of the chain bone's
// parent with ParentFrame. Both change only bone rotations, so each later chain sees the pose that
// the earlier ones left. A rotation the pose does not animate is not written, and later steps read
// the unchanged value. kStraightChain is the bend cosine at or above which the twist step is
// skipped.
constexpr float kStraightChain = 0.9999f;
// The twist is skipped when the bend and wanted directions are this close to parallel or opposite.
constexpr float kTwistLimit = 0.9999f;

struct BoneFrame {
    Vector3 scale;
    Quaternion rotation;
    Vector3 translation;
};

// Reads the bone's local scale, rotation and translation through the pose's map, which fills in
// constant or identity values for parts the pose data lacks.
BoneFrame LocalFrame(const Pose& pose, int bone)
{
    float s[4], r[4], t[4];
    pose.Map()->GetBoneSqt(bone, pose, s, r, t);
    return {{s[0], s[1], s[2]}, {r[0], r[1], r[2], r[3]}, {t[0], t[1], t[2]}};
}

Matrix44 LocalMatrix(const Pose& pose, int bone)
{
    const BoneFrame frame = LocalFrame(pose, bone);
    Matrix44 m;
    Matrix44::Compose(&frame.scale, &frame.rotation, &frame.translation, &m);
    return m;
}

// The bone's world matrix from the pose: its local matrix times its
// ancestors', nearest first.
Matrix44 WorldMatrix(const Pose& pose, const Skeleton& skeleton, int bone)
{
    Matrix44 m;
    Matrix44::SetIdentity(&m);
    // Walks up to the root, rebuilding each local matrix, so the cost grows with the bone's depth
    // on every call.
    for (int b = bone; b >= 0; b = skeleton.Parent(b)) {
        const Matrix44 local = LocalMatrix(pose, b);
        Matrix44::Mul(&m, &local, &m);
    }
    return m;
}

// The frame the bone's local matrix is in: its parent's world matrix.
Matrix44 ParentFrame(const Pose& pose, const Skeleton& skeleton, int bone)
{
    const int parent = skeleton.Parent(bone);
    // A root bone's parent frame is the identity.
    if (parent >= 0) return WorldMatrix(pose, skeleton, parent);
    Matrix44 m;
    Matrix44::SetIdentity(&m);
    return m;
}

Vector3 Transformed(const Vector3& point, const Matrix44& m)
{
    Vector3 out;
    out.SetTransformedPoint(&point, &m);
    return out;
}

Vector3 Minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    Vector3 out;
    Vector3::Cross3(&a, &b, &out);
    return out;
}

// The shortest-arc rotation that takes direction u onto direction v.
Quaternion ShortestArc(const Vector3& u, const Vector3& v)
{
    const float lengths = u.Length() * v.Length();
    // A zero-length direction gives no turn.
    if (lengths <= 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float c = u.Dot(v) / lengths;
    if (c > kParallel) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (c < -kParallel) {
        // A half turn about an axis across u, picked by u's largest component.
        const float ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
        // The axis is perpendicular to u; with u (1, 0, 0) it is (0, 1, 0). Picking by the largest
        // component keeps the axis from coming out near zero length.
        Vector3 axis = ax >= ay && ax >= az ? Vector3{-u.y, u.x, 0.0f}
                       : ay >= az           ? Vector3{0.0f, -u.z, u.y}
                                            : Vector3{u.z, 0.0f, -u.x};
        Vector3::Normalize(&axis, &axis);
        // w 0 is a half turn.
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 axis = Cross(u, v);
    // The cross product's length is |u||v| sin θ, so dividing by it leaves sin(θ/2) times the unit
    // axis. With u (1, 0, 0) and v (0, 1, 0), c is 0 and the result is 0.7071 about z with w
    // 0.7071, a quarter turn.
    const float scale = std::sqrt((1.0f - c) / 2.0f) / axis.Length();
    return {axis.x * scale, axis.y * scale, axis.z * scale, std::sqrt((c + 1.0f) / 2.0f)};
}

// Turns a bone by a rotation applied after its own.
void TurnBone(Pose& pose, int bone, const Quaternion& turn)
{
    const Quaternion current = LocalFrame(pose, bone).rotation;
    Quaternion turned;
    // The translation is untouched, so the bone turns about its own origin; the write is dropped
    // when the pose does not animate the rotation.
    Quaternion::Multiply(&turn, &current, &turned);
    pose.SetBoneRotation(bone, &turned.x);
}

bool ValidBone(const Skeleton& skeleton, const Pose& pose, int bone)
{
    // A bone must lie in both the skeleton and the pose's map to be read or turned.
    return bone >= 0 && bone < skeleton.BoneCount() && bone < pose.Map()->boneCount;
}

void SolveTwoBone(Pose& pose, const Skeleton& skeleton, const IkTwoBoneChain& chain, const Vector3& target)
{
    for (int bone : {chain.first, chain.middle, chain.end}) {
        if (!ValidBone(skeleton, pose, bone)) return;
    }
    // twoAB divides the bend cosine below; a zero or negative value leaves the chain untouched.
    if (chain.twoAB <= 0.0f) return;
    Matrix44 toRoot;
    const Matrix44 root = ParentFrame(pose, skeleton, chain.first);
    // A zero from Inverse leaves the chain untouched.
    if (Matrix44::Inverse(&root, &toRoot) == 0.0f) return;
    const Vector3 goal = Transformed(target, toRoot);
    // start is the first bone's origin in its parent frame, the same frame as goal.
    const Vector3 start = LocalFrame(pose, chain.first).translation;
    const Vector3 reach = Minus(goal, start);

    // By the law of cosines, c is the cosine of the middle bone's turn away from straight. With
    // segments 1 and 1, a reach of length √2 gives c = 0, a quarter turn, and a reach of 2 gives c
    // = 1, straight. The clamp makes a target out of reach give a straight chain and one too close
    // give a fully folded one.
    const float c = std::clamp((reach.LengthSquared() - chain.sumOfSquares) / chain.twoAB, -1.0f, 1.0f);
    const float sine = std::sqrt((1.0f - c) / 2.0f);
    // A rotation by acos(c) about the hinge axis, written with half-angle terms.
    const Quaternion hinge{chain.hinge[0] * sine, chain.hinge[1] * sine, chain.hinge[2] * sine, std::sqrt((1.0f + c) / 2.0f)};
    const Quaternion rest{chain.restRotation[0], chain.restRotation[1], chain.restRotation[2], chain.restRotation[3]};
    Quaternion bent;
    // The middle bone's rotation is replaced by rest times hinge, not turned, so the result does
    // not depend on its previous rotation.
    Quaternion::Multiply(&rest, &hinge, &bent);
    pose.SetBoneRotation(chain.middle, &bent.x);

    const Matrix44 first = LocalMatrix(pose, chain.first);
    const Matrix44 middle = LocalMatrix(pose, chain.middle);
    // The end bone's origin is taken through the new middle matrix and then the first bone's local
    // matrix, which gives it in the first bone's parent frame.
    const Vector3 end = Transformed(Transformed(LocalFrame(pose, chain.end).translation, middle), first);
    // Swinging the first bone about start lays the start-to-end direction along reach.
    TurnBone(pose, chain.first, ShortestArc(Minus(end, start), reach));
    // A near-straight chain has no bend plane to turn.
    if (c >= kStraightChain) return;

    // Turn the bend plane about the reach towards the reference direction.
    Vector3 axis = reach;
    Vector3::Normalized(&axis, &axis);
    // The middle bone's origin in the first bone's parent frame, relative to start; its part
    // across the reach is the direction the chain bends.
    const Vector3 joint = Minus(Transformed(LocalFrame(pose, chain.middle).translation, LocalMatrix(pose, chain.first)), start);
    const Vector3 reference{chain.reference[0], chain.reference[1], chain.reference[2]};
    Vector3 bend = Minus(joint, Vector3{axis.x * joint.Dot(axis), axis.y * joint.Dot(axis), axis.z * joint.Dot(axis)});
    Vector3 wanted = Minus(reference, Vector3{axis.x * reference.Dot(axis), axis.y * reference.Dot(axis),
                                              axis.z * reference.Dot(axis)});
    // Stops when the joint or the reference lies along the reach, which leaves no direction across
    // it.
    if (bend.LengthSquared() <= 0.0f || wanted.LengthSquared() <= 0.0f) return;
    Vector3::Normalize(&bend, &bend);
    Vector3::Normalize(&wanted, &wanted);
    const float cosine = bend.Dot(wanted);
    if (!(cosine > -kTwistLimit && cosine < kTwistLimit)) return;
    // acos gives only 0 to π, so the sign of the cross product along the reach picks the turn
    // direction.
    const float angle = Cross(bend, wanted).Dot(axis) < 0.0f ? -std::acos(cosine) : std::acos(cosine);
    Quaternion twist;
    Quaternion::FromAxisAngle(&axis, angle, &twist);
    // Turning about the reach through start leaves the end, which lies on the reach, where it is,
    // while the joint swings towards the reference.
    TurnBone(pose, chain.first, twist);
}

void SolveOneBone(Pose& pose, const Skeleton& skeleton, const IkOneBoneChain& chain, const Vector3& target)
{
    // Both the bone and the child it aims must be in range.
    if (!ValidBone(skeleton, pose, chain.bone) || !ValidBone(skeleton, pose, chain.child)) return;
    Matrix44 toParent;
    const Matrix44 parent = ParentFrame(pose, skeleton, chain.bone);
    if (Matrix44::Inverse(&parent, &toParent) == 0.0f) return;
    const Matrix44 bone = LocalMatrix(pose, chain.bone);
    const Vector3 origin = LocalFrame(pose, chain.bone).translation;
    // The child's origin in the bone's parent frame; ShortestArc then turns the bone's
    // origin-to-child direction onto the origin-to-target direction.
    const Vector3 child = Transformed(LocalFrame(pose, chain.child).translation, bone);
    TurnBone(pose, chain.bone, ShortestArc(Minus(child, origin), Minus(Transformed(target, toParent), origin)));
}

// ---- IkEval: positions, ik, skeleton, pose

enum IkExternal { kIkPositions, kIkChains, kIkSkeleton, kIkPose };

const EvalExternal kIkExternals[] = {
    {RegisteredName<"ZK::Math::Vector4">(), RegisteredName<"positions">()},
    {RegisteredName<"ZkglAnim::Ik_0">(), RegisteredName<"ik">()},
    {RegisteredName<"ZkglAnim::Skeleton_0">(), RegisteredName<"skeleton">()},
    {RegisteredName<"ZkglAnim::Pose_0">(), RegisteredName<"pose">()},
};

void EvaluateIk(Evaluator* instance)
{
    const auto* positions = instance->Get<const Vector4>(kIkPositions);
    const Ik* ik = instance->Get<const Ik>(kIkChains);
    const Skeleton* skeleton = instance->Get<const Skeleton>(kIkSkeleton);
    Pose* pose = instance->Get<Pose>(kIkPose);
    // A pose without a map cannot be read, so nothing is solved.
    if (!positions || !ik || !skeleton || !pose || !pose->Map()) return;
    for (int step = 0; step < ik->ChainCount(); ++step) {
        const int chain = ik->OrderAt(step);
        // Steps that name a chain past ChainCount are skipped.
        if (chain >= ik->ChainCount()) continue;
        const bool twoBone = chain < ik->TwoBoneCount();
        // Chain indices from TwoBoneCount on name one-bone records: with 5 chains and 2 two-bone
        // chains, chain 3 is OneBone(1).
        const int targetIndex = twoBone ? ik->TwoBone(chain).target : ik->OneBone(chain - ik->TwoBoneCount()).target;
        // A target index is used only when it is below the count that Capacity returns for the
        // positions external.
        if (targetIndex < 0 || targetIndex >= instance->Capacity(kIkPositions, targetIndex + 1)) continue;
        // Only x, y and z of the Vector4 are used.
        const Vector3 target{positions[targetIndex].x, positions[targetIndex].y, positions[targetIndex].z};
        if (twoBone) {
            SolveTwoBone(*pose, *skeleton, ik->TwoBone(chain), target);
        } else {
            SolveOneBone(*pose, *skeleton, ik->OneBone(chain - ik->TwoBoneCount()), target);
        }
    }
}

} // namespace

// No init and no state: every evaluation solves from the pose as it stands.
const EvalPlugin kIkEvalPlugin = {RegisteredName<"ZkglAnim::IkEval_0">(), nullptr, nullptr, EvaluateIk,
                                  ExternalCountOf(kIkExternals), kIkExternals, 0};

} // namespace ZkglAnim
