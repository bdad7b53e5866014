// Animation channel records for the tests, benchmarks and fuzz seeds, laid
// out in library memory and added to a block: target and key tables, raw
// frames, compressed channels from the test encoder, time data, whole raw
// and compressed animations, root tracks and bit-packed event tracks
// exported under a name.
#pragma once

#include "AnimBlock.h"
#include "AnimRecordImage.h"

#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/DeltaChannels.h"
#include "cmn/gfx/core/TypeName.h"
#include "support/AnimChannelEncoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zkgltest {

// The table is a 16-bit count followed by the values, 2 + 2n bytes in all. An empty list still
// gives a table with count 0. It is added to the block as an IndexTable instance.
inline ZkglAnim::IndexTable* AddTable(RecordArena& arena, AnimBlock& block, const std::vector<std::uint16_t>& values)
{
    auto* table = reinterpret_cast<ZkglAnim::IndexTable*>(arena.Allocate(2 + 2 * values.size()));
    table->count = static_cast<std::uint16_t>(values.size());
    // &table->count + 1 is the first word after the count, where the values must follow directly.
    if (!values.empty()) std::memcpy(&table->count + 1, values.data(), 2 * values.size());
    block.Add("ZkglAnim::IndexTable_0", table);
    return table;
}

// The loop flag and the key count fill the first 4 bytes, and the 16-bit key times follow. The
// record is added to the block as a TimeData instance.
inline ZkglAnim::TimeData* AddTimes(RecordArena& arena, AnimBlock& block, bool loop, const std::vector<std::uint16_t>& times)
{
    auto* data = reinterpret_cast<ZkglAnim::TimeData*>(arena.Allocate(4 + 2 * times.size()));
    data->loop = loop;
    data->keyCount = static_cast<std::uint16_t>(times.size());
    if (!times.empty()) std::memcpy(&data->keyCount + 1, times.data(), 2 * times.size());
    block.Add("ZkglAnim::TimeData_0", data);
    return data;
}

// An encoded channel record with its target table.
template <typename Data>
Data* AddChannels(RecordArena& arena, AnimBlock& block, const animchannels::Bytes& record,
                  const std::vector<std::uint16_t>& targets, const char* type)
{
    // The encoder's bytes are copied into library memory. The targets field in the copy is then
    // replaced by a table added to the block ahead of the record itself.
    std::uint8_t* at = arena.Allocate(record.size());
    std::memcpy(at, record.data(), record.size());
    auto* data = reinterpret_cast<Data*>(at);
    data->targets = AddTable(arena, block, targets);
    block.Add(type, data);
    return data;
}

inline ZkglAnim::DeltaQAnimData* AddRotations(RecordArena& arena, AnimBlock& block, const animchannels::Encoding& encoding,
                                              const std::vector<std::uint16_t>& targets)
{
    return AddChannels<ZkglAnim::DeltaQAnimData>(arena, block, encoding.record, targets, "ZkglAnim::DeltaQAnimData_0");
}

inline ZkglAnim::DeltaF1AnimData* AddFloats(RecordArena& arena, AnimBlock& block, const animchannels::Encoding& encoding,
                                            const std::vector<std::uint16_t>& targets)
{
    return AddChannels<ZkglAnim::DeltaF1AnimData>(arena, block, encoding.record, targets, "ZkglAnim::DeltaF1AnimData_0");
}

// Constant rotations ("ZkglAnim::DeltaQConstData_0") and constant floats
// ("ZkglAnim::DeltaF1ConstData_0") with their target tables.
inline ZkglAnim::DeltaQConstData* AddConstantRotations(RecordArena& arena, AnimBlock& block,
                                                       const std::vector<animchannels::Rotation>& rotations,
                                                       const std::vector<std::uint16_t>& targets)
{
    // The size is 8 + 6n bytes, and rotation c lands at offset 6 + 6c. With two rotations, 20
    // bytes are allocated, the rotations sit at 6–11 and 12–17, and 2 bytes are left over.
    std::uint8_t* at = arena.Allocate(8 + 6 * rotations.size());
    auto* data = reinterpret_cast<ZkglAnim::DeltaQConstData*>(at);
    data->targets = AddTable(arena, block, targets);
    data->count = static_cast<std::uint16_t>(rotations.size());
    for (std::size_t c = 0; c < rotations.size(); ++c) {
        const std::array<std::uint8_t, 6> bytes = animchannels::EncodeRotation12(rotations[c]);
        std::memcpy(at + 6 + 6 * c, bytes.data(), bytes.size());
    }
    block.Add("ZkglAnim::DeltaQConstData_0", data);
    return data;
}

