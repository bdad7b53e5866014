// The player skeleton fix-ups and their shared object.
#include "cmn/anim/SkeletonFixups.h"

#include "cmn/anim/AnimRig.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/core/VorMemory.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

using ZK::Math::Matrix44;
using ZK::Math::Vector4;

// Created on first request by GetSkeletonFixups and shared by every caller until
// DestroySkeletonFixups.
SkeletonFixups* g_skeletonFixups = nullptr;
SkeletonFixupSettings g_skeletonFixupSettings;
bool g_boneScaling = false;

// Entry i fills bones_[i], so the order must follow the bound-bone indices such as kHead and
// kLHand.
constexpr const char* kBoundBoneNames[SkeletonFixups::kBoundBoneCount] = {
    "LFoot", "RFoot", "LShin", "RShin", "LLeg", "RLeg", "Hips", "Head",
    "Neck", "LHand", "RHand", "LHandEnd", "RHandEnd", "Props_Stick", "StickHeel"};

// Bones flagged in renormalise_, whose animated rotations RenormaliseRotations rescales toward
// unit length.
constexpr const char* kRenormalisedBones[] = {
    "Props_Stick", "StickHeel", "Hips", "RLeg", "RShin", "RFoot", "LLeg", "LShin",
    "LFoot", "RArm", "RForearm", "RCollarBone", "LArm", "LForearm", "LCollarBone"};

// The skate blade's point in each foot's frame.
constexpr float kLeftBlade[16] = {0.812547f,  -0.582896f, -0.000107175f, 0.0f, 0.0702326f, 0.0980855f, -0.992697f, 0.0f,
                                  0.578649f,  0.806605f,  0.120637f,     0.0f, 42.703133f, 0.0f,       0.0f,       1.0f};
constexpr float kRightBlade[16] = {0.812547f,  -0.582896f, 0.000103912f, 0.0f, 0.0736773f, 0.102882f, 0.991961f, 0.0f,
                                   -0.578221f, -0.806007f, 0.126542f,    0.0f, 42.703140f, 0.0f,      0.0f,      1.0f};

// Stick lengths kept short of the top hand.
constexpr float kTwoHandGripShortening = 4.0f;
// The one-hand value is used along the stick's own x row, the two-hand value along the line
// between the grips.
constexpr float kOneHandGripShortening = 20.0f;
// A stick axis flatter than this never lifts the heel.
constexpr float kLeastStickSlope = 0.2f;

Vector4 RowOf(const Matrix44& m, int row) { return Vector4{m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]}; }

void SetRow(Matrix44& m, int row, const Vector4& v)
{
    m.m[row][0] = v.x;
    m.m[row][1] = v.y;
    m.m[row][2] = v.z;
    m.m[row][3] = v.w;
}

