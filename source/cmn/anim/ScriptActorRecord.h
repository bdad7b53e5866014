// Dravo::ScriptActorRecord ("ScriptActorRecord"): a character of the match
// that a cut-scene script moves. The scripter lends it an actor object (and,
// when the actor uses animation, the character's animation object); each
// frame the actor is placed from the root trajectory of the animation node
// it plays, through the script's origin, and handed that node.
#pragma once

#include "cmn/anim/ScriptObject.h"

namespace ZK::Math {
struct Matrix44;
}

namespace Dravo {

class ScriptActorRecord final : public ScriptObject {
public:
    ScriptActorRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : ScriptObject(recordName, id, headerHandle, database)
    {
    }

    // The record when it is an actor, else null.
    static ScriptActorRecord* Of(const Handle* handle);

    const char* GetClassName() const override { return "ScriptActorRecord"; }
    std::int32_t GetObjectType() const override { return kActor; }
    // The base body, the uses-animation flag and the animation node, which
    // is also the target.
    bool Read(DataStream& stream, Database& database) override;
    // Asks the callback for the actor object (with the first flag) and, for
    // an actor that uses animation, the animation object (with the second
    // flag), takes the scale of the object that places the character and
    // lets the callback adjust it; then the base's initialisation.
    void Init(ScriptCallbackFunction callback) override;
    // SetFrame (to), then the base's update.
    void Update(std::int32_t from, std::int32_t to) override;

    // Where the actor stands at the frame: the body position moved by the
    // animation's root trajectory turned by the body's yaw, and the yaw plus
    // the trajectory's heading as a quaternion, through the script's origin.
    // The fourth component of the position is left as the buffer holds it.
    void ActorPlacement(std::int32_t frame, float* position, float* rotation) const;
    // The first flag, inverted when exactly one of the script's mirror bits
    // is set.
    bool IsMirrored() const;
    // Places the character at the frame and gives it the animation node;
    // nothing for an actor whose range is a single frame or that has no
    // object to place.
    void SetFrame(std::int32_t frame);
    // The attachment's placement at the frame as the callback gives it: the
    // position (four floats) and Euler angles. The outputs are left alone
    // without a callback or when it does not serve the request.
    void GetAttachmentTransform(std::int32_t frame, std::int32_t attachment, float* position, float* angles);

    bool UsesAnimation() const { return usesAnimation_; }
    Handle* GetAnimationNode() const { return animationNode_; }
    ScriptActorObject* GetActorObject() const { return actorObject_; }
    ScriptAnimationObject* GetAnimationObject() const { return animationObject_; }
    const float* GetScale() const { return scale_; }
    bool GetFirstFlag() const { return firstFlag_; }
    bool GetSecondFlag() const { return secondFlag_; }
    std::int32_t GetCurrentFrame() const { return currentFrame_; }

private:
    // The animation object's current object for an actor that uses
    // animation, else the actor object.
    ScriptActorObject* PlacedObject() const;
    bool OneMirrorBit() const;

    bool usesAnimation_ = false;
    Handle* animationNode_ = nullptr;
    ScriptActorObject* actorObject_ = nullptr;
    ScriptAnimationObject* animationObject_ = nullptr;
    float scale_[3] = {1.0f, 1.0f, 1.0f};
    bool firstFlag_ = false;
    bool secondFlag_ = false;
    ScriptCallbackFunction callback_ = nullptr;
    std::int32_t currentFrame_ = -1;
};

} // namespace Dravo
