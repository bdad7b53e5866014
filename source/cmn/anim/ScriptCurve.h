// Dravo::ScriptCurve: one animated value of a cut-scene script object, a
// run of keyed segments (linear, Hermite, or a line with a sine on it)
// evaluated at a frame, with the index of the last segment used kept as a
// cursor for the next evaluation. An object's curves form a chain read from
// one curve block.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>

namespace Dravo {

class DataStream;

struct ScriptSegment {
    enum Type : std::int32_t { kLinear = 0, kHermite = 1, kLineWithSine = 2 };

    std::int32_t type;
    float t0, v0;
    float t1a, v1a;  // the first handle; for a line with a sine, its wave
    float t1, v1;
    float t2a, v2a;  // the second handle
};

class ScriptCurve : public AnimAllocated {
public:
    ScriptCurve() = default;
    ScriptCurve(const ScriptCurve&) = delete;
    ScriptCurve& operator=(const ScriptCurve&) = delete;
    ~ScriptCurve();

    // The value at time t: before the first segment the first one answers,
    // after the last one the last; a curve without segments answers 0.
    float Evaluate(float t) const;

    ScriptCurve* GetNext() const { return next_; }
    std::int32_t GetSegmentCount() const { return count_; }
    const ScriptSegment& GetSegment(std::int32_t i) const { return segments_[i]; }

    // The curve block: int32 N, then N curves, each an int32 room K and
    // segments (int32 type, eight float32) up to an int32 0xFFFF; of a
    // segment beyond the room only the type is in the file. Appends the
    // curves to *chain (which must be empty) and answers their number; -1
    // when the block cannot be read whole (the curves read so far stay).
    static std::int32_t ReadChain(DataStream& stream, ScriptCurve** chain);
    // Destroys the chain.
    static void DestroyChain(ScriptCurve* chain);

private:
    bool Read(DataStream& stream);

    ScriptCurve* next_ = nullptr;
    mutable std::int32_t lastSegment_ = 0;
    std::int32_t count_ = 0;
    std::int32_t room_ = 0;
    ScriptSegment* segments_ = nullptr;  // room_ entries
};

// One segment's value at t (no search); a degenerate span answers v0.
float EvaluateScriptSegment(const ScriptSegment& segment, float t);

} // namespace Dravo
