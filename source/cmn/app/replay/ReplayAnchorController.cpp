// The channel list of the replayed character's controller and its record.
#include "cmn/app/replay/ReplayAnchorController.h"

#include "cmn/app/framework/ReplayStream.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

// The database is kept by reference, so it must outlive the controller; ReadChannels hands it to
// UnpackNodeRecord for every channel it reads.
ReplayAnchorController::ReplayAnchorController(Dravo::Database& database) : database_(database) {}

int ReplayAnchorController::ChannelRecordSize(int count)
{
    // One count byte plus kPackedNodeSize bytes per channel, never under kShortestChannelRecord,
    // e.g. 0 channels give 17 and 3 channels give 25; this matches what WriteChannels emits.
    return std::max(1 + kPackedNodeSize * count, kShortestChannelRecord);
}

void ReplayAnchorController::ClearChannels()
{
    activeCount_ = 0;
    // Playback rebuilds the list from scratch, so the offsets are cleared along with the count.
    ClearOffsets();
}

void ReplayAnchorController::ClearOffsets()
{
    std::fill(std::begin(positionOffset_), std::end(positionOffset_), 0.0f);
    std::fill(std::begin(rotationOffset_), std::end(rotationOffset_), 0.0f);
}

void ReplayAnchorController::TakeChannels(const AnimBlendOutput& output, float weight)
{
    activeCount_ = 0;
    // Null node pointers are skipped and take no slot; once all kChannelSlots slots are filled,
    // the remaining nodes are dropped.
    for (std::int32_t i = 0; i < output.nodes.count && activeCount_ < kChannelSlots; ++i) {
        const AnimNodeRecord* node = output.nodes.nodes[i];
        if (!node) continue;
        AnimNodeRecord& channel = channels_[activeCount_++];
        // The channel is a copy, out of the pool's tree.
        channel = AnimNodeRecord{};
        channel.chooser = node->chooser;
        channel.animation = node->animation;
        channel.mirror = node->mirror;
        // Both weights are stored already scaled, so readers need no separate factor.
        channel.weight = node->weight * weight;
        channel.combinedWeight = node->combinedWeight * weight;
        channel.timeFraction = node->timeFraction;
        channel.parameterFraction = node->parameterFraction;
    }
    // The first three root values are taken as position and the next three as rotation.
    std::copy(output.rootValues, output.rootValues + 3, positionOffset_);
    std::copy(output.rootValues + 3, output.rootValues + 6, rotationOffset_);
}

int ReplayAnchorController::WriteChannels(REPLAY::StreamWriter& writer) const
{
    // activeCount_ never exceeds kChannelSlots, so the narrowing to one byte keeps the count.
    const std::uint8_t count = static_cast<std::uint8_t>(activeCount_);
    writer.Write(&count, 1);
    for (int slot = 0; slot < activeCount_; ++slot) {
        std::uint8_t packed[kPackedNodeSize];
        PackNodeRecord(channels_[slot], packed);
        writer.Write(packed, kPackedNodeSize);
    }
    // Counted here, not from the writer, which refuses what does not fit.
    int written = 1 + kPackedNodeSize * activeCount_;
    const std::uint32_t zero = 0;
    // 1 + 8n is 1 mod 4, like 17, so 4-byte padding lands exactly on it: 0 channels write four
    // zero words (1, 5, 9, 13, 17), while 2 channels need none.
    for (; written < kShortestChannelRecord; written += 4) writer.Write(&zero, 4);
    return written;
}

int ReplayAnchorController::ReadChannels(REPLAY::StreamReader& reader, float weight)
{
    const int start = reader.Consumed();
    std::uint8_t count = 0;
    // The count is read in full even when some channels will be dropped.
    reader.Read(&count, 1);
    for (int i = 0; i < count; ++i) {
        std::uint8_t packed[kPackedNodeSize];
        reader.Read(packed, kPackedNodeSize);
        // A full list still reads the packed bytes, so the reader stays at the record's end.
        if (activeCount_ >= kChannelSlots) continue;
        AnimNodeRecord& channel = channels_[activeCount_++];
        channel = AnimNodeRecord{};
        UnpackNodeRecord(packed, channel, database_);
        channel.weight *= weight;
        channel.combinedWeight *= weight;
    }
    // Records carry no root offsets, so they are zeroed after reading.
    ClearOffsets();
    return reader.Consumed() - start;
}

void ReplayAnchorController::PlaybackChannels(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend)
{
    ClearChannels();
    // ReadChannels appends, so the list holds A's channels and then B's; the padding is skipped,
    // e.g. 1 channel reads 9 and skips 8, and 3 channels read 25 and skip nothing.
    frameA.Skip(std::max(kShortestChannelRecord - ReadChannels(frameA, 1.0f - blend), 0));
    if (blend >= kLeastBlendRead)
        frameB.Skip(std::max(kShortestChannelRecord - ReadChannels(frameB, blend), 0));
    else
        SkipChannels(frameB);
}

void ReplayAnchorController::SkipChannels(REPLAY::StreamReader& reader) const
{
    std::uint8_t count = 0;
    reader.Read(&count, 1);
    // The count byte is already consumed, hence the minus one.
    reader.Skip(ChannelRecordSize(count) - 1);
}
