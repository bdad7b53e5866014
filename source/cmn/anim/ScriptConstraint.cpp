// Placing 3D objects from their curves and carrying them along with the
// parents of their constraints.
#include "cmn/anim/ScriptConstraint.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/ScriptActorRecord.h"
#include "cmn/anim/ScriptPlacement.h"
#include "cmn/anim/Stream.h"

#include <cstring>

namespace Dravo {
namespace {

// With at least 3 curves an object has a position; with at least 6 it also has angles. So 4 or 5
// curves give only a position.
constexpr std::int32_t kPositionCurves = 3;
constexpr std::int32_t kPlacementCurves = 6;

// Curves 0 to 2 into the position and 3 to 5, in degrees, into the angles,
// as far as the object has them; false at the first that does not evaluate.
bool EvaluatePlacementCurves(const ScriptObject& object, std::int32_t frame, float* position, float* angles)
{
    const std::int32_t count = object.GetCurveCount();
    if (count >= kPositionCurves)
        for (std::int32_t i = 0; i < 3; ++i)
            if (!object.EvaluateCurve(i, frame, &position[i])) return false;
    if (count >= kPlacementCurves) {
        for (std::int32_t i = 0; i < 3; ++i) {
            float degrees = 0.0f;
            if (!object.EvaluateCurve(3 + i, frame, &degrees)) return false;
            // The curves give degrees, while the outputs hold radians.
            angles[i] = degrees * kScriptDegreesToRadians;
        }
    }
    return true;
}

} // namespace

void ObjectPlacementAt(const ScriptObject& object, std::int32_t frame, float* position, float* angles)
{
    // The origin is applied only when every present curve evaluated. On failure, the outputs keep
    // what was written, without the origin.
    if (EvaluatePlacementCurves(object, frame, position, angles))
        ApplyScriptOrigin(object.GetScript(), position, angles);
}

Script3DObjectRecord* Script3DObjectRecord::Of(const Handle* handle)
{
    ScriptObject* object = ScriptObject::Of(handle);
    return object && object->GetObjectType() == k3DObject ? static_cast<Script3DObjectRecord*>(object) : nullptr;
}

void Script3DObjectRecord::ApplyValues(std::int32_t, std::int32_t to, std::int32_t count, float* values)
{
    const bool placed = count >= kPositionCurves;
    const bool turned = count >= kPlacementCurves;
    if (turned)
        for (std::int32_t i = 3; i < 6; ++i) values[i] *= kScriptDegreesToRadians;
    float position[4] = {};
    float angles[3] = {};
    if (placed) {
        std::memcpy(position, values, 3 * sizeof(float));
        // A w of 1 makes the position a point for ApplyScriptOrigin. With fewer than 3 curves, the
        // origin sees zeros and nothing is copied back.
        position[3] = 1.0f;
    }
    if (turned) std::memcpy(angles, values + 3, sizeof(angles));
    ApplyScriptOrigin(GetScript(), position, angles);
    if (placed) std::memcpy(values, position, 3 * sizeof(float));
    if (turned) std::memcpy(values + 3, angles, sizeof(angles));

    if (!database_) return;
    ScriptConstraintRecord* constraint = nullptr;
    // The scan covers all records in order. The first constraint on this object whose range holds
    // to wins, even when it has no parent.
    for (std::int32_t i = 0; i < database_->RecordCount() && !constraint; ++i) {
        ScriptConstraintRecord* candidate = ScriptConstraintRecord::Of(database_->GetRecord(i));
        if (candidate && candidate->GetConstrained() && candidate->GetConstrained()->Get() == this &&
            candidate->IsActiveAt(to))
            constraint = candidate;
    }
    // Without a match, or when the match has no parent, the values keep the origin-applied
    // placement.
    if (!constraint || !constraint->GetParent()) return;
    float constrainedPosition[4] = {};
    float constrainedAngles[3] = {};
    // ConstraintTransform starts from zeroed buffers, and its result replaces the origin-applied
    // values only for the components count covers.
    constraint->ConstraintTransform(to, constrainedPosition, constrainedAngles);
    if (placed) std::memcpy(values, constrainedPosition, 3 * sizeof(float));
    if (turned) std::memcpy(values + 3, constrainedAngles, sizeof(constrainedAngles));
}

void Script3DObjectRecord::GetMatrix(ZK::Math::Matrix44* out) const
{
    const float* values = GetCurveValues();
    // curveValues_ exists only after Init received an update function. The values are those the
    // last Update left, already in radians and through the origin.
    if (!values) {
        ZK::Math::Matrix44::SetIdentity(out);
        return;
    }
    float position[3] = {};
    float angles[3] = {};
    if (GetCurveCount() >= kPositionCurves) std::memcpy(position, values, sizeof(position));
    if (GetCurveCount() >= kPlacementCurves) std::memcpy(angles, values + 3, sizeof(angles));
    RigidFromEuler(angles, position, out);
}

ScriptConstraintRecord::ScriptConstraintRecord(const char* recordName, std::uint32_t id, Handle* headerHandle,
                                               Database* database)
    : ScriptObject(recordName, id, headerHandle, database)
{
    ZK::Math::Matrix44::SetIdentity(&reference_);
}

ScriptConstraintRecord* ScriptConstraintRecord::Of(Record* record)
{
    ScriptObject* object = ScriptObject::Of(record);
    return object && object->GetObjectType() == kConstraint ? static_cast<ScriptConstraintRecord*>(object) : nullptr;
}

bool ScriptConstraintRecord::Read(DataStream& stream, Database& database)
{
    if (!ScriptObject::Read(stream, database)) return false;
    parent_ = ReadHandle(stream, database);
    constrained_ = ReadHandle(stream, database);
    // Each attachment id must read as four bytes; the handles read before it stay on failure.
    return stream.ReadInt32(&firstAttachment_) == 4 && stream.ReadInt32(&secondAttachment_) == 4;
}

void ScriptConstraintRecord::Init(ScriptCallbackFunction callback)
{
    valid_ = false;
    ScriptObject::Init(callback);
}

void ScriptConstraintRecord::Update(std::int32_t, std::int32_t to)
{
    // Leaving the range clears the reference, so returning takes a new one.
    if (!IsActiveAt(to)) valid_ = false;
}

bool ScriptConstraintRecord::ConstraintOffset(std::int32_t frame, ZK::Math::Matrix44* out) const
{
    float position[4] = {};
    float angles[3] = {};
    // With fewer than 3 curves, nothing is evaluated and the matrix comes from zero position and
    // angles.
    if (!EvaluatePlacementCurves(*this, frame, position, angles)) return false;
    ApplyScriptOrigin(GetScript(), position, angles);
    RigidFromEuler(angles, position, out);
    return true;
}

void ScriptConstraintRecord::SampleParent(std::int32_t frame, float* position, float* angles,
                                          ZK::Math::Matrix44* out) const
{
    if (ScriptActorRecord* actor = ScriptActorRecord::Of(parent_)) {
        actor->GetAttachmentTransform(frame, actor->IsMirrored() ? secondAttachment_ : firstAttachment_, position,
                                      angles);
    } else if (const ScriptObject* object = ScriptObject::Of(parent_)) {
        ObjectPlacementAt(*object, frame, position, angles);
    }
    // A parent that is neither an actor nor a script object leaves the buffers as the caller
    // filled them, and the matrix is built from those.
    RigidFromEuler(angles, position, out);
}

void ScriptConstraintRecord::ConstraintTransform(std::int32_t frame, float* position, float* angles)
{
    ZK::Math::Matrix44 parent;
    if (frame == 0 || !valid_) {
        // The parent is sampled at the constraint's start frame, but the object is placed at the
        // asked frame. Curves the object lacks leave the parent's values in the buffers.
        SampleParent(static_cast<std::int32_t>(GetStartFrame()), position, angles, &parent);
        if (const Script3DObjectRecord* object = Script3DObjectRecord::Of(constrained_)) {
            ObjectPlacementAt(*object, frame, position, angles);
            ZK::Math::Matrix44 placed;
            RigidFromEuler(angles, position, &placed);
            ZK::Math::Matrix44 inverse;
            ZK::Math::Matrix44::InverseRigid(&parent, &inverse);
            // The reference is the object's placement against the inverse of the parent's start
            // matrix. Multiplying it by that parent matrix, as below, gives the placement back.
            ZK::Math::Matrix44::Mul(&placed, &inverse, &reference_);
        }
        // This is set even when the constrained handle is no 3D object; the reference then keeps
        // its previous value.
        valid_ = true;
    }
    SampleParent(frame, position, angles, &parent);
    ZK::Math::Matrix44 relative = reference_;
    ZK::Math::Matrix44 offset;
    // When the constraint's own curves do not evaluate, the plain reference is carried.
    if (ConstraintOffset(frame, &offset)) ZK::Math::Matrix44::Mul(&offset, &reference_, &relative);
    ZK::Math::Matrix44 placement;
    ZK::Math::Matrix44::Mul(&relative, &parent, &placement);
    PlacementFromMatrix(placement, position, angles);
}

} // namespace Dravo
