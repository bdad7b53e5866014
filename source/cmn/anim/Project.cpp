// Reading the project settings.
#include "cmn/anim/Project.h"

#include "cmn/anim/Stream.h"

#include <cmath>
#include <cstring>

namespace Dravo {
namespace {

// Every Project record shares this array; each Read overwrites it, so it holds the plane of
// whichever record was read last.
float g_lastRootPlane[4] = {};

} // namespace

Project::Project(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindProject, database)
{
}

bool Project::Read(DataStream& stream, Database&)
{
    if (!stream.IsGood()) return false;
    // The second float is read only when the first was, yet the derived values below are always
    // recomputed from whatever was read.
    const bool whole = stream.ReadFloat(&timeScale_) == 4 && stream.ReadFloat(&rootYaw_) == 4;
    // A scale of 2 gives 0.5; a scale of 0.00005 gives 0 rather than 20000.
    inverseTimeScale_ = timeScale_ > 0.0001f ? 1.0f / timeScale_ : 0.0f;
    const float half = rootYaw_ / 2.0f;
    const float rotation[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    const float plane[4] = {std::sin(rootYaw_), 0.0f, std::cos(rootYaw_), 0.0f};
    std::memcpy(rootRotation_, rotation, sizeof(rotation));
    std::memcpy(rootPlane_, plane, sizeof(plane));
    std::memcpy(g_lastRootPlane, plane, sizeof(plane));
    return whole;
}

const float* Project::GetLastRootPlane() { return g_lastRootPlane; }

} // namespace Dravo
