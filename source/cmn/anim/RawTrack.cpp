// Reading a raw track and expanding it into weighted node records.
#include "cmn/anim/RawTrack.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Stream.h"
#include "cmn/anim/Trajectory.h"

namespace Dravo {
namespace {

// An entry takes a handle (its marker's length byte and the id) and three
// floats.
constexpr std::uint32_t kLeastRawTrackEntryBytes = 5 + 12;
// Two entries blend only where they overlap by at least this much.
constexpr float kLeastTrackOverlap = 0.0001f;

bool TrackEntryContains(const RawTrack::Entry& entry, float parameter)
{
    // Both ends are inclusive, so a parameter on a boundary shared with the next entry is claimed
    // by the earlier entry.
    return entry.rangeStart <= parameter && parameter <= entry.rangeEnd;
}

// A range of no width puts the whole of it at its start.
float TrackEntryFraction(const RawTrack::Entry& entry, float value)
{
    const float width = entry.rangeEnd - entry.rangeStart;
    // A range of 2 to 6 and a value of 3 give 0.25; values outside the range fall below 0 or above
    // 1.
    return width != 0.0f ? (value - entry.rangeStart) / width : 0.0f;
}

AnimNodeRecord* MakeTrackNode(const RawTrack::Entry& entry, float time, float parameter, float weight, bool mirror)
{
    AnimNodeRecord* node = GetAnimManager()->AllocNode();
    // Null when the manager's pool is exhausted; the caller passes that null on.
    if (!node) return nullptr;
    const AnimNode* played = AnimNode::Of(entry.node);
    node->chooser = nullptr;
    node->animation = entry.node;
    node->weight = node->combinedWeight = weight;
    node->parameterFraction = TrackEntryFraction(entry, parameter);
    // Time is clamped from below only: a time before the range start gives a fraction of 0.
    node->timeFraction = TrackEntryFraction(entry, time > entry.rangeStart ? time : entry.rangeStart);
    // The requested mirror is flipped when the played node is itself mirrored, so two mirrors
    // cancel.
    node->mirror = mirror != (played && played->IsMirrored());
    return node;
}

} // namespace

RawTrack::~RawTrack() { delete trajectory_; }

bool RawTrack::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // Any short float read fails before the entry array or the trajectory is touched.
    if (stream.ReadFloat(&length_) != 4 || stream.ReadFloat(&offset_[0]) != 4 || stream.ReadFloat(&offset_[1]) != 4 ||
        stream.ReadFloat(&offset_[2]) != 4)
        return false;
    // Each entry is its node handle followed by three floats; the lambda fails on the first short
    // float read.
    const bool entriesRead = ReadCountedArray(stream, entries_, kLeastRawTrackEntryBytes, [&](Entry& entry) {
        entry.node = ReadHandle(stream, database);
        return stream.ReadFloat(&entry.value) == 4 && stream.ReadFloat(&entry.rangeStart) == 4 &&
               stream.ReadFloat(&entry.rangeEnd) == 4;
    });
    if (!entriesRead) return false;
    delete trajectory_;
    trajectory_ = ReadTrajectory(stream);
    const std::int32_t samples = trajectory_ ? trajectory_->GetSampleCount() : 0;
    // Length 2 with 5 samples gives 2 / 5 x 4 = 1.6.
    loopLength_ = samples > 0 ? length_ / static_cast<float>(samples) * static_cast<float>(samples - 1) : 0.0f;
    // A missing trajectory fails the read even though the entries were kept.
    return trajectory_ != nullptr;
}

AnimNodeRecord* ExpandRawTrack(const RawTrack& track, float time, float parameter, float weight, bool mirror)
{
    const Array<RawTrack::Entry>& entries = track.GetEntries();
    // Entries are searched in array order; only the first entry holding the parameter and its
    // immediate successor are considered.
    for (std::int32_t i = 0; i < entries.Count(); ++i) {
        const RawTrack::Entry& entry = *entries.At(i);
        if (!TrackEntryContains(entry, parameter)) continue;
        if (i + 1 < entries.Count()) {
            const RawTrack::Entry& next = *entries.At(i + 1);
            if (entry.rangeEnd - next.rangeStart >= kLeastTrackOverlap && TrackEntryContains(next, parameter)) {
                // f runs from 0 at the next entry's start to 1 at this entry's end: with ranges 0
                // to 1 and 0.8 to 2, parameter 0.9 gives f = 0.5 and half the weight to each.
                const float f = (parameter - next.rangeStart) / (entry.rangeEnd - next.rangeStart);
                AnimNodeRecord* first = MakeTrackNode(entry, time, parameter, (1.0f - f) * weight, mirror);
                AnimNodeRecord* second = MakeTrackNode(next, time, parameter, f * weight, mirror);
                // If the first allocation fails, the second stands alone with only its share of
                // the weight.
                if (!first) return second;
                first->next = second;
                if (second) second->previous = first;
                return first;
            }
        }
        return MakeTrackNode(entry, time, parameter, weight, mirror);
    }
    return nullptr;
}

} // namespace Dravo
