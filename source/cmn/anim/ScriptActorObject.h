// What the cut-scene script records ask of the cut-scene scripter, which
// lives above the animation library: its callback, through which a script's
// objects are bound to the match when a script is attached, and the actor
// and animation objects that the callback hands out for the script's
// actors. The scripter implements all three.
#pragma once

#include <cstdint>

namespace YOM {
class Listener;
}

namespace Dravo {
class AnimNode;
class Record;
class ScriptObject;
} // namespace Dravo

// The object through which a script actor moves a character of the match:
// the placement the script writes into it, the scale and flag byte it holds
// over the two calls that set the character's animation and transform.
class ScriptActorObject {
public:
    virtual void SetAnimation(const Dravo::AnimNode* node, float fraction, float parameterFraction, bool mirror) = 0;
    virtual void SetTransform(const float* position, const float* rotation) = 0;

    // Four floats, and a quaternion (x, y, z, w); null while the object
    // holds no placement.
    float* GetPosition() const { return position_; }
    float* GetRotation() const { return rotation_; }
    float* GetScale() { return scale_; }
    std::uint8_t GetFlag() const { return flag_; }
    void SetFlag(std::uint8_t flag) { flag_ = flag; }

protected:
    ~ScriptActorObject() = default;

    float* position_ = nullptr;
    float* rotation_ = nullptr;
    float scale_[3] = {1.0f, 1.0f, 1.0f};
    std::uint8_t flag_ = 0;
};

// The animated character behind a script actor that uses animation.
class ScriptAnimationObject {
public:
    // The actor object that places the character, or null.
    virtual ScriptActorObject* GetCurrentObject() = 0;
    virtual bool GetFlag() const = 0;
    virtual void SetFlag(bool flag) = 0;
    // Brings the character up to what the actor object was given; the
    // script player passes 1.0 and 1.0.
    virtual void Refresh(float a, float b) = 0;

protected:
    ~ScriptAnimationObject() = default;
};

namespace Dravo {

// The requests of the scripter's callback; what each fills is said where
// the script player and the records ask it.
enum ScriptCallbackCode : std::int32_t {
    kScriptStart = 0,           // before a script's objects are initialised; no object
    kScriptOrigin = 1,          // in-out: the mirror flags; out: the origin matrix, preset to the identity
    kScriptActor = 2,           // in-out: the actor's flag; out: its ScriptActorObject*
    kScriptAttachment = 3,      // value: an attachment id; out: the attachment's matrix
    kScriptScale = 4,           // out: the actor's scale, three floats, to adjust
    kScriptAnimationObject = 5, // in-out: the actor's flag; out: its ScriptAnimationObject*
    kScriptEventListener = 6,   // out: the YOM::Listener* of an object's target's events
    kScriptObjectInit = 7,      // value: the actor type; out: the object's ScriptUpdateFunction
};

// Called on each update of an object whose curves evaluated, with their
// values.
using ScriptUpdateFunction = void (*)(ScriptObject* object, std::int32_t curveCount, float* curveValues);
// True when the request was served. The object is null for kScriptStart
// and the script record for kScriptOrigin.
using ScriptCallbackFunction = bool (*)(std::int32_t code, Record* object, std::int32_t value, void* inOut, void* out);

} // namespace Dravo