Vector4 Plus(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Minus(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Times(const Vector4& v, float s) { return Vector4{v.x * s, v.y * s, v.z * s, v.w * s}; }
float Length4(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }

// The average of the translations of a hand and its hand end.
Vector4 GripPoint(const Matrix44& hand, const Matrix44& end) { return Times(Plus(RowOf(hand, 3), RowOf(end, 3)), 0.5f); }

} // namespace

SkeletonFixupSettings& GetSkeletonFixupSettings() { return g_skeletonFixupSettings; }

// Built with placement new in MemAlloc memory. If allocation fails, null is returned and the next
// call tries again.
SkeletonFixups* GetSkeletonFixups()
{
    if (!g_skeletonFixups) {
        void* memory = MemAlloc(sizeof(SkeletonFixups), 0);
        if (memory) g_skeletonFixups = new (memory) SkeletonFixups;
    }
    return g_skeletonFixups;
}

void DestroySkeletonFixups()
{
    if (!g_skeletonFixups) return;
    // The destructor runs by hand because the object was placement-constructed; the memory then
    // goes back through MemFree.
    g_skeletonFixups->~SkeletonFixups();
    MemFree(g_skeletonFixups);
    g_skeletonFixups = nullptr;
}

void EnableBoneScaling() { g_boneScaling = true; }
void DisableBoneScaling() { g_boneScaling = false; }
bool IsBoneScalingEnabled() { return g_boneScaling; }

SkeletonFixups::~SkeletonFixups() { MemFree(renormalise_); }

void SkeletonFixups::Bind(const AnimRig& rig)
{
    // Only the first rig binds; later calls keep its bone indices even for a different rig.
    if (bound_) return;
    boneCount_ = rig.GetBoneCount();
    // Indices are stored as given; Bone later rejects any outside 0 to boneCount_ - 1.
    for (int i = 0; i < kBoundBoneCount; ++i) bones_[i] = rig.GetBoneIndex(kBoundBoneNames[i]);
    std::memcpy(&blades_[0], kLeftBlade, sizeof kLeftBlade);
    std::memcpy(&blades_[1], kRightBlade, sizeof kRightBlade);
    if (boneCount_ > 0) {
        // One flag per bone, zeroed, then set to 1 for each renormalised name the rig has within
        // range.
        renormalise_ = static_cast<std::int32_t*>(MemAlloc(boneCount_ * static_cast<int>(sizeof(std::int32_t)), 0));
        if (renormalise_) {
            std::memset(renormalise_, 0, sizeof(std::int32_t) * static_cast<std::size_t>(boneCount_));
            for (const char* name : kRenormalisedBones) {
                const int bone = rig.GetBoneIndex(name);
                if (bone >= 0 && bone < boneCount_) renormalise_[bone] = 1;
            }
        }
    }
    bound_ = true;
}

Matrix44* SkeletonFixups::Bone(Matrix44* pose, int bone) const
{
    return pose && bone >= 0 && bone < boneCount_ ? &pose[bone] : nullptr;
}

void SkeletonFixups::FixStickGrip(Matrix44* pose, float scale, int side, int mode) const
{
    if (mode != kOneHandGrip && mode != kTwoHandGrip) return;
    // side 1 puts the left hand on top; any other value puts the right hand there.
    const bool leftOnTop = side == 1;
    const Matrix44* topHand = Bound(pose, leftOnTop ? kLHand : kRHand);
    const Matrix44* topEnd = Bound(pose, leftOnTop ? kLHandEnd : kRHandEnd);
    const Matrix44* stick = Bound(pose, kPropsStick);
    Matrix44* heel = Bound(pose, kStickHeel);
    if (!topHand || !topEnd || !stick || !heel) return;
    const Vector4 top = GripPoint(*topHand, *topEnd);
    // The stick length is the distance between the stick and heel translations, measured before
    // the heel moves.
    const float length = Length4(Minus(RowOf(*stick, 3), RowOf(*heel, 3)));

    if (mode == kOneHandGrip) {
        // One hand: the heel goes from the top grip along the stick's x row; with length 100 it
        // lands at 80 times that row.
        SetRow(*heel, 3, Plus(Times(RowOf(*stick, 0), length - kOneHandGripShortening), top));
        return;
    }
    const Matrix44* otherHand = Bound(pose, leftOnTop ? kRHand : kLHand);
    const Matrix44* otherEnd = Bound(pose, leftOnTop ? kRHandEnd : kLHandEnd);
    if (!otherHand || !otherEnd) return;
    // d runs from the lower grip to the top grip and is made unit length below.
    Vector4 d = Minus(top, GripPoint(*otherHand, *otherEnd));
    const float span = Length4(d);
    // Both grips at one point give the stick no direction.
    if (span == 0.0f) return;
    d = Times(d, 1.0f / span);
    const Vector4 up = RowOf(*heel, 1);
    Vector4 c, e;
    // c = d × up and e = c × d build the heel's frame from its old y row, with the scaled d as x.
    ZK::Math::Vector3::Cross(&d, &up, &c);
    ZK::Math::Vector3::Cross(&c, &d, &e);
    SetRow(*heel, 0, Times(d, scale));
    SetRow(*heel, 1, e);
    SetRow(*heel, 2, c);
    // The heel goes back from the top grip along -d, 4 short of the full length, so length 100
    // puts it 96 units away.
    SetRow(*heel, 3, Minus(top, Times(d, length - kTwoHandGripShortening)));
}

void SkeletonFixups::ClampStickHeel(Matrix44* pose) const
{
    const Matrix44* stick = Bound(pose, kPropsStick);
    Matrix44* heel = Bound(pose, kStickHeel);
    // Acts only when the heel is below y = 0.
    if (!g_skeletonFixupSettings.stickHeelClamp || !stick || !heel || heel->m[3][1] >= 0.0f) return;
    Vector4 axis = RowOf(*stick, 0);
    const float length = Length4(axis);
    if (length == 0.0f) return;
    axis = Times(axis, 1.0f / length);
    if (std::fabs(axis.y) <= kLeastStickSlope) return;
    // Sliding along the axis by y / axis.y brings y to 0. A heel y of -6 with axis.y 0.5 adds 12 ×
    // axis, raising y by 6.
    SetRow(*heel, 3, Minus(RowOf(*heel, 3), Times(axis, heel->m[3][1] / axis.y)));
}

void SkeletonFixups::LiftLegs(Matrix44* pose) const
{
    const SkeletonFixupSettings& settings = g_skeletonFixupSettings;
    if (!settings.legLift) return;
    const float thigh = settings.legLiftWeights[0];
    const float shin = settings.legLiftWeights[1];
    const float total = thigh + shin + settings.legLiftWeights[2];
    if (total == 0.0f) return;
    static constexpr BoundBone kLegs[2][3] = {{kLLeg, kLShin, kLFoot}, {kRLeg, kRShin, kRFoot}};
    for (int side = 0; side < 2; ++side) {
        Matrix44* leg = Bound(pose, kLegs[side][0]);
        Matrix44* shinBone = Bound(pose, kLegs[side][1]);
        Matrix44* foot = Bound(pose, kLegs[side][2]);
        if (!leg || !shinBone || !foot) continue;
        Matrix44 blade;
        // The blade point's matrix in the pose is the fixed blade offset times the foot, in
        // row-vector order.
        Matrix44::Mul(&blades_[side], foot, &blade);
        const float depth = blade.m[3][1];
        if (depth >= 0.0f) continue;
        // The foot rises by the full depth, the shin and leg by shares of it. Weights 1, 1, 2 and
        // depth -8 lift the foot 8, the shin 4 and the leg 2.
        foot->m[3][1] -= depth;
        shinBone->m[3][1] -= depth * (thigh + shin) / total;
        leg->m[3][1] -= depth * thigh / total;
    }
}

void SkeletonFixups::ApplyThickness(Matrix44* pose, float factor) const
{
    const SkeletonFixupSettings& settings = g_skeletonFixupSettings;
    if (!settings.boneThickness || !pose) return;
    // An override other than 1 wins over the caller's factor.
    const float f = settings.thicknessOverride != 1.0f ? settings.thicknessOverride : factor;
    // Rows 1 and 2 of every bone are scaled, leaving the x row and the translation alone.
    for (int bone = 0; bone < boneCount_; ++bone)
        for (int row = 1; row <= 2; ++row)
            for (float& v : pose[bone].m[row]) v *= f;
}

Matrix44* SkeletonFixups::ApplyBigHead(Matrix44* pose, int bone) const
{
    if (!g_boneScaling) return nullptr;
    // -1 means the bound head. The first three rows, the axes, are scaled by headScale, and the
    // scaled matrix is returned, or null when scaling is off or the bone is out of range.
    Matrix44* head = Bone(pose, bone == -1 ? bones_[kHead] : bone);
    if (!head) return nullptr;
    for (int row = 0; row <= 2; ++row)
        for (float& v : head->m[row]) v *= g_skeletonFixupSettings.headScale;
    return head;
}

void SkeletonFixups::ApplyBigHeadToPose(ZkglAnim::Pose* pose, int bone) const
{
    float scale[3];
    // The bone's current scale is multiplied by headScale; a bone with no scale is left alone.
    if (!g_boneScaling || !pose || !pose->GetBoneScale(bone, scale)) return;
    for (float& v : scale) v *= g_skeletonFixupSettings.headScale;
    pose->SetBoneScale(bone, scale);
}

void SkeletonFixups::RenormaliseRotations(ZkglAnim::Pose* pose) const
{
    if (!pose || !renormalise_) return;
    for (int bone = 0; bone < boneCount_; ++bone) {
        float q[4];
        if (!renormalise_[bone] || !pose->GetBoneRotation(bone, q)) continue;
        // A first-order renormalisation: |q|² = 1.02 gives k = 0.99, bringing the length from
        // about 1.00995 to about 0.99985.
        const float k = (3.0f - (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3])) * 0.5f;
        for (float& v : q) v *= k;
        // Only an animated rotation has a place to go back to.
        pose->SetBoneRotation(bone, q);
    }
}

void SkeletonFixups::TurnHead(Matrix44* pose, const ZK::Math::Quaternion& rotation) const
{
    Matrix44* head = Bound(pose, kHead);
    const Matrix44* neck = Bound(pose, kNeck);
    if (!g_skeletonFixupSettings.headTurning || !head || !neck) return;
    const Vector4 position = RowOf(*head, 3);
    Matrix44 turn;
    ZK::Math::Quaternion::ToMatrix44(&rotation, &turn);
    // The head's rotation becomes the turn applied in the neck's frame; its own translation is put
    // back afterwards.
    Matrix44::Mul(&turn, neck, head);
    SetRow(*head, 3, position);
}