inline ZkglAnim::DeltaF1ConstData* AddConstantFloats(RecordArena& arena, AnimBlock& block, const std::vector<float>& values,
                                                     const std::vector<std::uint16_t>& targets)
{
    // The values sit directly after the record's header, at data + 1.
    auto* data = reinterpret_cast<ZkglAnim::DeltaF1ConstData*>(arena.Allocate(sizeof(ZkglAnim::DeltaF1ConstData) + 4 * values.size()));
    data->targets = AddTable(arena, block, targets);
    data->count = static_cast<std::uint16_t>(values.size());
    if (!values.empty()) std::memcpy(static_cast<void*>(data + 1), values.data(), 4 * values.size());
    block.Add("ZkglAnim::DeltaF1ConstData_0", data);
    return data;
}

// The parts of a compressed skeletal animation.
struct SkelDeltaParts {
    // Stored as a 16-bit count in the animation. Every pointer left null stays null in the record.
    int frameCount = 0;
    const ZkglAnim::TimeData* timeData = nullptr;
    const ZkglAnim::DeltaQAnimData* rotations = nullptr;
    const ZkglAnim::DeltaF1AnimData* mirroredFloats = nullptr;
    const ZkglAnim::DeltaF1AnimData* floats = nullptr;
    const ZkglAnim::DeltaQConstData* constantRotations = nullptr;
    const ZkglAnim::DeltaF1ConstData* constantMirroredFloats = nullptr;
    const ZkglAnim::DeltaF1ConstData* constantFloats = nullptr;
};

// By default the record names the registered SkelDeltaAnimEval_0 type. It is added as init data
// and exported as an Animation_0 under name, which is how Find reaches it after Link.
inline ZkglAnim::SkelDeltaAnimation* AddSkelDelta(RecordArena& arena, AnimBlock& block, const char* name,
                                                  const SkelDeltaParts& parts,
                                                  const ZkglCore::String& type = *ZkglCore::RegisteredName<"ZkglAnim::SkelDeltaAnimEval_0">())
{
    auto* animation = arena.Make(ZkglAnim::SkelDeltaAnimation{});
    animation->typeName = type;
    animation->frameCount = static_cast<std::uint16_t>(parts.frameCount);
    animation->timeData = parts.timeData;
    animation->rotations = parts.rotations;
    animation->mirroredFloats = parts.mirroredFloats;
    animation->floats = parts.floats;
    animation->constantRotations = parts.constantRotations;
    animation->constantMirroredFloats = parts.constantMirroredFloats;
    animation->constantFloats = parts.constantFloats;
    // Add returns the block, so the instance and the export are chained on the same builder.
    block.Add("ZkglAnim::SkelDeltaAnimEvalInitData_0", animation).Export("ZkglAnim::Animation_0", name, animation);
    return animation;
}

// Morph weights ("ZkglAnim::MorphDeltaAnimData_0"): a channel of the float
// record per weight.
inline ZkglAnim::MorphAnimation* AddMorph(RecordArena& arena, AnimBlock& block, const char* name, int frameCount,
                                          const animchannels::Encoding& weights, const std::vector<std::uint16_t>& targets)
{
    // The weights record and its target table are added to the block before the morph record that
    // points at them.
    auto* morph = arena.Make(ZkglAnim::MorphAnimation{});
    morph->typeName = *ZkglCore::RegisteredName<"ZkglAnim::MorphDeltaAnimEval_0">();
    morph->frameCount = static_cast<std::uint16_t>(frameCount);
    morph->weights = AddFloats(arena, block, weights, targets);
    block.Add("ZkglAnim::MorphDeltaAnimData_0", morph).Export("ZkglAnim::Animation_0", name, morph);
    return morph;
}

// A raw animation: frames group after group, targets in group order.
struct RawParts {
    int frameCount = 0;
    // One count per group. The targets and frames are laid out in this group order.
    std::uint16_t counts[ZkglAnim::RawAnimation::kGroups] = {};
    bool loop = false;
    std::vector<std::uint16_t> targets;
    std::vector<float> frames;
    std::vector<std::uint16_t> keyTimes;   // none when empty
};

