// Script objects that follow others: Dravo::Script3DObjectRecord
// ("Script3DObjectRecord"), an object placed by its own curves, and
// Dravo::ScriptConstraintRecord ("ScriptConstraintRecord"), which, over its
// frame range, makes a 3D object follow a parent: an actor's attachment or
// another script object. The constraint takes a reference of where the
// object stood against its parent when it starts (or starts again) and
// carries it along with the parent's motion, optionally displaced by the
// constraint's own curves.
#pragma once

#include "cmn/anim/ScriptObject.h"
#include "cmn/core/math/Matrix.h"

namespace Dravo {

class Script3DObjectRecord final : public ScriptObject {
public:
    Script3DObjectRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : ScriptObject(recordName, id, headerHandle, database), database_(database)
    {
    }

    static Script3DObjectRecord* Of(const Handle* handle);

    const char* GetClassName() const override { return "Script3DObjectRecord"; }
    std::int32_t GetObjectType() const override { return k3DObject; }
    // Values 0 to 2 are the position and 3 to 5 the rotation in degrees, as
    // the curves give them; they become the placement, in radians, through
    // the script's origin, and then follow the first constraint of the
    // database that holds this object at the to frame and has a parent.
    // Only as many of them as count covers are written.
    void ApplyValues(std::int32_t from, std::int32_t to, std::int32_t count, float* values) override;
    // The rigid matrix of the placement in the curve values; the identity
    // before they exist.
    void GetMatrix(ZK::Math::Matrix44* out) const override;

private:
    Database* database_;
};

class ScriptConstraintRecord final : public ScriptObject {
public:
    ScriptConstraintRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    static ScriptConstraintRecord* Of(Record* record);

    const char* GetClassName() const override { return "ScriptConstraintRecord"; }
    std::int32_t GetObjectType() const override { return kConstraint; }
    // The base body, the parent, the constrained object and the two
    // attachment ids.
    bool Read(DataStream& stream, Database& database) override;
    // Forgets the reference, so that a script attached again takes a new
    // one; then the base's initialisation.
    void Init(ScriptCallbackFunction callback) override;
    // Only forgets the reference when to is outside the range.
    void Update(std::int32_t from, std::int32_t to) override;

    Handle* GetParent() const { return parent_; }
    Handle* GetConstrained() const { return constrained_; }
    // The parent actor's attachment when it plays unmirrored, and mirrored.
    std::int32_t GetFirstAttachment() const { return firstAttachment_; }
    std::int32_t GetSecondAttachment() const { return secondAttachment_; }
    bool IsValid() const { return valid_; }
    const ZK::Math::Matrix44& GetReference() const { return reference_; }

    // The constrained placement at frame f into the position (four floats)
    // and Euler angles, which every sample of the parent and the object
    // writes in turn: the reference is taken at frame 0 or when not valid,
    // then the parent's placement at f, offset by ConstraintOffset when it
    // gives one, carries it.
    void ConstraintTransform(std::int32_t frame, float* position, float* angles);
    // The rigid matrix of the constraint's own curves at the frame (zero
    // without them), through the script's origin; false when a curve does
    // not evaluate.
    bool ConstraintOffset(std::int32_t frame, ZK::Math::Matrix44* out) const;

private:
    // The parent's placement at the frame into the buffers, as a matrix.
    void SampleParent(std::int32_t frame, float* position, float* angles, ZK::Math::Matrix44* out) const;

    Handle* parent_ = nullptr;
    Handle* constrained_ = nullptr;
    std::int32_t firstAttachment_ = -1;
    std::int32_t secondAttachment_ = -1;
    bool valid_ = false;
    ZK::Math::Matrix44 reference_;
};

// The object's placement from its curves at the frame: curves 0 to 2 the
// position (with at least 3 curves), 3 to 5 the rotation in degrees (with at
// least 6), through the script's origin when all evaluated. Outputs no curve
// gives keep what the caller put there; a curve that does not evaluate
// leaves what was written before it.
void ObjectPlacementAt(const ScriptObject& object, std::int32_t frame, float* position, float* angles);

} // namespace Dravo
