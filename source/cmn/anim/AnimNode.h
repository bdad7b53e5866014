// Dravo::AnimNode, the base of the animation nodes (kind 1) that states
// play, and its four classes: "Animation" plays a range of one raw animation
// at a rate, "TrackRecord" a raw track, "EventTrackRecord" a plain range, and
// "Conductor" groups child nodes under a chooser that decides which of them
// play, with warpers that bend their time and root motion.
#pragma once

#include "cmn/anim/AnimBank.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"

namespace Dravo {

class Chooser;
class RawAnimation;
class RawTrack;
class Trajectory;

// Node class numbers (the sub-kinds of kind 1).
enum NodeSubkind : int {
    kNodeAnimation = 3,
    kNodeConductor = 4,
    kNodeRawTrack = 20,
    kNodeTrack = 21,
    kNodeEventTrack = 22,
};

class AnimNode : public Record {
public:
    // The virtual operations after the record's four, in their slot order.
    // 1 for "Animation" and "Conductor", 0 for the tracks.
    virtual bool IsClip() const = 0;                                          // 4
    virtual void Sample(float time, std::int32_t* index, float* value) const; // 5
    virtual float GetStartValue(float time) const;                            // 6
    virtual float GetEndValue(float time) const = 0;                          // 7
    virtual void SetValue(float a, float b, float value);                     // 8
    virtual const char* GetChannelName(float time) const = 0;                 // 9
    // The trajectory whose root motion the node carries, or null.
    virtual const Trajectory* GetTrajectory() const { return nullptr; }       // 10

    // The handle's record when it is one of the four node classes, else
    // null (a raw track is a kind-1 record but no AnimNode).
    static AnimNode* Of(const Handle* handle);

    bool IsMirrored() const { return mirror_; }
    CAnimBank& GetEvents() { return events_; }
    const CAnimBank& GetEvents() const { return events_; }
    float GetRangeStart() const { return rangeStart_; }
    float GetRangeEnd() const { return rangeEnd_; }
    // Seconds; 0 until computed after reading.
    float GetDuration() const { return duration_; }
    float GetRate() const { return rate_; }

protected:
    AnimNode(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Record(recordName, id, headerHandle, kKindNode, database)
    {
    }
    // The mirror flag, range start and end, rate and events; false when the
    // stream has no data or the body cannot be read whole.
    bool ReadNodeBody(DataStream& stream, Database& database);
    // (range end - range start) / rate x the length; 0 for a rate of 0.
    void ComputeDuration(float length);

private:
    bool mirror_ = false;
    CAnimBank events_;
    float rangeStart_ = 0.0f;
    float rangeEnd_ = 1.0f;
    float duration_ = 0.0f;
    float rate_ = 1.0f;
};

class Animation final : public AnimNode {
public:
    Animation(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : AnimNode(recordName, id, headerHandle, database)
    {
    }
    const char* GetClassName() const override { return "Animation"; }
    int GetSubkind() const override { return kNodeAnimation; }
    // The node body, then the raw animation; the duration needs the raw
    // animation to be read first.
    bool Read(DataStream& stream, Database& database) override;

    bool IsClip() const override { return true; }
    // The range end times the raw animation's frame count.
    float GetEndValue(float time) const override;
    const char* GetChannelName(float) const override { return "Frame"; }
    const Trajectory* GetTrajectory() const override;

    // Null unless the handle resolves to a raw animation.
    const RawAnimation* GetRawAnimation() const;
    Handle* GetRawAnimationHandle() const { return rawAnimation_; }
    // The frame at a fraction of the range: (start + (end - start) x
    // fraction) x (frame count - 1); 0 without a raw animation.
    float GetBlendedValue(float fraction) const;

private:
    Handle* rawAnimation_ = nullptr;
};

class Track final : public AnimNode {
public:
    Track(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : AnimNode(recordName, id, headerHandle, database)
    {
    }
    const char* GetClassName() const override { return "Track"; }
    int GetSubkind() const override { return kNodeTrack; }
    // The node body, then the raw track, which must be read first for the
    // duration.
    bool Read(DataStream& stream, Database& database) override;

    bool IsClip() const override { return false; }
    void Sample(float time, std::int32_t* index, float* value) const override;
    float GetEndValue(float) const override { return 1.0f; }
    const char* GetChannelName(float) const override { return "Anims"; }
    const Trajectory* GetTrajectory() const override;

    // Null unless the handle resolves to a raw track.
    const RawTrack* GetRawTrack() const;

private:
    Handle* rawTrack_ = nullptr;
};

class EventTrack final : public AnimNode {
public:
    EventTrack(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : AnimNode(recordName, id, headerHandle, database)
    {
    }
    const char* GetClassName() const override { return "EventTrack"; }
    int GetSubkind() const override { return kNodeEventTrack; }
    bool Read(DataStream& stream, Database& database) override { return ReadNodeBody(stream, database); }

    bool IsClip() const override { return false; }
    void Sample(float time, std::int32_t* index, float* value) const override;
    float GetEndValue(float) const override { return 1.0f; }
    const char* GetChannelName(float) const override { return "Event"; }
};

class Conductor final : public AnimNode {
public:
    Conductor(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : AnimNode(recordName, id, headerHandle, database)
    {
    }
    const char* GetClassName() const override { return "Conductor"; }
    int GetSubkind() const override { return kNodeConductor; }
    // The chooser, the warpers, the children and the value; the node body's
    // fields are not in the file.
    bool Read(DataStream& stream, Database& database) override;

    bool IsClip() const override { return true; }
    void Sample(float time, std::int32_t* index, float* value) const override;
    float GetEndValue(float) const override { return value_; }
    void SetValue(float a, float b, float value) override;
    const char* GetChannelName(float) const override { return nullptr; }

    // Null unless the handle resolves to a chooser.
    Chooser* GetChooser() const;
    const HandleList& GetWarpers() const { return warpers_; }
    const HandleList& GetChildren() const { return children_; }
    float GetValue() const { return value_; }

private:
    Handle* chooser_ = nullptr;
    HandleList warpers_;
    HandleList children_;
    float value_ = 0.0f;
};

} // namespace Dravo
