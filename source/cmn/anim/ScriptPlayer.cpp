// Attaching, playing and querying a cut-scene script.
#include "cmn/anim/ScriptPlayer.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/ScriptActorRecord.h"
#include "cmn/anim/ScriptObject.h"
#include "cmn/anim/ScriptRecord.h"

#include <cstring>

namespace Dravo {
namespace {

// Where the searches for the earliest start and the latest end begin.
constexpr std::int32_t kLengthStartCeiling = 100000;
// A start above the ceiling never lowers the earliest and an end below the floor never raises the
// latest, so ranges lying wholly outside them leave a length of 0.
constexpr std::int32_t kLengthEndFloor = 0;

} // namespace

void ScriptPlayer::Bind(Database* database, ScriptCallbackFunction callback)
{
    // Stop runs first so a script attached through the old database does not stay attached.
    Stop();
    database_ = database;
    callback_ = callback;
}

bool ScriptPlayer::Attach(const Handle* script)
{
    if (!database_) return false;
    ScriptRecord* record = ScriptRecord::Of(script);
    if (!record) return false;
    script_ = record;
    if (callback_) {
        std::int32_t unused = 0;
        // The start request names no object; its int output is read into a local and dropped.
        callback_(kScriptStart, nullptr, 0, &unused, nullptr);
    }
    // Objects are initialised in list order before the script's own Init, and entries that are no
    // script object are skipped. The frames reset only after both.
    for (std::int32_t i = 0; i < ObjectCount(); ++i)
        if (ScriptObject* object = ObjectAt(i)) object->Init(callback_);
    script_->Init(callback_);
    previousFrame_ = 0;
    currentFrame_ = 0;
    return true;
}

void ScriptPlayer::Stop()
{
    script_ = nullptr;
    previousFrame_ = 0;
    currentFrame_ = 0;
}

// With no script the count is 0, so the loops below never reach ObjectAt, which reads script_
// without a null check.
std::int32_t ScriptPlayer::ObjectCount() const { return script_ ? script_->GetObjects().Count() : 0; }

ScriptObject* ScriptPlayer::ObjectAt(std::int32_t i) const { return ScriptObject::Of(script_->GetObjects().Get(i)); }

void ScriptPlayer::UpdateAll(std::int32_t from, std::int32_t to)
{
    for (std::int32_t i = 0; i < ObjectCount(); ++i)
        if (ScriptObject* object = ObjectAt(i)) object->Update(from, to);
}

void ScriptPlayer::Seek(std::int32_t frame)
{
    previousFrame_ = frame;
    currentFrame_ = frame;
    // Updating from 0 lets each object fire its events from the start up to the frame; Seek(30)
    // runs Update(0, 30) on every object.
    UpdateAll(0, frame);
}

void ScriptPlayer::Step()
{
    // With the current frame at 10 this makes previous 10 and current 11, then runs Update(10,
    // 11).
    previousFrame_ = currentFrame_;
    ++currentFrame_;
    UpdateAll(previousFrame_, currentFrame_);
}

bool ScriptPlayer::IsFinished() const
{
    for (std::int32_t i = 0; i < ObjectCount(); ++i) {
        const ScriptObject* object = ObjectAt(i);
        if (object && object->IsActiveAt(currentFrame_)) return false;
    }
    return true;
}

std::int32_t ScriptPlayer::GetLength() const
{
    std::int32_t earliest = kLengthStartCeiling;
    std::int32_t latest = kLengthEndFloor;
    bool any = false;
    for (std::int32_t i = 0; i < ObjectCount(); ++i) {
        const ScriptObject* object = ObjectAt(i);
        if (!object) continue;
        any = true;
        const auto start = static_cast<std::int32_t>(object->GetStartFrame());
        const auto end = static_cast<std::int32_t>(object->GetEndFrame());
        if (start < earliest) earliest = start;
        if (end > latest) latest = end;
    }
    // Start and end are unsigned in the object, so a 64-bit difference keeps a large cast value
    // from overflowing. Ranges 10-50 and 20-80 give 80 - 10 = 70.
    const std::int64_t length = std::int64_t{latest} - earliest;
    return any && length > 0 && length <= INT32_MAX ? static_cast<std::int32_t>(length) : 0;
}

std::int32_t ScriptPlayer::CountCameras() const
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < ObjectCount(); ++i) {
        const ScriptObject* object = ObjectAt(i);
        if (object && object->GetObjectType() == ScriptObject::kCamera) ++count;
    }
    return count;
}

bool ScriptPlayer::GetCamera(std::int32_t index, float* position, float* target, float* fieldOfView,
                             float* roll) const
{
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < ObjectCount(); ++i) {
        const ScriptObject* object = ObjectAt(i);
        // seen counts cameras in list order and increments even on the match, so index 1 of
        // [actor, camera, camera] picks the entry at i = 2.
        if (!object || object->GetObjectType() != ScriptObject::kCamera || seen++ != index) continue;
        // The cast rests on kCamera being answered by ScriptCameraRecord.
        const float* values = static_cast<const ScriptCameraRecord*>(object)->GetCameraValues();
        std::memcpy(position, values, 3 * sizeof(float));
        std::memcpy(target, values + 3, 3 * sizeof(float));
        *fieldOfView = values[6] * kScriptDegreesToRadians;
        *roll = values[7] * kScriptDegreesToRadians;
        return true;
    }
    return false;
}

ScriptObject* ScriptPlayer::FindNamed(const char* name, std::int32_t type) const
{
    for (std::int32_t i = 0; i < ObjectCount(); ++i) {
        ScriptObject* object = ObjectAt(i);
        if (!object || (type >= 0 && object->GetObjectType() != type)) continue;
        // The object's name comes from the database's dictionary; objects it has no name for are
        // skipped.
        const char* found = database_->FindRecord(object);
        if (found && std::strcmp(found, name) == 0) return object;
    }
    return nullptr;
}

bool ScriptPlayer::FindActorPlacement(const char* name, float* position, float* rotation) const
{
    const ScriptObject* actor = FindNamed(name, ScriptObject::kActor);
    if (!actor) return false;
    std::memcpy(position, actor->GetPosition(), 3 * sizeof(float));
    std::memcpy(rotation, actor->GetRotation(), 3 * sizeof(float));
    return true;
}

bool ScriptPlayer::FindActorAnimation(const char* name, const Trajectory** trajectory, bool* mirror) const
{
    // The cast rests on kActor being answered by a ScriptActorRecord. Without an animation node,
    // the trajectory is null and mirror is false, but the call still succeeds.
    const auto* actor = static_cast<const ScriptActorRecord*>(FindNamed(name, ScriptObject::kActor));
    if (!actor) return false;
    const AnimNode* node = AnimNode::Of(actor->GetAnimationNode());
    *trajectory = node ? node->GetTrajectory() : nullptr;
    *mirror = node && node->IsMirrored();
    return true;
}

bool ScriptPlayer::GetObjectMatrix(const char* name, ZK::Math::Matrix44* out) const
{
    const ScriptObject* object = FindNamed(name, -1);
    if (!object) return false;
    object->GetMatrix(out);
    return true;
}

} // namespace Dravo
