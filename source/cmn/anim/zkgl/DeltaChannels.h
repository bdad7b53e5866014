// The block-coded channels of compressed animations. A channel's keys come
// in blocks of 2^s: each block has a 16-bit start value per channel and
// 2^s - 1 delta rows, each adding a quantised step to the key before.
// ZkglAnim::DeltaF1AnimData ("ZkglAnim::DeltaF1AnimData_0") codes floats with
// 8-bit deltas; ZkglAnim::DeltaQAnimData ("ZkglAnim::DeltaQAnimData_0")
// rotations as four 12-bit start components with 4-bit or 6-bit deltas. The
// constant channels hold one value each. Also the two-key cache through which
// evaluators decode incrementally: a step to the next key adds one row.
#pragma once

#include "cmn/anim/zkgl/ChannelData.h"

#include <cstdint>

namespace ZkglAnim {

class BlockCheck;

// The header both channel kinds start with: the target table, the channel
// count n, the number of block start values m (n per block), the payload
// size in 32-bit words and the block shift s.
struct DeltaChannels {
    int ChannelCount() const { return count; }
    int BlockCount() const { return count ? startCount / count : 0; }
    int KeyCount() const { return BlockCount() << shift; }

    Ptr32<const IndexTable> targets;
    std::uint16_t count;
    std::uint16_t startCount;
    std::uint16_t payloadWords;
    std::uint16_t shift;
};

static_assert(sizeof(DeltaChannels) == 12);

// Floats: the header, then per channel the offset and step (two floats),
// per channel u0 and u1 (16-bit), the block start rows (n 16-bit values
// each), the delta rows (n bytes each).
struct DeltaF1AnimData : DeltaChannels {
    static constexpr int kWidth = 1;
    static constexpr int kHeaderSize = 12;

    // Whether the counts describe a record that lies inside its declared
    // size and, through the check, inside its block with its target table;
    // nothing is read at the record before it is known to lie there.
    static bool Fits(const DeltaF1AnimData* data, const BlockCheck& check);
    // The channel's value at a key, from its block start.
    void DecodeKey(int channel, int key, float* out) const;
    // Adds the key's delta row to the previous key's value (the key is not
    // a block start).
    void AddRow(int channel, int key, float* value) const;

private:
    const std::uint8_t* Payload() const { return reinterpret_cast<const std::uint8_t*>(this) + kHeaderSize; }
};

// Rotations: the header, the count n4 of channels with 4-bit deltas and the
// size of their area in 16-bit words, then per channel two signed bytes
// (delta offset and scale), the block start rotations (6 bytes each), the
// 4-bit delta rows of the first n4 channels (2 bytes a channel), the 6-bit
// rows of the others (3 bytes).
struct DeltaQAnimData : DeltaChannels {
    static constexpr int kWidth = 4;
    static constexpr int kHeaderSize = 16;

    static bool Fits(const DeltaQAnimData* data, const BlockCheck& check);
    void DecodeKey(int channel, int key, float* out) const;
    void AddRow(int channel, int key, float* value) const;

    std::uint16_t count4;
    std::uint16_t area4Words;

private:
    const std::uint8_t* Payload() const { return reinterpret_cast<const std::uint8_t*>(this) + kHeaderSize; }
    const std::uint8_t* Area6() const;
};

static_assert(sizeof(DeltaQAnimData) == DeltaQAnimData::kHeaderSize);

// Twelve-bit rotation components: three 16-bit words w0, w1, w2 give x, y, z
// in their top 12 bits and w from their low 4 bits; each v is v * 2/4095 - 1.
void DecodeRotation12(const std::uint8_t* bytes, float* out);

// Constant rotations ("ZkglAnim::DeltaQConstData_0"): targets, count, then
// one 6-byte rotation per channel.
struct DeltaQConstData {
    const std::uint8_t* Rotation(int channel) const { return reinterpret_cast<const std::uint8_t*>(this) + 6 + 6 * channel; }
    static bool Fits(const DeltaQConstData* data, const BlockCheck& check);

    Ptr32<const IndexTable> targets;
    std::uint16_t count;
};

// Constant floats ("ZkglAnim::DeltaF1ConstData_0"): targets, count, one float
// per channel.
struct DeltaF1ConstData {
    const float* Values() const { return reinterpret_cast<const float*>(this + 1); }
    static bool Fits(const DeltaF1ConstData* data, const BlockCheck& check);

    Ptr32<const IndexTable> targets;
    std::uint16_t count;
    std::uint16_t reserved;
};

// The decoded values of one channel group at the two current keys, in two
// buffers of ChannelCount x width floats.
struct DeltaKeys {
    std::int32_t key0;
    std::int32_t key1;
    std::uint32_t first;     // the buffer that holds key0
    std::uint32_t rows;      // delta rows added, for statistics
    std::uint32_t starts;    // keys decoded from a block start

    void Reset()
    {
        key0 = key1 = -1;
        first = 0;
    }
};

// Brings the buffers to keys key0 and key1 for the selected channels: nothing
// when they are the cached ones; when key0 is the cached key1 the buffers
// swap and only key1 is decoded, by one delta row when it follows key0 in
// its block; otherwise both are decoded from their block starts.
template <typename Data>
void DecodeKeys(const Data& data, const std::uint16_t* selection, int selected, int key0, int key1, DeltaKeys& cache,
                float* buffers[2]);

} // namespace ZkglAnim
