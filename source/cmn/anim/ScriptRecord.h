// The records of a cut-scene script database besides its objects:
// Dravo::ScriptRecord ("ScriptRecord", kind 27), one script, its objects
// and the origin and mirroring with which the scripter places it in the
// match; Dravo::ScriptCurveRecord ("ScriptCurveRecord", kind 29), which
// holds nothing; and Dravo::ActorsInfo ("ActorsInfo", also kind 27), whose
// values nothing uses.
#pragma once

#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/ScriptActorObject.h"
#include "cmn/anim/ScriptTypedValue.h"
#include "cmn/core/math/Matrix.h"

namespace Dravo {

class ScriptRecord final : public Record {
public:
    ScriptRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    // The handle's record when it is a ScriptRecord (ActorsInfo records
    // share the kind), else null.
    static ScriptRecord* Of(const Handle* handle);

    const char* GetClassName() const override { return "ScriptRecord"; }
    // The objects and the properties; false when they cannot be read whole
    // or the script has no properties.
    bool Read(DataStream& stream, Database& database) override;

    // With properties, asks the callback for the origin (preset to the
    // identity) with the mirror flags, which it may change; the origin
    // becomes its answer mirrored by the flags: bit 0 negates z, bit 1
    // negates x. Without properties, or without a callback, the script keeps
    // the identity and flags 0. Always true.
    bool Init(ScriptCallbackFunction callback);

    const HandleList& GetObjects() const { return objects_; }
    // Bits 0 and 1: the script plays mirrored.
    std::int32_t GetMirrorFlags() const { return mirrorFlags_; }
    const ZK::Math::Matrix44& GetOrigin() const { return origin_; }
    const ScriptTypedValue& GetProperties() const { return properties_; }

private:
    HandleList objects_;
    std::int32_t mirrorFlags_ = 0;
    ZK::Math::Matrix44 origin_;
    ScriptTypedValue properties_;
};

class ScriptCurveRecord final : public Record {
public:
    ScriptCurveRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Record(recordName, id, headerHandle, kKindScriptCurve, database)
    {
    }
    const char* GetClassName() const override { return "ScriptCurveRecord"; }
    // The body is empty.
    bool Read(DataStream&, Database&) override { return true; }
};

class ActorsInfo final : public Record {
public:
    ActorsInfo(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Record(recordName, id, headerHandle, kKindScript, database)
    {
    }
    const char* GetClassName() const override { return "ActorsInfo"; }
    // A count of entries, each a flag and a count of points; only the last
    // flag and point read are kept.
    bool Read(DataStream& stream, Database& database) override;

    bool GetLastFlag() const { return lastFlag_; }
    const float* GetLastPoint() const { return lastPoint_; }

private:
    bool lastFlag_ = false;
    float lastPoint_[3] = {};
};

} // namespace Dravo
