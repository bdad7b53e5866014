// ReplayAnchorController: the animation controller of a character that the
// replay records. Besides the base's evaluation it keeps the character's
// channel list: up to 16 weighted animation nodes with the two root offsets
// of the blend they came from. A replay frame stores the list as a count
// byte and each node's 8-byte form, padded to at least 17 bytes; playback
// reads frame A's channels and then frame B's, each weighted for the blend
// between the two frames.
#pragma once

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimNodeRecord.h"

namespace Dravo {
class Database;
}

namespace REPLAY {
class StreamReader;
class StreamWriter;
} // namespace REPLAY

class ReplayAnchorController : public AnimAnchorController {
public:
    static constexpr int kChannelSlots = kNodeTableSize;
    // The shortest channel record: the count byte and two channels' room.
    static constexpr int kShortestChannelRecord = 17;
    // Frame B's channels are read only from this blend factor (2^-16) on.
    static constexpr float kLeastBlendRead = 1.0f / 65536.0f;

    // Channels read back name their animations by record id, resolved
    // through the database.
    explicit          ReplayAnchorController(Dravo::Database& database);

    // The output's nodes become the channels, the first 16 only, their
    // weights scaled by the weight; its two root offsets (position and
    // rotation) become the list's.
    void              TakeChannels(const AnimBlendOutput& output, float weight);
    // The count byte and each channel's 8-byte form in slot order, then
    // zero words while 16 bytes or fewer are written. Answers the record's
    // size.
    int               WriteChannels(REPLAY::StreamWriter& writer) const;
    // The record's channels join the active ones, weights scaled by the
    // weight; the root offsets become zero. Channels past the 16th are read
    // over and dropped. Answers the bytes read: the padding stays unread.
    int               ReadChannels(REPLAY::StreamReader& reader, float weight);
    // Frame A's channels at 1 - blend, then frame B's at blend (B's are only
    // passed over below kLeastBlendRead); both readers end after their
    // whole record.
    void              PlaybackChannels(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend);
    // Advances over one whole record.
    void              SkipChannels(REPLAY::StreamReader& reader) const;
    // The size of a record of count channels.
    static int        ChannelRecordSize(int count);

    int               GetActiveCount() const { return activeCount_; }
    const AnimNodeRecord& GetChannel(int slot) const { return channels_[slot]; }
    const float*      GetPositionOffset() const { return positionOffset_; }
    const float*      GetRotationOffset() const { return rotationOffset_; }

private:
    void              ClearChannels();
    void              ClearOffsets();

    Dravo::Database&  database_;
    AnimNodeRecord    channels_[kChannelSlots] = {};
    int               activeCount_ = 0;
    float             positionOffset_[3] = {};
    float             rotationOffset_[3] = {};
};
