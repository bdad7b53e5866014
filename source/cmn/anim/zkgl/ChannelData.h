// The animation data that the sampling evaluators read, as graphics data
// blocks hold it: raw animations of plain float frames, key times, the
// compressed skeletal animations with their block-coded rotation and float
// channels and constant channels, root-motion tracks, morph-weight and user
// channels and bit-packed event tracks. Every animation starts with its type
// name, the name of the plug-in that samples it. Times are in frames; channel
// targets are float offsets into the pose data (or value indices of a user
// object). Records are used in place; their sizes are checked against the
// block holding them before sampling (ChannelCheck.h).
#pragma once

#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace ZkglAnim {

struct DeltaF1AnimData;
struct DeltaQAnimData;
struct ObjectInfo;

// A count, then that many 16-bit values ("ZkglAnim::IndexTable_0"): channel
// targets, key times.
struct IndexTable {
    std::uint16_t count;
    const std::uint16_t* Values() const { return &count + 1; }
    static std::uint64_t ByteSize(std::uint16_t count) { return 2 + 2ull * count; }
};

// A count, then that many floats ("ZkglAnim::FloatTable_0").
struct FloatTable {
    std::uint32_t count;
    const float* Values() const { return reinterpret_cast<const float*>(this + 1); }
};

// Where a time falls between two keys.
struct KeyPosition {
    int key0;
    int key1;
    float fraction;
};

// Key times of compressed data ("ZkglAnim::TimeData_0"): the loop flag and K
// key times; key 0 is at time 0 and key i at the (i - 1)-th time, so there
// are K + 1 keys. K = 0 means one key per frame (frame count + 1 keys).
struct TimeData {
    // The two keys around a time and the fraction between them; the period
    // is the frame count + 1. cachedIndex (a key-time index) starts the
    // search and is updated.
    KeyPosition FindKeys(float time, int frameCount, int& cachedIndex) const;
    // How many keys a channel must hold for data of that frame count.
    int KeyCount(int frameCount) const { return keyCount ? keyCount + 1 : frameCount + 1; }
    static std::uint64_t ByteSize(std::uint16_t keys) { return 4 + 2ull * keys; }

    std::uint8_t loop;
    std::uint8_t reserved;
    std::uint16_t keyCount;
    const std::uint16_t* Times() const { return &keyCount + 1; }
};

// Raw animation ("ZkglAnim::RawAnimEvalInitData_0", type name
// "ZkglAnim::RawAnimEval_0"): frames stored group by group, all frames'
// rotations (4 floats each), then group A vectors (3, mirrored), group B
// vectors (3), group A floats (mirrored), group B floats. The target table
// lists the channels in that order. The key-time table, when present, holds
// the times of frames 1 to F - 1.
struct RawAnimation {
    enum Group { kRotations, kVectorsA, kVectorsB, kFloatsA, kFloatsB, kGroups };

    int Count(int group) const { return counts[group]; }
    int ChannelCount() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
    // Floats of one frame of all channels.
    int FrameFloats() const { return 4 * counts[0] + 3 * (counts[1] + counts[2]) + counts[3] + counts[4]; }

    ZkglCore::String typeName;
    Ptr32<const IndexTable> keyTimes;
    Ptr32<const IndexTable> targets;
    std::uint16_t frameCount;
    std::uint16_t counts[kGroups];
    std::uint8_t loop;
    std::uint8_t reserved[3];
    Ptr32<const FloatTable> frames;
};

static_assert(sizeof(RawAnimation) == 32);

// Compressed skeletal animation ("ZkglAnim::SkelDeltaAnimEvalInitData_0",
// type name "ZkglAnim::SkelDeltaAnimEval_0"; user channels use the same
// record with "ZkglAnim::UserDeltaAnimEval_0"). Any group may be absent.
struct DeltaQConstData;
struct DeltaF1ConstData;

struct SkelDeltaAnimation {
    ZkglCore::String typeName;
    Ptr32<const ObjectInfo> evaluatorTemplate;
    std::uint16_t frameCount;
    std::uint16_t reserved;
    Ptr32<const TimeData> timeData;
    Ptr32<const DeltaQAnimData> rotations;
    Ptr32<const DeltaF1AnimData> mirroredFloats;
    Ptr32<const DeltaF1AnimData> floats;
    Ptr32<const DeltaQConstData> constantRotations;
    Ptr32<const DeltaF1ConstData> constantMirroredFloats;
    Ptr32<const DeltaF1ConstData> constantFloats;
};

