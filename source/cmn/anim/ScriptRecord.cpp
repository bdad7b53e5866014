// Reading scripts and their origin, and the records of a script database
// that carry nothing the scripter uses.
#include "cmn/anim/ScriptRecord.h"

#include "cmn/anim/Stream.h"

#include <cstring>

namespace Dravo {
namespace {

// Three floats per point.
constexpr std::uint32_t kActorsInfoPointBytes = 12;
// A flag and a point count.
constexpr std::uint32_t kActorsInfoEntryBytes = 5;

} // namespace

ScriptRecord::ScriptRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindScript, database)
{
    // The origin stays the identity until Init gets one from the callback.
    ZK::Math::Matrix44::SetIdentity(&origin_);
}

ScriptRecord* ScriptRecord::Of(const Handle* handle)
{
    // ActorsInfo shares kind 27, so the class name decides.
    Record* record = handle ? handle->GetOfKind(kKindScript) : nullptr;
    return record && std::strcmp(record->GetClassName(), "ScriptRecord") == 0 ? static_cast<ScriptRecord*>(record)
                                                                               : nullptr;
}

bool ScriptRecord::Read(DataStream& stream, Database& database)
{
    if (!ReadHandleList(objects_, stream, database)) return false;
    // A script whose properties read as kNone fails, even though the read itself succeeded.
    return properties_.Read(stream) && properties_.IsPresent();
}

bool ScriptRecord::Init(ScriptCallbackFunction callback)
{
    if (!callback || !properties_.IsPresent()) return true;
    ZK::Math::Matrix44 origin;
    ZK::Math::Matrix44::SetIdentity(&origin);
    // The callback may rewrite mirrorFlags_ in place; whatever it leaves there decides the flip.
    callback(kScriptOrigin, this, 0, &mirrorFlags_, &origin);
    ZK::Math::Matrix44 flip;
    ZK::Math::Matrix44::SetIdentity(&flip);
    if (mirrorFlags_ & 1) flip.m[2][2] = -1.0f;
    if (mirrorFlags_ & 2) flip.m[0][0] = -1.0f;
    // The flip multiplies after the origin. Flags 3 make it diag(-1, 1, -1, 1), which negates x
    // and z of the origin's result.
    ZK::Math::Matrix44::Mul(&origin, &flip, &origin_);
    return true;
}

bool ActorsInfo::Read(DataStream& stream, Database&)
{
    std::int32_t count = 0;
    // Checking that count entries of at least five bytes are there rejects a huge count before the
    // loop.
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, kActorsInfoEntryBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t points = 0;
        if (stream.ReadBool(&lastFlag_) != 1 || stream.ReadInt32(&points) != 4 ||
            !stream.Holds(points, kActorsInfoPointBytes))
            return false;
        // Every point overwrites lastPoint_, so only the final one survives.
        for (std::int32_t p = 0; p < points; ++p)
            for (float& value : lastPoint_)
                if (stream.ReadFloat(&value) != 4) return false;
    }
    return true;
}

} // namespace Dravo
