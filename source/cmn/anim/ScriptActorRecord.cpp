// Script actors: their binding to the scripter's objects and their
// placement frame by frame.
#include "cmn/anim/ScriptActorRecord.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/ScriptPlacement.h"
#include "cmn/anim/Stream.h"
#include "cmn/anim/Trajectory.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dravo {

// Null for a null handle, a record that is not a script object, or an object whose type is not
// kActor.
ScriptActorRecord* ScriptActorRecord::Of(const Handle* handle)
{
    ScriptObject* object = ScriptObject::Of(handle);
    return object && object->GetObjectType() == kActor ? static_cast<ScriptActorRecord*>(object) : nullptr;
}

bool ScriptActorRecord::Read(DataStream& stream, Database& database)
{
    if (!ScriptObject::Read(stream, database)) return false;
    if (stream.ReadBool(&usesAnimation_) != 1) return false;
    // The animation node also becomes the target, replacing the one the base body read. The base's
    // event firing and the node SetFrame hands the object both come from this handle.
    animationNode_ = ReadHandle(stream, database);
    target_ = animationNode_;
    return true;
}

ScriptActorObject* ScriptActorRecord::PlacedObject() const
{
    if (!usesAnimation_) return actorObject_;
    return animationObject_ ? animationObject_->GetCurrentObject() : nullptr;
}

void ScriptActorRecord::Init(ScriptCallbackFunction callback)
{
    // Both objects are dropped first. Without a callback, or when it gives none, nothing lent for
    // an earlier script stays in use.
    actorObject_ = nullptr;
    animationObject_ = nullptr;
    callback_ = callback;
    if (callback) {
        // The flag is seeded with its current value, so a callback that does not write it leaves
        // the flag as it was. The same holds for the second flag below.
        bool flag = firstFlag_;
        ScriptActorObject* actor = nullptr;
        callback(kScriptActor, this, firstFlag_, &flag, &actor);
        actorObject_ = actor;
        firstFlag_ = flag;
        if (usesAnimation_) {
            flag = secondFlag_;
            ScriptAnimationObject* animation = nullptr;
            callback(kScriptAnimationObject, this, secondFlag_, &flag, &animation);
            animationObject_ = animation;
            secondFlag_ = flag;
        }
        // The placed object's scale is the default the callback may adjust. With no placed object,
        // scale_ keeps its earlier value, which is 1 1 1 on a fresh record.
        if (ScriptActorObject* placed = PlacedObject()) std::memcpy(scale_, placed->GetScale(), sizeof(scale_));
        std::int32_t unused = 0;
        callback(kScriptScale, this, 0, &unused, scale_);
    }
    ScriptObject::Init(callback);
}

void ScriptActorRecord::Update(std::int32_t from, std::int32_t to)
{
    // The character is placed before currentFrame_ changes, because GetAttachmentTransform
    // compares against this stored frame and restores to it.
    SetFrame(to);
    currentFrame_ = to;
    ScriptObject::Update(from, to);
}

bool ScriptActorRecord::OneMirrorBit() const
{
    const std::int32_t flags = GetMirrorFlags();
    // True for flags 1 or 2, false for 0 or 3.
    return ((flags & 1) != 0) != ((flags & 2) != 0);
}

bool ScriptActorRecord::IsMirrored() const { return firstFlag_ != OneMirrorBit(); }

void ScriptActorRecord::ActorPlacement(std::int32_t frame, float* position, float* rotation) const
{
    const float fraction = FrameFraction(frame);
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    const AnimNode* node = AnimNode::Of(animationNode_);
    if (const Trajectory* trajectory = node ? node->GetTrajectory() : nullptr) {
        // The frame's fraction of the record's range is mapped into the node's range: a range of
        // 10 to 30 at fraction 0.25 samples time 15. Without a node or trajectory, the offset and
        // heading stay 0.
        const float time = node->GetRangeStart() + (node->GetRangeEnd() - node->GetRangeStart()) * fraction;
        trajectory->Sample2D(time, &x, &z, &heading, node->IsMirrored());
    }
    const float* body = GetPosition();
    const float yaw = GetRotation()[1];
    // This is a rotation by yaw about the vertical axis, in x, y, z, w order. Turning the
    // trajectory's offset by it makes the root motion follow the body's facing.
    const ZK::Math::Quaternion turn{0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f)};
    ZK::Math::Vector3 offset{x, 0.0f, z};
    ZK::Math::Quaternion::Rotate(&offset, &turn, &offset);
    position[0] = body[0] + offset.x;
    position[1] = body[1] + offset.y;
    position[2] = body[2] + offset.z;
    const ZK::Math::Quaternion root{0.0f, std::sin(heading / 2.0f), 0.0f, std::cos(heading / 2.0f)};
    ZK::Math::Quaternion q;
    ZK::Math::Quaternion::Multiply(&root, &turn, &q);
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
    ApplyScriptOriginToQuaternion(GetScript(), position, rotation);
    // Each component is held within [-1, 1] after the origin is applied; the quaternion is not
    // renormalised.
    for (int i = 0; i < 4; ++i) rotation[i] = std::clamp(rotation[i], -1.0f, 1.0f);
}

void ScriptActorRecord::SetFrame(std::int32_t frame)
{
    // A record whose start and end frames are equal is never placed.
    if (GetStartFrame() == GetEndFrame()) return;
    ScriptActorObject* object = PlacedObject();
    if (!object) return;
    float ownPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float ownRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // When the object exposes no buffers, the placement goes into locals, which still reach
    // SetTransform below.
    float* position = object->GetPosition() ? object->GetPosition() : ownPosition;
    float* rotation = object->GetRotation() ? object->GetRotation() : ownRotation;
    ActorPlacement(frame, position, rotation);

    float savedScale[3];
    std::memcpy(savedScale, object->GetScale(), sizeof(savedScale));
    const std::uint8_t savedFlag = object->GetFlag();
    // The record's scale and a zero flag are in force only while the animation and transform are
    // set. The object's own values are restored afterwards.
    std::memcpy(object->GetScale(), scale_, sizeof(scale_));
    object->SetFlag(0);
    const float fraction = FrameFraction(frame);
    object->SetAnimation(AnimNode::Of(GetTarget()), fraction, fraction, IsMirrored());
    object->SetTransform(position, rotation);
    std::memcpy(object->GetScale(), savedScale, sizeof(savedScale));
    object->SetFlag(savedFlag);

    if (usesAnimation_ && animationObject_) {
        const bool saved = animationObject_->GetFlag();
        // The second flag, inverted by a single mirror bit, applies only during the refresh.
        animationObject_->SetFlag(secondFlag_ != OneMirrorBit());
        animationObject_->Refresh(1.0f, 1.0f);
        animationObject_->SetFlag(saved);
    }
}

void ScriptActorRecord::GetAttachmentTransform(std::int32_t frame, std::int32_t attachment, float* position,
                                               float* angles)
{
    // Before any Update, currentFrame_ is -1, so the restore poses the character at FrameFraction
    // 0.
    const bool elsewhere = frame != currentFrame_;
    if (elsewhere) SetFrame(frame);
    ZK::Math::Matrix44 matrix;
    ZK::Math::Matrix44::SetIdentity(&matrix);
    std::int32_t unused = 0;
    // The matrix starts as the identity, and the outputs are written only when the callback
    // reports success.
    if (callback_ && callback_(kScriptAttachment, this, attachment, &unused, &matrix)) {
        PlacementFromMatrix(matrix, position, angles);
    }
    if (elsewhere) SetFrame(currentFrame_);
}

} // namespace Dravo