static_assert(sizeof(SkelDeltaAnimation) == 40);

// Morph weights ("ZkglAnim::MorphDeltaAnimEval_0"): one compressed float
// channel per weight.
struct MorphAnimation {
    ZkglCore::String typeName;
    std::uint16_t frameCount;
    std::uint16_t reserved;
    Ptr32<const TimeData> timeData;
    Ptr32<const DeltaF1AnimData> weights;
};

// Constant attributes of a user object ("ZkglAnim::UserAttributeData_0", type
// name "ZkglAnim::UserAttributeEval_0"): three groups of 32-bit values stored
// at the targets' value indices, and one word for the value array's fourth
// entry. The value count says how many values the record holds.
struct UserAttributeAnimation {
    int ValueCount() const { return groupCounts[0] + groupCounts[1] + groupCounts[2]; }
    const std::uint32_t* Values() const { return reinterpret_cast<const std::uint32_t*>(this + 1); }

    ZkglCore::String typeName;
    Ptr32<const IndexTable> targets;
    std::uint16_t groupCounts[3];
    std::uint16_t valueCount;
    std::uint32_t word;
};

// Root-motion track ("ZkglAnim::RootAnim_0"): samples per frame, a position
// scale, the sample count, then the samples: a 16-bit angle (65536 a turn)
// each for facing tracks, two signed 16-bit values (x, z) each for position
// tracks.
struct RootAnimation {
    const std::int16_t* Values() const { return reinterpret_cast<const std::int16_t*>(this + 1); }

    ZkglCore::String typeName;
    float rate;
    float scale;
    std::uint16_t sampleCount;
    std::uint16_t valueCount;   // 16-bit values that follow
};

static_assert(sizeof(RootAnimation) == 16);

// One event type of an event track: its type value, its event id (bits 0-12)
// and parameter count (bits 13-15), the 5-bit widths of its parameters (the
// first in bits 0-4).
struct EventType {
    std::uint16_t typeValue;
    std::uint16_t idAndCount;
    std::uint32_t widths;

    int Id() const { return idAndCount & 0x1FFF; }
    int ParameterCount() const { return idAndCount >> 13; }
    int Width(int parameter) const { return (widths >> (5 * parameter)) & 31; }
};

static_assert(sizeof(EventType) == 8);

// Bit-packed event track ("ZkglAnim::EventBitPackAnimData_0"): the event
// types, one bit offset per key (keys + 1 offsets, the last the stream's
// end), then the bit stream, read most significant bit first.
struct EventTrack {
    int KeyCount() const { return offsetCount ? offsetCount - 1 : 0; }
    const EventType* Types() const { return reinterpret_cast<const EventType*>(this + 1); }
    const std::uint16_t* Offsets() const { return reinterpret_cast<const std::uint16_t*>(Types() + typeCount); }
    const std::uint8_t* Stream() const { return reinterpret_cast<const std::uint8_t*>(Offsets() + offsetCount); }
    std::uint64_t ByteSize() const { return sizeof(EventTrack) + 8ull * typeCount + 2ull * offsetCount + streamBytes; }

    ZkglCore::String typeName;
    Ptr32<const TimeData> timeData;
    std::uint16_t frameCount;
    std::uint16_t typeCount;
    std::uint16_t indexBits;
    std::uint16_t offsetCount;
    std::uint16_t streamBytes;
    std::uint16_t reserved;
};

static_assert(sizeof(EventTrack) == 20);

// An event an event track delivers.
struct AnimEvent {
    static constexpr int kMostParameters = 6;

    int id;
    int typeValue;
    int key;
    int parameterCount;
    std::uint32_t parameters[kMostParameters];
};

// The receiver of events ("ZkglAnim::EventHandler_0").
class EventHandler {
public:
    virtual void HandleEvent(const AnimEvent& event) = 0;

protected:
    ~EventHandler() = default;
};

// A user object ("ZkglAnim::UserObject_0"): the value array that user
// channels and attributes write.
struct UserObject {
    std::uint32_t valueCount;
    Ptr32<std::uint32_t> values;
};

} // namespace ZkglAnim
