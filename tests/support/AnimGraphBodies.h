// Bodies of the state-graph records of an animation database (nodes, raw
// tracks, events, choosers, warpers, states, connections and transitions),
// built from the writer's encodings in the order the program reads them.
// Header only, so the fuzz seed writer shares it.
#pragma once

#include "support/AnimDatabaseWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace animdb {

// A variable input that passes the variable's value through unchanged.
inline Body& PassFloatInput(Body& body, const std::string& variable)
{
    return body.FloatInput(variable, 0.0f, 1.0f, 0.0f, 1.0f, 0);
}
inline Body& PassIntInput(Body& body, const std::string& variable)
{
    return body.IntInput(variable, 0, 1, 0, 1000000, 0);
}

// The node base: mirror flag, range, rate and events.
inline Body NodeBody(bool mirror, float start, float end, float rate, const std::vector<std::uint32_t>& events = {})
{
    return Body().Bool(mirror).Float(start).Float(end).Float(rate).HandleList(events);
}

inline Body AnimationBody(std::uint32_t rawAnimation, float start = 0.0f, float end = 1.0f, float rate = 1.0f,
                          const std::vector<std::uint32_t>& events = {}, bool mirror = false)
{
    return NodeBody(mirror, start, end, rate, events).Handle(rawAnimation);
}

inline Body TrackBody(std::uint32_t rawTrack, float start = 0.0f, float end = 1.0f, float rate = 1.0f)
{
    return NodeBody(false, start, end, rate).Handle(rawTrack);
}

inline Body ConductorBody(std::uint32_t chooser, const std::vector<std::uint32_t>& warpers,
                          const std::vector<std::uint32_t>& children, float value = 0.0f)
{
    return Body().Handle(chooser).HandleList(warpers).HandleList(children).Float(value);
}

// A raw animation of frames at fps with a sampled trajectory (kind 0) from
// 0 to 1 of (x, z, heading) samples evenly spaced.
inline Body RawAnimationBody(float frames, float fps, const std::vector<std::array<float, 3>>& root)
{
    std::vector<std::array<float, 6>> samples;
    for (const auto& sample : root) samples.push_back({sample[0], 0.0f, sample[1], 0.0f, sample[2], 0.0f});
    const float interval = root.size() > 1 ? 1.0f / static_cast<float>(root.size() - 1) : 1.0f;
    return Body().Float(frames).Float(fps).EulerTrajectory(0.0f, 1.0f, interval, samples);
}

struct TrackEntry {
    std::uint32_t node;
    float start;
    float end;
};

inline Body RawTrackBody(float length, const std::vector<TrackEntry>& entries, std::int32_t samples)
{
    Body body = Body().Float(length).Float(0).Float(0).Float(0).Int32(static_cast<std::int32_t>(entries.size()));
    for (const TrackEntry& entry : entries) body.Handle(entry.node).Float(0).Float(entry.start).Float(entry.end);
    std::vector<std::array<float, 6>> root(static_cast<std::size_t>(samples), std::array<float, 6>{});
    return body.EulerTrajectory(0.0f, 1.0f, 1.0f, root);
}

// An event of a 4-byte type (float, int or bool) whose payload is value.
inline Body EventBody(float time, std::uint32_t typeId, std::uint32_t value = 0,
                      const std::vector<std::uint32_t>& targets = {})
{
    return Body().Float(time).UInt32(typeId).UInt32(value).HandleList(targets);
}

// The chooser base: mode, blend, always and the inputs (each an "#INS").
inline Body ChooserBody(std::int32_t mode, std::int32_t blend, bool always, const std::vector<Body>& inputs)
{
    Body body = Body().Int32(mode).Int32(blend).Bool(always).Int32(static_cast<std::int32_t>(inputs.size()));
    for (const Body& input : inputs) body.Append(input);
    return body;
}

inline Body FloatInputBody(const std::string& variable)
{
    Body body;
    return PassFloatInput(body, variable);
}
inline Body IntInputBody(const std::string& variable)
{
    Body body;
    return PassIntInput(body, variable);
}

struct KeyedEntry {
    std::uint32_t handle;
    float key;
    float boundary;
};

// Linear and angle choosers.
inline Body LinearChooserBody(std::int32_t blend, bool always, const std::string& variable,
                              const std::vector<KeyedEntry>& entries)
{
    Body body = ChooserBody(0, blend, always, {FloatInputBody(variable)}).Int32(static_cast<std::int32_t>(entries.size()));
    for (const KeyedEntry& entry : entries) body.Handle(entry.handle).Float(entry.key).Float(entry.boundary);
    return body;
}

struct IdEntry {
    std::int32_t id;
    std::uint32_t handle;
};

// ID and branch choosers; the branch chooser has no inputs.
inline Body IdChooserBody(std::int32_t mode, const std::vector<Body>& inputs, std::uint32_t fallback,
                          const std::vector<IdEntry>& entries)
{
    Body body = ChooserBody(mode, 0, true, inputs).Handle(fallback).Int32(static_cast<std::int32_t>(entries.size()));
    for (const IdEntry& entry : entries) body.Int32(entry.id).Handle(entry.handle);
    return body;
}

struct PlanePoint {
    std::uint32_t handle;
    float x;
    float y;
};

inline Body BilinearChooserBody(std::int32_t blend, bool always, const std::vector<PlanePoint>& points,
                                const std::vector<std::array<std::int32_t, 3>>& triangles,
                                const std::vector<std::array<std::int32_t, 2>>& edges)
{
    Body body = ChooserBody(0, blend, always, {FloatInputBody("motion:x"), FloatInputBody("motion:y")});
    body.Int32(static_cast<std::int32_t>(points.size()));
    for (const PlanePoint& point : points) body.Handle(point.handle).Float(point.x).Float(point.y);
    body.Int32(static_cast<std::int32_t>(triangles.size()));
    for (const auto& triangle : triangles) body.Int32(triangle[0]).Int32(triangle[1]).Int32(triangle[2]);
    body.Int32(static_cast<std::int32_t>(edges.size()));
    for (const auto& edge : edges) body.Int32(edge[0]).Int32(edge[1]);
    return body;
}

// Warpers: the input count, the inputs, then the class's fields.
inline Body TimeWarperBody(const std::string& variable, std::uint32_t startKey, std::uint32_t endKey)
{
    return Body().Int32(1).Append(FloatInputBody(variable)).UInt32(startKey).UInt32(endKey);
}

inline Body FaceMoveWarperBody(const std::string& facing, const std::string& travel, float facingLimit,
                               float travelLimit)
{
    return Body()
        .Int32(2)
        .Append(FloatInputBody(facing))
        .Append(FloatInputBody(travel))
        .Float(facingLimit)
        .Float(travelLimit)
        .Float(0)
        .Float(1);
}

// The state graph.
inline Body StateBody(bool loop, std::uint32_t root, const std::vector<std::uint32_t>& connections = {})
{
    return Body().Bool(true).Bool(loop).Handle(root).HandleList(connections);
}

inline Body ConnectionBody(std::uint32_t target, const std::vector<std::uint32_t>& transitions,
                           const std::vector<std::uint32_t>& intermediates = {})
{
    return Body().Handle(0).Handle(target).HandleList(transitions).HandleList(intermediates);
}

inline Body TransitionBody(float blendTime, float phaseOffset, std::int32_t triggerMode, std::uint32_t trigger,
                           std::uint32_t anchor)
{
    return Body().Float(blendTime).Float(phaseOffset).Int32(triggerMode).Int32(0).UInt32(trigger).UInt32(anchor);
}

} // namespace animdb
