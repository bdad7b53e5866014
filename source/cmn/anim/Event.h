// Dravo::Event ("Event", kind 5): a moment of an animation node's timeline
// with a typed payload of the behaviour engine. Its type id is also the id
// that transitions trigger on; listeners are handed its payload object.
#pragma once

#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"

namespace YOM {
struct TypedValue;
}

namespace Dravo {

class Event final : public Record {
public:
    Event(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    // Frees the payload and its object.
    ~Event() override;

    // The handle's record when it is an Event (EventType records share the
    // kind), else null.
    static const Event* Of(const Handle* handle);

    const char* GetClassName() const override { return "Event"; }
    // The time, the type id, the payload (exactly the type's size) and the
    // targets. A type the behaviour engine does not know fails the read and
    // leaves the type id 0.
    bool Read(DataStream& stream, Database& database) override;

    std::uint32_t GetTypeId() const { return typeId_; }
    // A fraction of the owning node's cycle (the time warper reads it in
    // the node's frames).
    float GetTime() const { return time_; }
    // The payload's float member named "Duration" (over its first 8
    // characters) when the type is a structure that has one; else 0.
    float GetDuration() const { return duration_ ? *duration_ : 0.0f; }
    const void* GetPayload() const { return payload_; }
    // What listeners are handed: the type id and the payload; null while
    // the event holds no payload.
    YOM::TypedValue* GetPayloadObject() const { return payloadObject_; }
    const HandleList& GetTargets() const { return targets_; }

private:
    void FreePayload();

    std::uint32_t typeId_ = 0;
    float time_ = 0.0f;
    const float* duration_ = nullptr;
    std::uint8_t* payload_ = nullptr;
    YOM::TypedValue* payloadObject_ = nullptr;
    HandleList targets_;
};

} // namespace Dravo
