// Animation channel records for the tests and benchmarks, laid out in
// library memory and added to a block: target and key tables, raw frames,
// compressed channels from the test encoder, time data, and whole raw and
// compressed animations exported under a name.
#pragma once

#include "AnimBlock.h"
#include "AnimRecordImage.h"

#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/DeltaChannels.h"
#include "cmn/gfx/core/TypeName.h"
#include "support/AnimChannelEncoder.h"

#include <cstring>
#include <vector>

namespace zkgltest {

inline ZkglAnim::IndexTable* AddTable(RecordArena& arena, AnimBlock& block, const std::vector<std::uint16_t>& values)
{
    auto* table = reinterpret_cast<ZkglAnim::IndexTable*>(arena.Allocate(2 + 2 * values.size()));
    table->count = static_cast<std::uint16_t>(values.size());
    if (!values.empty()) std::memcpy(&table->count + 1, values.data(), 2 * values.size());
    block.Add("ZkglAnim::IndexTable_0", table);
    return table;
}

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

// The parts of a compressed skeletal animation.
struct SkelDeltaParts {
    int frameCount = 0;
    const ZkglAnim::TimeData* timeData = nullptr;
    const ZkglAnim::DeltaQAnimData* rotations = nullptr;
    const ZkglAnim::DeltaF1AnimData* mirroredFloats = nullptr;
    const ZkglAnim::DeltaF1AnimData* floats = nullptr;
    const ZkglAnim::DeltaQConstData* constantRotations = nullptr;
    const ZkglAnim::DeltaF1ConstData* constantFloats = nullptr;
};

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
    animation->constantFloats = parts.constantFloats;
    block.Add("ZkglAnim::SkelDeltaAnimEvalInitData_0", animation).Export("ZkglAnim::Animation_0", name, animation);
    return animation;
}

// A raw animation: frames group after group, targets in group order.
struct RawParts {
    int frameCount = 0;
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
    if (!parts.keyTimes.empty()) raw->keyTimes = AddTable(arena, block, parts.keyTimes);
    auto* frames = reinterpret_cast<ZkglAnim::FloatTable*>(arena.Allocate(4 + 4 * parts.frames.size()));
    frames->count = static_cast<std::uint32_t>(parts.frames.size());
    std::memcpy(frames + 1, parts.frames.data(), 4 * parts.frames.size());
    block.Add("ZkglAnim::FloatTable_0", frames);
    raw->frames = frames;
    block.Add("ZkglAnim::RawAnimEvalInitData_0", raw).Export("ZkglAnim::Animation_0", name, raw);
    return raw;
}

} // namespace zkgltest
