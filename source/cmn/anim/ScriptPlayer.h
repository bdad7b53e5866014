// Dravo::ScriptPlayer: plays one cut-scene script of a script database for
// the cut-scene scripter. Attaching binds the script's objects to the match
// through the scripter's callback; seeking and stepping update every object
// at a frame; the player answers the script's length, whether it is done,
// its cameras, and where its named actors and objects stand.
#pragma once

#include "cmn/anim/ScriptActorObject.h"

#include <cstdint>

namespace ZK::Math {
struct Matrix44;
}

namespace Dravo {

class Database;
class Handle;
class ScriptObject;
class ScriptRecord;
class Trajectory;

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // The database the scripts come from and the scripter's callback, which
    // may be null (the objects are then bound to nothing). Detaches.
    void Bind(Database* database, ScriptCallbackFunction callback);

    // Attaches the handle's script and initialises it: the callback's start
    // request, every object's Init in list order, then the script's; both
    // frames become 0. False, attaching nothing, without a database or when
    // the handle is no script.
    bool Attach(const Handle* script);
    // Detaches the script.
    void Stop();
    // Both frames become the frame; every object updates from 0 to it.
    void Seek(std::int32_t frame);
    // One frame on: every object updates from the previous frame to the
    // current one.
    void Step();
    // True when no object's range holds the current frame (and when no
    // script is attached).
    bool IsFinished() const;
    // The latest end less the earliest start over the objects; 0 when that
    // is not positive or there are no objects.
    std::int32_t GetLength() const;

    std::int32_t CountCameras() const;
    // The i-th camera's position and target (three floats each), field of
    // view and roll in radians; false when there is no i-th camera.
    bool GetCamera(std::int32_t i, float* position, float* target, float* fieldOfView, float* roll) const;
    // The body position and rotation (three floats each) of the first actor
    // whose dictionary name is the text.
    bool FindActorPlacement(const char* name, float* position, float* rotation) const;
    // The root trajectory (null when its animation has none) and mirror flag
    // of that actor's animation node.
    bool FindActorAnimation(const char* name, const Trajectory** trajectory, bool* mirror) const;
    // GetMatrix of the first object whose dictionary name is the text.
    bool GetObjectMatrix(const char* name, ZK::Math::Matrix44* out) const;

    ScriptRecord* GetScript() const { return script_; }
    Database* GetDatabase() const { return database_; }
    std::int32_t GetPreviousFrame() const { return previousFrame_; }
    std::int32_t GetCurrentFrame() const { return currentFrame_; }

private:
    std::int32_t ObjectCount() const;
    // The i-th entry of the script's object list when it is a script
    // object, else null.
    ScriptObject* ObjectAt(std::int32_t i) const;
    // The first object of that type (any type for -1) whose dictionary name
    // is the text, or null.
    ScriptObject* FindNamed(const char* name, std::int32_t type) const;
    void UpdateAll(std::int32_t from, std::int32_t to);

    Database* database_ = nullptr;
    ScriptRecord* script_ = nullptr;
    std::int32_t previousFrame_ = 0;
    std::int32_t currentFrame_ = 0;
    ScriptCallbackFunction callback_ = nullptr;
};

} // namespace Dravo
