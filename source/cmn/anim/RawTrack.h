// Dravo::RawTrack ("RawTrackRecord", kind 1, sub-kind 20): animation nodes
// laid along a parameter axis, each over a range of the parameter, and the
// track's root trajectory. Expanding it at a parameter weighs the entry whose
// range holds the parameter, or blends two entries whose ranges overlap
// there.
#pragma once

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Array.h"

struct AnimNodeRecord;

namespace Dravo {

class RawTrack final : public Record {
public:
    struct Entry {
        Handle* node;
        float value;  // not used by the expansion
        float rangeStart;
        float rangeEnd;
    };

    RawTrack(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Record(recordName, id, headerHandle, kKindNode, database)
    {
    }
    ~RawTrack() override;

    const char* GetClassName() const override { return "RawTrackRecord"; }
    int GetSubkind() const override { return kNodeRawTrack; }
    // The length, offset, entries and trajectory block; false when the body
    // cannot be read whole.
    bool Read(DataStream& stream, Database& database) override;

    const Array<Entry>& GetEntries() const { return entries_; }
    float GetLength() const { return length_; }
    const float* GetOffset() const { return offset_; }
    // length / samples x (samples - 1) of the trajectory; 0 without samples.
    float GetLoopLength() const { return loopLength_; }
    const Trajectory* GetTrajectory() const { return trajectory_; }

private:
    Array<Entry> entries_;
    float length_ = 0.0f;
    float offset_[3] = {};
    float loopLength_ = 0.0f;
    Trajectory* trajectory_ = nullptr;
};

// One node record from the animation manager's pool for the entry whose
// range holds the parameter, or two linked as siblings when the parameter
// lies where that entry overlaps the next by at least 0.0001; their weights
// share the weight. Null when no range holds the parameter (or the pool is
// empty).
AnimNodeRecord* ExpandRawTrack(const RawTrack& track, float time, float parameter, float weight, bool mirror);

} // namespace Dravo
