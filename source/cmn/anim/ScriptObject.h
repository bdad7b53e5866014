// Dravo::ScriptObject (kind 28), the base of the objects of a cut-scene
// script: active over a frame range, placed by a position and Euler angles,
// animated by curves whose values go to the scripter's update function, and
// firing the events of a target animation node into a listener. Also the
// plain object ("ScriptObjectRecord") and the camera ("ScriptCameraRecord").
// The actor, 3D object and constraint classes are in ScriptActorRecord.h
// and ScriptConstraint.h.
#pragma once

#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/ScriptActorObject.h"
#include "cmn/anim/ScriptTypedValue.h"
#include "cmn/anim/Stream.h"

#include <cstdint>

namespace ZK::Math {
struct Matrix44;
}

namespace Dravo {

class ScriptCurve;
class ScriptRecord;

// Script curves and cameras give angles in degrees.
constexpr float kScriptDegreesToRadians = 0.017453292f;

class ScriptObject : public Record {
public:
    // What GetObjectType answers.
    enum ObjectType : std::int32_t { kActor = 0, kCamera = 1, k3DObject = 2, kConstraint = 3, kPlain = 4 };

    ScriptObject(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    ~ScriptObject() override;

    // The record when it is a script object (kind 28 and one of the five
    // classes), else null.
    static ScriptObject* Of(Record* record);
    static ScriptObject* Of(const Handle* handle) { return Of(handle ? handle->Get() : nullptr); }

    const char* GetClassName() const override { return "ScriptObjectRecord"; }
    // Properties (or, without them, a name), the second value, the target,
    // the frame range, the position and rotation, and the curve block. False
    // when it cannot be read whole, a type is unknown or the second value is
    // missing.
    bool Read(DataStream& stream, Database& database) override;

    // The virtual operations after the record's four, in their slot order.
    virtual std::int32_t GetObjectType() const { return kPlain; }                        // 4
    // With an update function and curve values: every curve at to into the
    // values (stopping when to is outside the range), ApplyValues, the
    // update function. Then the target's events between the fractions of
    // from and to go to the listener.
    virtual void Update(std::int32_t from, std::int32_t to);                             // 5
    // Asks the callback for the update function (with the actor type) and,
    // for an object with a target, the listener. Without a callback the
    // object gets neither.
    virtual void Init(ScriptCallbackFunction callback);                                  // 6
    // The 3D object places itself from the values.
    virtual void ApplyValues(std::int32_t, std::int32_t, std::int32_t, float*) {}        // 7
    // The rigid matrix of the rotation and the position.
    virtual void GetMatrix(ZK::Math::Matrix44* out) const;                               // 8

    // False when the frame is outside the range or there is no curve i.
    bool EvaluateCurve(std::int32_t i, std::int32_t frame, float* out) const;
    // 0 at or before the start, 1 at or after the end, linear between.
    float FrameFraction(std::int32_t frame) const;
    bool IsActiveAt(std::int32_t frame) const;
    // The properties' int32 member "ActorType" when they are a structure
    // that has one, else -1.
    std::int32_t GetActorType() const;

    // The script the object belongs to (the record header's handle), or
    // null.
    ScriptRecord* GetScript() const;
    // Of the script; 0 without one.
    std::int32_t GetMirrorFlags() const;
    // The name the file gives an object without properties.
    const char* GetName() const { return name_; }
    const ScriptTypedValue& GetProperties() const { return properties_; }
    const ScriptTypedValue& GetSecondValue() const { return secondValue_; }
    Handle* GetTarget() const { return target_; }
    std::uint32_t GetStartFrame() const { return startFrame_; }
    std::uint32_t GetEndFrame() const { return endFrame_; }
    const float* GetPosition() const { return position_; }
    const float* GetRotation() const { return rotation_; }
    std::int32_t GetCurveCount() const { return curveCount_; }
    const ScriptCurve* GetCurves() const { return curves_; }
    ScriptUpdateFunction GetUpdateFunction() const { return updateFunction_; }
    YOM::Listener* GetListener() const { return listener_; }
    // One per curve once the update function is set, else null.
    float* GetCurveValues() const { return curveValues_; }

protected:
    // Evaluates the first count curves at the frame into out; false (out
    // holding those done) when one cannot be.
    bool EvaluateCurves(std::int32_t count, std::int32_t frame, float* out) const;

    Handle* target_ = nullptr;

private:
    void FreeInit();

    Handle* script_;
    char name_[kStringBufferSize] = {};
    ScriptTypedValue secondValue_;
    ScriptTypedValue properties_;
    ScriptCurve* curves_ = nullptr;
    std::int32_t curveCount_ = 0;
    ScriptUpdateFunction updateFunction_ = nullptr;
    std::uint32_t startFrame_ = 0;
    std::uint32_t endFrame_ = 0;
    float position_[3] = {};
    float rotation_[3] = {};
    YOM::Listener* listener_ = nullptr;
    float* curveValues_ = nullptr;
};

class ScriptCameraRecord final : public ScriptObject {
public:
    // Position x, y, z, target x, y, z, field of view and roll (degrees).
    static constexpr std::int32_t kCameraValues = 8;

    ScriptCameraRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : ScriptObject(recordName, id, headerHandle, database)
    {
    }
    const char* GetClassName() const override { return "ScriptCameraRecord"; }
    std::int32_t GetObjectType() const override { return kCamera; }
    // Curves 0 to 7 at to into the camera values, the position and target
    // through the script's origin when it is mirrored, then the base's
    // update; nothing when a curve does not evaluate.
    void Update(std::int32_t from, std::int32_t to) override;

    const float* GetCameraValues() const { return values_; }

private:
    float values_[kCameraValues] = {};
};

} // namespace Dravo
