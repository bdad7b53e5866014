// The skating actors.
#include "cmn/ai/actors/CanSkate.h"

#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/tables/OnIceSkater.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/core/archive/XmlDump.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <cstddef>
#include <iterator>

namespace {

// Radii below this never reach a wall from the centre cell.
constexpr float kCentreCellReach = 960.0f;

// The handling point is never lower than the blade can reach.
constexpr float kLowestHandlingHeight = 72.0f;
// A goalie's handling reach is scaled by this on top of its size.
constexpr float kGoalieHandlingScale = 1.25f;
// This bone table column is read for the spine matrix.
constexpr std::int32_t kHandlingBoneColumn = 1;  // "LowerSpine"

}  // namespace

void tCanSkate::Reset()
{
    // The base reset runs first, then the motion reset.
    tThinkingBiped::Reset();
    ResetMotion();
}

OnIceSkater* tCanSkate::GetOnIceRecord() const { return GetOnIceSkater(onIceIndex_); }

// The value is clamped, not rejected. For example, SetEnergy(120) stores 100, and AddEnergy(-30)
// at 20 stores 0.
void tCanSkate::SetEnergy(float energy) { archived_.energy = Clamp(energy, 0.0f, kMaxEnergy); }

void tCanSkate::SetEnergyReserve(float reserve) { archived_.energyReserve = Clamp(reserve, 0.0f, kMaxEnergyReserve); }

void tCanSkate::ResetMotion()
{
    // Motion index -1 marks that no motion is set.
    motionA_ = motionB_ = ZK::Math::Vector3{};
    motionScaleA_ = motionScaleB_ = 1.0f;
    motionIndex_ = -1;
}

const SurfaceHit& tCanSkate::RefreshNearestSurface(float d)
{
    // The frame is stamped before querying, so the radius of the first call in a frame decides the
    // cached answer.
    if (nearestSurfaceFrame_ != g_matchRecord.frameCounter) {
        nearestSurfaceFrame_ = g_matchRecord.frameCounter;
        QueryNearestSurface(&nearestSurface_, body_->GetPosition(), d);
    }
    return nearestSurface_;
}

bool tCanSkate::IsNearSurface(float d)
{
    // Because of the short-circuit, a call in the centre cell with d below 960 runs no query, so
    // the cache is not refreshed for that frame.
    if (d < kCentreCellReach && ClassifyRinkZone9(body_->GetPosition()) == kRinkCentreCell) return false;
    // The test is strict, so a wall exactly at d does not count as near.
    return d > RefreshNearestSurface(d).distance;
}

// Radius 0 is used only when no query has run yet this frame.
const SurfaceHit& tCanSkate::GetNearestSurface() { return RefreshNearestSurface(0.0f); }

void tCanSkate::UpdateHandlingPoint()
{
    body_->Update();
    ZK::Math::Matrix44 spine;
    // The matrix starts as identity before the slot's lower-spine matrix, from bone set 0, is
    // fetched into it.
    ZK::Math::Matrix44::SetIdentity(&spine);
    BoneTable::GetBoneMatrix(&spine, kHandlingBoneColumn, slot_, 0);

    // The scale is the size factor times the render height scale, or 1 without a record. For
    // example, 1.1 × 0.9 = 0.99, and a goalie gets 0.99 × 1.25 = 1.2375.
    float scale = sizeFactor_ * (renderRecord_ ? renderRecord_->GetHeightScale() : 1.0f);
    if (kind_ == kActorKindGoalie) scale *= kGoalieHandlingScale;

    const CAITuning& tuning = g_aiTuning;
    // Here w = 1, so the spine's translation applies and the tuning offset is placed in the
    // spine's space.
    const ZK::Math::Vector4 offset{tuning.handlingOffset[0], tuning.handlingOffset[1], tuning.handlingOffset[2], 1.0f};
    ZK::Math::Vector4 point;
    ZK::Math::Vector4::Transform(&offset, &spine, &point);
    handlingPoint_ = {point.x, point.y, point.z};

    ZK::Math::Matrix44 turn;
    ZK::Math::Matrix44::RotationY(tuning.handlingRotation, &turn);
    ZK::Math::Matrix44 rotation = spine;
    const ZK::Math::Vector3 noTranslation{};
    // Removing the translation leaves the spine's orientation alone. It is combined with the turn
    // about Y, so the handling frame holds no position.
    ZK::Math::Matrix44::SetTranslation(&rotation, &noTranslation);
    ZK::Math::Matrix44::Mul(&turn, &rotation, &handlingFrame_);

    // The first reach value is not scaled. The second and third come from tuning indices 2 and 1,
    // crossed.
    float r1 = tuning.handlingReach[0];
    float r2 = tuning.handlingReach[2] * scale;
    float r3 = tuning.handlingReach[1] * scale;
    // For example, with a point at y 60, y is raised to 72 and r1 = 10 becomes 15.
    if (handlingPoint_.y < kLowestHandlingHeight) {
        handlingPoint_.y = kLowestHandlingHeight;
        r1 *= 1.5f;
        r2 *= 1.25f;
        r3 *= 1.5f;
    }
    // The fourth component is 0.
    handlingExtent_ = {r1, r2, r3, 0.0f};
}

ArchiveMemberTable& tCanSkate::ArchiveTable()
{
    // These offsets are relative to ArchivedSkating, not the class, so Transfer is given
    // &archived_.
    static ArchiveField entries[] = {
        {sizeof(float), offsetof(ArchivedSkating, energy), kArchiveKindFloat},
        {sizeof(float), offsetof(ArchivedSkating, energyReserve), kArchiveKindFloat},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, modeWords), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, modeWords) + sizeof(std::int32_t), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, engagedWord), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, lineState), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, lineChangeState), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedSkating, benchFlag), kArchiveKindInt32},
    };
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void tCanSkate::RegisterArchiveTable() { ArchiveTable().Register(); }

void tCanSkate::ReleaseArchiveTable() { ArchiveTable().Release(); }

// The members are written without a tag of their own, so the caller supplies the enclosing tag.
void tCanSkate::ArchiveMembers(DebugArchive* archive) { ArchiveTable().Transfer(archive, &archived_); }

void tCanSkate::Archive(DebugArchive* archive)
{
    // The base part is written inside this tag, before the members.
    XmlDump::OpenTag(archive, "tCanSkate", this);
    tThinkingBiped::Archive(archive);
    ArchiveMembers(archive);
    XmlDump::CloseTag(archive);
}
