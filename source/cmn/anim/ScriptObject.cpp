// Reading, initialising and updating cut-scene script objects, and the
// camera.
#include "cmn/anim/ScriptObject.h"

#include "cmn/anim/AnimBank.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/ScriptCurve.h"
#include "cmn/anim/ScriptPlacement.h"
#include "cmn/anim/ScriptRecord.h"
#include "cmn/anim/Stream.h"
#include "cmn/core/math/Matrix.h"

#include <cstring>

namespace Dravo {
namespace {

// Of accepts a script-object record only when its class name is one of these.
constexpr const char* kScriptObjectClassNames[] = {"ScriptObjectRecord", "ScriptActorRecord", "ScriptCameraRecord",
                                                   "Script3DObjectRecord", "ScriptConstraintRecord"};
constexpr char kActorTypeMember[] = "ActorType";
constexpr int kActorTypeCompareLength = 9;

} // namespace

ScriptObject::ScriptObject(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindScriptObject, database), script_(headerHandle)
{
}

ScriptObject::~ScriptObject()
{
    FreeInit();
    ScriptCurve::DestroyChain(curves_);
}

ScriptObject* ScriptObject::Of(Record* record)
{
    if (!record || record->GetKind() != kKindScriptObject) return nullptr;
    for (const char* name : kScriptObjectClassNames)
        if (std::strcmp(record->GetClassName(), name) == 0) return static_cast<ScriptObject*>(record);
    return nullptr;
}

void ScriptObject::FreeInit()
{
    // With the update function and listener dropped, Update does nothing until Init runs again.
    AnimFree(curveValues_);
    curveValues_ = nullptr;
    updateFunction_ = nullptr;
    listener_ = nullptr;
}

bool ScriptObject::Read(DataStream& stream, Database& database)
{
    // An earlier Read or Init is released first, so reading twice neither leaks nor mixes curves.
    FreeInit();
    ScriptCurve::DestroyChain(curves_);
    curves_ = nullptr;
    curveCount_ = 0;
    name_[0] = '\0';
    if (!properties_.Read(stream)) return false;
    // The name is read only when the properties block is absent; reading zero bytes fails.
    if (!properties_.IsPresent() && stream.ReadString(name_, sizeof(name_)) == 0) return false;
    if (!secondValue_.Read(stream) || !secondValue_.IsPresent()) return false;
    target_ = ReadHandle(stream, database);
    if (stream.ReadUInt32(&startFrame_) != 4 || stream.ReadUInt32(&endFrame_) != 4) return false;
    for (float& value : position_)
        if (stream.ReadFloat(&value) != 4) return false;
    for (float& value : rotation_)
        if (stream.ReadFloat(&value) != 4) return false;
    const std::int32_t count = ScriptCurve::ReadChain(stream, &curves_);
    // Curves are counted even when the block failed, so those already read stay usable and are
    // freed with the object.
    for (const ScriptCurve* curve = curves_; curve; curve = curve->GetNext()) ++curveCount_;
    return count >= 0;
}

bool ScriptObject::IsActiveAt(std::int32_t frame) const
{
    // The comparison is 64-bit, so unsigned frames above the int32 range do not wrap, and a
    // negative frame is never active.
    return frame >= std::int64_t{startFrame_} && frame <= std::int64_t{endFrame_};
}

float ScriptObject::FrameFraction(std::int32_t frame) const
{
    // Frames 10 to 30 at 15 give 0.25. With equal start and end, these tests answer 0 or 1 before
    // any division.
    if (frame <= std::int64_t{startFrame_}) return 0.0f;
    if (frame >= std::int64_t{endFrame_}) return 1.0f;
    return static_cast<float>(frame - std::int64_t{startFrame_}) /
           static_cast<float>(std::int64_t{endFrame_} - std::int64_t{startFrame_});
}

bool ScriptObject::EvaluateCurves(std::int32_t count, std::int32_t frame, float* out) const
{
    if (!IsActiveAt(frame)) return false;
    const ScriptCurve* curve = curves_;
    // This fails outside the range, or when the chain is shorter than count, with earlier outputs
    // already written.
    for (std::int32_t i = 0; i < count; ++i, curve = curve->GetNext()) {
        if (!curve) return false;
        out[i] = curve->Evaluate(static_cast<float>(frame));
    }
    return true;
}

bool ScriptObject::EvaluateCurve(std::int32_t i, std::int32_t frame, float* out) const
{
    if (i < 0 || i >= curveCount_ || !IsActiveAt(frame)) return false;
    const ScriptCurve* curve = curves_;
    for (std::int32_t k = 0; k < i; ++k) curve = curve->GetNext();
    *out = curve->Evaluate(static_cast<float>(frame));
    return true;
}

std::int32_t ScriptObject::GetActorType() const
{
    return properties_.GetIntMember(kActorTypeMember, kActorTypeCompareLength, -1);
}

ScriptRecord* ScriptObject::GetScript() const { return ScriptRecord::Of(script_); }

std::int32_t ScriptObject::GetMirrorFlags() const
{
    const ScriptRecord* script = GetScript();
    return script ? script->GetMirrorFlags() : 0;
}

void ScriptObject::Init(ScriptCallbackFunction callback)
{
    FreeInit();
    if (!callback) return;
    ScriptUpdateFunction update = nullptr;
    // Values exist only when the callback accepts the init request and gives an update function;
    // they start zeroed.
    if (callback(kScriptObjectInit, this, GetActorType(), this, &update) && update) {
        if (curveCount_ > 0) {
            const auto bytes = static_cast<std::uint32_t>(curveCount_ * sizeof(float));
            curveValues_ = static_cast<float*>(AnimAlloc(bytes, "Dravo::ScriptObject", 1));
            // If the allocation fails, the update function is still stored, but Update skips it
            // while curveValues_ is null.
            if (curveValues_) std::memset(curveValues_, 0, bytes);
        }
        updateFunction_ = update;
    }
    // A listener is requested only for an object with a target.
    if (target_) {
        YOM::Listener* listener = nullptr;
        callback(kScriptEventListener, this, 0, this, &listener);
        listener_ = listener;
    }
}

void ScriptObject::Update(std::int32_t from, std::int32_t to)
{
    if (updateFunction_ && curveCount_ > 0 && curveValues_) {
        // With curves in use, a to outside the range returns here, so no event fires for that
        // frame either.
        if (!EvaluateCurves(curveCount_, to, curveValues_)) return;
        // ApplyValues lets a subclass rewrite the values before the update function sees them.
        ApplyValues(from, to, curveCount_, curveValues_);
        updateFunction_(this, curveCount_, curveValues_);
    }
    if (!listener_) return;
    if (AnimNode* node = AnimNode::Of(target_)) {
        // Firing stops at the first event past the window, so the list must
        // be in time order.
        node->GetEvents().SortEvents();
        // Events are chosen between the fractions of from and to within the record's range.
        FireEvents(listener_, *node, FrameFraction(from), FrameFraction(to));
    }
}

// The matrix uses the body position and rotation read from the stream, not the curves.
void ScriptObject::GetMatrix(ZK::Math::Matrix44* out) const { RigidFromEuler(rotation_, position_, out); }

void ScriptCameraRecord::Update(std::int32_t from, std::int32_t to)
{
    float values[kCameraValues];
    if (!EvaluateCurves(kCameraValues, to, values)) return;
    // values_ changes only when all camera curves evaluate.
    std::memcpy(values_, values, sizeof(values_));
    if (GetMirrorFlags() != 0) {
        // With any mirror flag, the triples at 0 and 3 go through the script origin as points with
        // a w of 1, and no angles are passed.
        for (std::int32_t first = 0; first < 6; first += 3) {
            float* point = values_ + first;
            float homogeneous[4] = {point[0], point[1], point[2], 1.0f};
            ApplyScriptOrigin(GetScript(), homogeneous, nullptr);
            std::memcpy(point, homogeneous, 3 * sizeof(float));
        }
    }
    ScriptObject::Update(from, to);
}

} // namespace Dravo
