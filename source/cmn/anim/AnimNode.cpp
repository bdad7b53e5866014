// Reading the animation nodes, their durations and their answers.
#include "cmn/anim/AnimNode.h"

#include "cmn/anim/Chooser.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/RawTrack.h"
#include "cmn/anim/Stream.h"

namespace Dravo {

// Resolves the handle to a kind-1 record and accepts only the four node subkinds; a raw track
// (subkind 20) gives null.
AnimNode* AnimNode::Of(const Handle* handle)
{
    Record* record = handle ? handle->GetOfKind(kKindNode) : nullptr;
    if (!record) return nullptr;
    switch (record->GetSubkind()) {
    case kNodeAnimation:
    case kNodeConductor:
    case kNodeTrack:
    case kNodeEventTrack: return static_cast<AnimNode*>(record);
    default: return nullptr;
    }
}

// The base leaves both outputs unwritten.
void AnimNode::Sample(float, std::int32_t*, float*) const {}

float AnimNode::GetStartValue(float) const { return 0.0f; }

void AnimNode::SetValue(float, float, float) {}

bool AnimNode::ReadNodeBody(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // Each read returns its byte count, 1 for the flag and 4 per float; the chain stops at the
    // first short read, leaving later fields at their defaults.
    return stream.ReadBool(&mirror_) == 1 && stream.ReadFloat(&rangeStart_) == 4 &&
           stream.ReadFloat(&rangeEnd_) == 4 && stream.ReadFloat(&rate_) == 4 && events_.Read(stream, database);
}

void AnimNode::ComputeDuration(float length)
{
    // A range of 0 to 1 at rate 2 over a 3-second length gives 1.5 seconds.
    duration_ = rate_ != 0.0f ? (rangeEnd_ - rangeStart_) / rate_ * length : 0.0f;
}

bool Animation::Read(DataStream& stream, Database& database)
{
    if (!ReadNodeBody(stream, database)) return false;
    rawAnimation_ = ReadHandle(stream, database);
    if (const RawAnimation* raw = GetRawAnimation()) {
        const float fps = raw->GetFramesPerSecond();
        // The length in seconds is (frames - 1) / fps: 31 frames at 30 fps give 1 second. Without
        // a raw animation the duration stays 0.
        ComputeDuration(fps != 0.0f ? (raw->GetFrameCount() - 1.0f) / fps : 0.0f);
    }
    return stream.IsGood();
}

const RawAnimation* Animation::GetRawAnimation() const
{
    return rawAnimation_ ? static_cast<const RawAnimation*>(rawAnimation_->GetOfKind(kKindRawAnimation)) : nullptr;
}

float Animation::GetBlendedValue(float fraction) const
{
    const RawAnimation* raw = GetRawAnimation();
    if (!raw) return 0.0f;
    // A range of 0.25 to 0.75, fraction 0.5 and 101 frames give 0.5 x 100 = frame 50.
    return (GetRangeStart() + (GetRangeEnd() - GetRangeStart()) * fraction) * (raw->GetFrameCount() - 1.0f);
}

float Animation::GetEndValue(float) const
{
    const RawAnimation* raw = GetRawAnimation();
    // A range end of 1 with 101 frames gives 101.
    return raw ? GetRangeEnd() * raw->GetFrameCount() : 0.0f;
}

const Trajectory* Animation::GetTrajectory() const
{
    const RawAnimation* raw = GetRawAnimation();
    return raw ? raw->GetTrajectory() : nullptr;
}

bool Track::Read(DataStream& stream, Database& database)
{
    if (!ReadNodeBody(stream, database)) return false;
    rawTrack_ = ReadHandle(stream, database);
    // The raw track's loop length is the length; an unresolved raw track leaves the duration at 0.
    if (const RawTrack* raw = GetRawTrack()) ComputeDuration(raw->GetLoopLength());
    return stream.IsGood();
}

const RawTrack* Track::GetRawTrack() const
{
    return rawTrack_ ? static_cast<const RawTrack*>(rawTrack_->GetNode(kNodeRawTrack)) : nullptr;
}

// Index 0 and value 1, since GetEndValue here always returns 1.
void Track::Sample(float time, std::int32_t* index, float* value) const
{
    *index = 0;
    *value = GetEndValue(time);
}

const Trajectory* Track::GetTrajectory() const
{
    const RawTrack* raw = GetRawTrack();
    return raw ? raw->GetTrajectory() : nullptr;
}

void EventTrack::Sample(float time, std::int32_t* index, float* value) const
{
    *index = 0;
    *value = GetEndValue(time);
}

bool Conductor::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // A conductor reads no node body, so its mirror flag, range and rate stay at their defaults
    // and its duration at 0.
    chooser_ = ReadHandle(stream, database);
    return ReadHandleList(warpers_, stream, database) && ReadHandleList(children_, stream, database) &&
           stream.ReadFloat(&value_) == 4;
}

void Conductor::Sample(float, std::int32_t* index, float* value) const
{
    *index = 0;
    *value = value_;
}

// Only the third argument is kept; Sample and GetEndValue report it.
void Conductor::SetValue(float, float, float value) { value_ = value; }

Chooser* Conductor::GetChooser() const
{
    return chooser_ ? static_cast<Chooser*>(chooser_->GetOfKind(kKindChooser)) : nullptr;
}

} // namespace Dravo
