// Reading and evaluating the curves of cut-scene script objects.
#include "cmn/anim/ScriptCurve.h"

#include "cmn/anim/Stream.h"

#include <cmath>

namespace Dravo {
namespace {

// This type word ends a curve's segment list.
constexpr std::int32_t kSegmentEnd = 0xFFFF;
// A stored segment is a type word and eight floats, 36 bytes in all.
constexpr std::uint32_t kSegmentBytes = 4 + 8 * 4;
// The room word and the end word.
constexpr std::uint32_t kLeastCurveBytes = 8;

} // namespace

// Only this curve's segments are freed here; DestroyChain frees the chain.
ScriptCurve::~ScriptCurve() { AnimFree(segments_); }

float EvaluateScriptSegment(const ScriptSegment& s, float t)
{
    const float span = s.t1 - s.t0;
    switch (s.type) {
    case ScriptSegment::kLinear:
        // A zero, negative or NaN span answers v0 rather than dividing by it.
        if (!(span > 0.0f)) return s.v0;
        // Outside the span the line extrapolates. With t0 0, v0 2, t1 10 and v1 12, t 5 gives 7.
        return s.v0 + (t - s.t0) / span * (s.v1 - s.v0);
    case ScriptSegment::kHermite: {
        if (!(span > 0.0f)) return s.v0;
        const float d = 1.0f / span;
        // e and e2 are the handles' distances from their ends as fractions of the span. They scale
        // the tangents (v1a - v0) / e and (v1 - v2a) / e2.
        const float e = (s.t1a - s.t0) * d;
        const float e2 = (s.t1 - s.t2a) * d;
        // Handles at or behind their ends leave no tangent to divide by.
        if (!(e > 0.0f) || !(e2 > 0.0f)) return s.v0;
        const float u = (t - s.t0) * d;
        const float u2 = u * u;
        return (s.v1a - s.v0) / e * u * (u - 1.0f) * (u - 1.0f) + (s.v1 - s.v2a) / e2 * u2 * (u - 1.0f) +
               s.v0 * (2.0f * u2 * u - 3.0f * u2 + 1.0f) + s.v1 * u2 * (3.0f - 2.0f * u);
    }
    case ScriptSegment::kLineWithSine: {
        const float slope = span > 0.0f ? (s.v1 - s.v0) / span : 0.0f;
        float value = s.v0 + slope * (t - s.t0);
        const float amplitude = std::fabs(s.v1a - s.v0);
        const float waveSpan = s.t1a - s.t0;
        if (waveSpan * amplitude > 0.0f)
            value += amplitude * std::sin((t - s.t0) * ((s.v1a - s.v0) / waveSpan - slope) / amplitude);
        return value;
    }
    default:
        return s.v0;
    }
}

float ScriptCurve::Evaluate(float t) const
{
    if (count_ <= 0) return 0.0f;
    // The previous call's segment starts the search, and a t before that segment restarts from 0.
    // The scan only moves forward, so the last segment answers any later t.
    std::int32_t i = lastSegment_ >= 0 && lastSegment_ < count_ ? lastSegment_ : 0;
    if (t < segments_[i].t0) i = 0;
    while (i < count_ - 1 && t > segments_[i].t1) ++i;
    lastSegment_ = i;
    return EvaluateScriptSegment(segments_[i], t);
}

bool ScriptCurve::Read(DataStream& stream)
{
    std::int32_t room = 0;
    if (stream.ReadInt32(&room) != 4) return false;
    // No more segments than the stream could still hold are ever read whole.
    const std::int64_t readable = stream.Remaining() / kSegmentBytes;
    // A room of 10 with 200 bytes left holds 5 whole segments, so room_ is 5; a negative room
    // gives 0.
    room_ = static_cast<std::int32_t>(room < readable ? room : readable);
    if (room_ > 0) {
        segments_ = static_cast<ScriptSegment*>(AnimAlloc(room_ * sizeof(ScriptSegment), "Dravo::ScriptCurve", 1));
        if (!segments_) {
            room_ = 0;
            return false;
        }
    } else {
        room_ = 0;
    }
    for (;;) {
        std::int32_t type = 0;
        if (stream.ReadInt32(&type) != 4) return false;
        if (type == kSegmentEnd) return true;
        // The file gives only the type of a segment beyond its room; one
        // within the room that the stream cannot hold is cut short.
        if (count_ >= room) continue;
        if (count_ >= room_) return false;
        ScriptSegment& segment = segments_[count_];
        segment.type = type;
        float* values[8] = {&segment.t0, &segment.v0, &segment.t1a, &segment.v1a,
                            &segment.t1, &segment.v1, &segment.t2a, &segment.v2a};
        for (float* value : values)
            if (stream.ReadFloat(value) != 4) return false;
        ++count_;
    }
}

std::int32_t ScriptCurve::ReadChain(DataStream& stream, ScriptCurve** chain)
{
    std::int32_t count = 0;
    if (stream.ReadInt32(&count) != 4) return -1;
    // A zero or negative count reads nothing and leaves *chain untouched.
    if (count <= 0) return 0;
    // Each curve needs at least 8 bytes, so a count the stream cannot hold fails before any
    // allocation.
    if (!stream.Holds(count, kLeastCurveBytes)) return -1;
    ScriptCurve** tail = chain;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* curve = new ScriptCurve;
        if (!curve) return -1;
        *tail = curve;
        tail = &curve->next_;
        if (!curve->Read(stream)) return -1;
    }
    return count;
}

void ScriptCurve::DestroyChain(ScriptCurve* chain)
{
    while (chain) {
        ScriptCurve* next = chain->next_;
        delete chain;
        chain = next;
    }
}

} // namespace Dravo