inline ZkglAnim::RawAnimation* AddRaw(RecordArena& arena, AnimBlock& block, const char* name, const RawParts& parts)
{
    auto* raw = arena.Make(ZkglAnim::RawAnimation{});
    raw->typeName = *ZkglCore::RegisteredName<"ZkglAnim::RawAnimEval_0">();
    raw->frameCount = static_cast<std::uint16_t>(parts.frameCount);
    std::memcpy(raw->counts, parts.counts, sizeof raw->counts);
    raw->loop = parts.loop;
    raw->targets = AddTable(arena, block, parts.targets);
    // The key time table is only added when times are given. Otherwise keyTimes keeps the
    // value-initialised state from RawAnimation{}.
    if (!parts.keyTimes.empty()) raw->keyTimes = AddTable(arena, block, parts.keyTimes);
    // The FloatTable is a 32-bit count followed by the floats, and it is added to the block before
    // the raw record that names it.
    auto* frames = reinterpret_cast<ZkglAnim::FloatTable*>(arena.Allocate(4 + 4 * parts.frames.size()));
    frames->count = static_cast<std::uint32_t>(parts.frames.size());
    std::memcpy(frames + 1, parts.frames.data(), 4 * parts.frames.size());
    block.Add("ZkglAnim::FloatTable_0", frames);
    raw->frames = frames;
    block.Add("ZkglAnim::RawAnimEvalInitData_0", raw).Export("ZkglAnim::Animation_0", name, raw);
    return raw;
}

// A root track ("ZkglAnim::RootAnim_0"): samples at a rate, scaled, the
// values as given.
inline ZkglAnim::RootAnimation* AddRoot(RecordArena& arena, AnimBlock& block, const char* name, float rate, float scale,
                                        int samples, const std::vector<std::int16_t>& values)
{
    // The 16-bit values sit directly after the header, at track + 1.
    auto* track = reinterpret_cast<ZkglAnim::RootAnimation*>(arena.Allocate(sizeof(ZkglAnim::RootAnimation) + 2 * values.size()));
    track->typeName = *ZkglCore::RegisteredName<"ZkglAnim::RootAnim_0">();
    track->rate = rate;
    track->scale = scale;
    track->sampleCount = static_cast<std::uint16_t>(samples);
    track->valueCount = static_cast<std::uint16_t>(values.size());
    if (!values.empty()) std::memcpy(static_cast<void*>(track + 1), values.data(), 2 * values.size());
    block.Add("ZkglAnim::RootAnim_0", track).Export("ZkglAnim::Animation_0", name, track);
    return track;
}

// Writes bits most significant first.
class BitWriter {
public:
    // Writes the low width bits of value, most significant first, and starts a fresh zero byte on
    // every eighth bit. For example, Put(5, 3) then Put(1, 2) writes 101 and 01, giving the single
    // byte 0xA8 and Bits() = 5.
    void Put(std::uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            // The bit is placed at position bits_ % 8 counted from the top of the current byte.
            if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    int Bits() const { return bits_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    int bits_ = 0;
};

// The parts of an event track: its types, the bit offset of each key's
// events (and the stream's end), the bit stream.
struct EventParts {
    // Stored as a 16-bit count, like the other counts in the track.
    int frameCount = 0;
    // Stored in the track as given. Nothing in the writer checks it against the stream.
    int indexBits = 0;
    std::vector<ZkglAnim::EventType> types;
    std::vector<std::uint16_t> offsets;
    std::vector<std::uint8_t> stream;
};

// The layout is the header, then the type array, the offsets and the stream. The counts are set
// first because Offsets() and Stream() locate their parts from them.
inline ZkglAnim::EventTrack* AddEventTrack(RecordArena& arena, AnimBlock& block, const char* name, const EventParts& parts)
{
    const std::size_t typeBytes = sizeof(ZkglAnim::EventType) * parts.types.size();
    auto* track = reinterpret_cast<ZkglAnim::EventTrack*>(
        arena.Allocate(sizeof(ZkglAnim::EventTrack) + typeBytes + 2 * parts.offsets.size() + parts.stream.size()));
    track->typeName = *ZkglCore::RegisteredName<"ZkglAnim::EventBitPackAnimEval_0">();
    track->frameCount = static_cast<std::uint16_t>(parts.frameCount);
    track->typeCount = static_cast<std::uint16_t>(parts.types.size());
    track->indexBits = static_cast<std::uint16_t>(parts.indexBits);
    track->offsetCount = static_cast<std::uint16_t>(parts.offsets.size());
    track->streamBytes = static_cast<std::uint16_t>(parts.stream.size());
    if (typeBytes) std::memcpy(static_cast<void*>(track + 1), parts.types.data(), typeBytes);
    // The const_cast is needed because the accessors return const pointers, and the data is
    // written through them once while the record is built.
    if (!parts.offsets.empty()) std::memcpy(const_cast<std::uint16_t*>(track->Offsets()), parts.offsets.data(), 2 * parts.offsets.size());
    if (!parts.stream.empty()) std::memcpy(const_cast<std::uint8_t*>(track->Stream()), parts.stream.data(), parts.stream.size());
    block.Add("ZkglAnim::EventBitPackAnimData_0", track).Export("ZkglAnim::Animation_0", name, track);
    return track;
}

} // namespace zkgltest
