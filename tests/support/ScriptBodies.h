// Bodies of the cut-scene script records of an animation database (scripts,
// the five script object classes with their curve blocks, and the actors
// information), built from the writer's encodings in the order the program
// reads them. Header only, so the fuzz seed writer shares it.
#pragma once

#include "support/AnimDatabaseWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace animdb {

// The type id of a typed value that holds none.
constexpr std::int32_t kNoScriptValue = -1;
constexpr std::int32_t kScriptSegmentEnd = 0xFFFF;

struct ScriptSegmentData {
    std::int32_t type;
    float t0, v0, t1a, v1a, t1, v1, t2a, v2a;
};
using ScriptCurveData = std::vector<ScriptSegmentData>;

// A linear segment from (t0, v0) to (t1, v1).
inline ScriptSegmentData LinearSegment(float t0, float v0, float t1, float v1)
{
    return {0, t0, v0, t0, v0, t1, v1, t1, v1};
}
// A curve holding the value over every frame.
inline ScriptCurveData ConstantCurve(float value) { return {LinearSegment(0, value, 1, value)}; }
// A curve from v0 at frame t0 to v1 at frame t1.
inline ScriptCurveData RampCurve(float t0, float v0, float t1, float v1) { return {LinearSegment(t0, v0, t1, v1)}; }

// The curve block: each curve's room is its segment count.
inline Body& ScriptCurveBlock(Body& body, const std::vector<ScriptCurveData>& curves)
{
    body.Int32(static_cast<std::int32_t>(curves.size()));
    for (const ScriptCurveData& curve : curves) {
        body.Int32(static_cast<std::int32_t>(curve.size()));
        for (const ScriptSegmentData& s : curve)
            body.Int32(s.type).Float(s.t0).Float(s.v0).Float(s.t1a).Float(s.v1a).Float(s.t1).Float(s.v1)
                .Float(s.t2a).Float(s.v2a);
        body.Int32(kScriptSegmentEnd);
    }
    return body;
}

// A typed value: the type id and, unless it is kNoScriptValue, the bytes.
inline Body& ScriptValue(Body& body, std::int32_t type, const Bytes& value)
{
    body.Int32(type);
    if (type != kNoScriptValue) body.Raw(value);
    return body;
}

struct ScriptObjectFields {
    std::int32_t propertiesType = kNoScriptValue;
    Bytes properties;
    std::string name = "object";  // written when there are no properties
    std::int32_t secondType = static_cast<std::int32_t>(kIntType);
    Bytes second = Bytes(4, 0);
    std::uint32_t target = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 100;
    std::array<float, 3> position = {};
    std::array<float, 3> rotation = {};
    std::vector<ScriptCurveData> curves;
};

inline Body ScriptObjectBody(const ScriptObjectFields& f)
{
    Body body;
    ScriptValue(body, f.propertiesType, f.properties);
    if (f.propertiesType == kNoScriptValue) body.String(f.name);
    ScriptValue(body, f.secondType, f.second);
    body.Handle(f.target).UInt32(f.start).UInt32(f.end);
    for (float value : f.position) body.Float(value);
    for (float value : f.rotation) body.Float(value);
    return ScriptCurveBlock(body, f.curves);
}

inline Body ScriptActorBody(const ScriptObjectFields& f, bool usesAnimation, std::uint32_t node)
{
    return ScriptObjectBody(f).Bool(usesAnimation).Handle(node);
}

inline Body ScriptConstraintBody(const ScriptObjectFields& f, std::uint32_t parent, std::uint32_t constrained,
                                 std::int32_t firstAttachment = -1, std::int32_t secondAttachment = -1)
{
    return ScriptObjectBody(f).Handle(parent).Handle(constrained).Int32(firstAttachment).Int32(secondAttachment);
}

// A script: its objects and its properties (a 4-byte int by default).
inline Body ScriptBody(const std::vector<std::uint32_t>& objects,
                       std::int32_t propertiesType = static_cast<std::int32_t>(kIntType), const Bytes& value = Bytes(4, 0))
{
    Body body = Body().HandleList(objects);
    return ScriptValue(body, propertiesType, value);
}

// Entries of a flag and points.
inline Body ActorsInfoBody(const std::vector<std::pair<bool, std::vector<std::array<float, 3>>>>& entries)
{
    Body body = Body().Int32(static_cast<std::int32_t>(entries.size()));
    for (const auto& [flag, points] : entries) {
        body.Bool(flag).Int32(static_cast<std::int32_t>(points.size()));
        for (const auto& point : points) body.Float(point[0]).Float(point[1]).Float(point[2]);
    }
    return body;
}

} // namespace animdb
