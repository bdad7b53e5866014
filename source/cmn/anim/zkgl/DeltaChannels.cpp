// Compressed channels: their layout checks, key decoding from block starts
// and by single delta rows, and the incremental two-key cache.
#include "cmn/anim/zkgl/DeltaChannels.h"

#include "cmn/anim/zkgl/ChannelCheck.h"

#include <cstring>

namespace ZkglAnim {

namespace {

// Shifts above 15 are refused, so a block spans at most 32768 keys (32767 delta rows).
constexpr int kLongestShift = 15;

std::uint16_t Load16(const std::uint8_t* at)
{
    std::uint16_t value;
    // memcpy reads unaligned bytes in the machine's byte order.
    std::memcpy(&value, at, sizeof value);
    return value;
}

float LoadFloat(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A block of 1 << shift keys holds one start and (1 << shift) - 1 rows. The same value masks a
// key's place within its block; shift 3 gives 7.
int RowsPerBlock(int shift) { return (1 << shift) - 1; }

// The block of a key and its delta row within the block (-1 at the start).
struct KeyPlace {
    int block;
    int row;
};

// Example with shift 3: key 19 is block 2, row 2, since key 16 is the start and rows 0 to 2 lead
// to 19. Key 16 gives row -1.
KeyPlace PlaceOf(int key, int shift) { return {key >> shift, (key & RowsPerBlock(shift)) - 1}; }

// The header lies in the block (it is read only then), with a shift and
// counts the layout can have.
template <typename Data>
bool HeaderFits(const Data* data, const BlockCheck& check)
{
    return check.Holds(data, Data::kHeaderSize) && data->shift <= kLongestShift &&
           (!data->count || data->startCount % data->count == 0) && data->targets;
}

// The payload the counts need lies within the declared one, which lies in
// the block, and so does the target table.
template <typename Data>
bool PayloadFits(const Data& data, const BlockCheck& check, std::uint64_t payload)
{
    // The size computed from the counts must fit in the declared payloadWords, so the decoders,
    // which index by counts, stay within the checked bytes.
    if (payload > 4ull * data.payloadWords) return false;
    return check.Holds(&data, Data::kHeaderSize + 4ull * data.payloadWords) && check.HoldsTable(data.targets, data.count);
}

} // namespace

void DecodeRotation12(const std::uint8_t* bytes, float* out)
{
    const std::uint16_t w0 = Load16(bytes), w1 = Load16(bytes + 2), w2 = Load16(bytes + 4);
    // The top 12 bits of each word give x, y and z, and their low four bits, concatenated in
    // order, give w. Each 12-bit value maps linearly onto -1 to 1: 0 gives -1 and 4095 gives 1.
    const int values[4] = {w0 >> 4, w1 >> 4, w2 >> 4, ((w0 & 15) << 8) | ((w1 & 15) << 4) | (w2 & 15)};
    for (int c = 0; c < 4; ++c) out[c] = static_cast<float>(values[c]) * (2.0f / 4095.0f) - 1.0f;
}

// ---- floats

bool DeltaF1AnimData::Fits(const DeltaF1AnimData* data, const BlockCheck& check)
{
    if (!HeaderFits(data, check)) return false;
    const std::uint64_t n = data->count;
    const std::uint64_t rows = std::uint64_t(data->BlockCount()) * RowsPerBlock(data->shift);
    // Payload: 8 bytes per channel (base and step floats), 4 bytes per channel (two 16-bit bias
    // words), 2 bytes per block start, then one byte per delta row per channel.
    return PayloadFits(*data, check, 12 * n + 2ull * data->startCount + rows * n);
}

void DeltaF1AnimData::DecodeKey(int channel, int key, float* out) const
{
    const KeyPlace place = PlaceOf(key, shift);
    const std::uint8_t* range = Payload() + 8 * channel;
    const std::uint16_t start = Load16(Payload() + 12 * count + 2 * (place.block * count + channel));
    *out = static_cast<float>(start) * LoadFloat(range + 4) + LoadFloat(range);
    // Every row up to the key's own is added. Example: with shift 3, key 19 adds the rows for keys
    // 17, 18 and 19 to block 2's start value (start * step + base).
    for (int row = 0; row <= place.row; ++row) AddRow(channel, (place.block << shift) + row + 1, out);
}

void DeltaF1AnimData::AddRow(int channel, int key, float* value) const
{
    const KeyPlace place = PlaceOf(key, shift);
    const float step = LoadFloat(Payload() + 8 * channel + 4);
    const std::uint8_t* bias = Payload() + 8 * count + 4 * channel;
    const float u0 = Load16(bias), u1 = Load16(bias + 2);
    const std::uint8_t* rows = Payload() + 12 * count + 2 * startCount;
    // Rows are stored one after another, each row holding one byte per channel.
    const std::uint8_t d = rows[(place.block * RowsPerBlock(shift) + place.row) * count + channel];
    *value += static_cast<float>(d) * (u1 * step * 2.0f / 255.0f) + step * (2.0f * u0 - 65535.0f);
}

// ---- rotations

const std::uint8_t* DeltaQAnimData::Area6() const { return Payload() + 2 * count + 6 * startCount + 2 * area4Words; }

bool DeltaQAnimData::Fits(const DeltaQAnimData* data, const BlockCheck& check)
{
    if (!HeaderFits(data, check)) return false;
    const std::uint64_t rows = std::uint64_t(data->BlockCount()) * RowsPerBlock(data->shift);
    const int count = data->count, count4 = data->count4;
    // The first count4 channels store 4-bit deltas in area4, one 16-bit word per row, and
    // area4Words must match exactly. The remaining channels store 6-bit deltas in three bytes per
    // row, in Area6.
    if (count4 > count || data->area4Words != rows * count4) return false;
    return PayloadFits(*data, check,
                       2ull * count + 6ull * data->startCount + 2ull * data->area4Words + 3 * rows * (count - count4));
}

void DeltaQAnimData::DecodeKey(int channel, int key, float* out) const
{
    const KeyPlace place = PlaceOf(key, shift);
    DecodeRotation12(Payload() + 2 * count + 6 * (place.block * count + channel), out);
    for (int row = 0; row <= place.row; ++row) AddRow(channel, (place.block << shift) + row + 1, out);
}

void DeltaQAnimData::AddRow(int channel, int key, float* value) const
{
    const KeyPlace place = PlaceOf(key, shift);
    const int rowIndex = place.block * RowsPerBlock(shift) + place.row;
    const auto b0 = static_cast<std::int8_t>(Payload()[2 * channel]);
    const auto b1 = static_cast<std::int8_t>(Payload()[2 * channel + 1]);
    // The per-channel bytes are used as follows: b0 sets the offset added to every component, and
    // b1 sets the scale of the deltas.
    const float offset = static_cast<float>(2 * b0 + 1) / 255.0f;
    int d[4];
    float scale;
    if (channel < count4) {
        const std::uint16_t word = Load16(Payload() + 2 * count + 6 * startCount + 2 * (rowIndex * count4 + channel));
        // Four 4-bit fields, high first. Example: word 0x1234 gives deltas 1, 2, 3 and 4, each in
        // the range 0 to 15.
        d[0] = word >> 12, d[1] = (word >> 8) & 15, d[2] = (word >> 4) & 15, d[3] = word & 15;
        scale = static_cast<float>(b1 + 128) * (2.0f / 255.0f) / 15.0f;
    } else {
        const std::uint8_t* c = Area6() + 3 * (rowIndex * (count - count4) + channel - count4);
        d[0] = c[0] >> 2, d[1] = c[1] >> 2, d[2] = c[2] >> 2;
        // The top six bits of each byte give x, y and z, and their low two bits, concatenated,
        // give w, so each delta lies in 0 to 63.
        d[3] = ((c[0] & 3) << 4) | ((c[1] & 3) << 2) | (c[2] & 3);
        scale = static_cast<float>(b1 + 128) * (2.0f / 255.0f) / 63.0f;
    }
    for (int i = 0; i < 4; ++i) value[i] += static_cast<float>(d[i]) * scale + offset;
}

// ---- constants

bool DeltaQConstData::Fits(const DeltaQConstData* data, const BlockCheck& check)
{
    return check.Holds(data, 6) && data->targets && check.Holds(data, 6 + 6ull * data->count) &&
           check.HoldsTable(data->targets, data->count);
}

bool DeltaF1ConstData::Fits(const DeltaF1ConstData* data, const BlockCheck& check)
{
    return check.Holds(data, sizeof(DeltaF1ConstData)) && data->targets &&
           check.Holds(data, sizeof(DeltaF1ConstData) + 4ull * data->count) && check.HoldsTable(data->targets, data->count);
}

// ---- the two-key cache

template <typename Data>
void DecodeKeys(const Data& data, const std::uint16_t* selection, int selected, int key0, int key1, DeltaKeys& cache,
                float* buffers[2])
{
    constexpr int kWidth = Data::kWidth;
    if (key0 == cache.key0 && key1 == cache.key1) return;
    // Decodes the key into a buffer, from the other buffer's key when the
    // key follows it within its block.
    auto decode = [&](int key, float* into, int from, const float* fromValues) {
        // Decoding is incremental only for the very next key in the same block; a key that opens a
        // new block is decoded from its start.
        const bool follows = from >= 0 && key == from + 1 && (key >> data.shift) == (from >> data.shift);
        for (int i = 0; i < selected; ++i) {
            const int channel = selection[i];
            float* value = into + kWidth * channel;
            if (follows) {
                std::memcpy(value, fromValues + kWidth * channel, sizeof(float) * kWidth);
                data.AddRow(channel, key, value);
            } else {
                data.DecodeKey(channel, key, value);
            }
        }
        if (follows) {
            // The counters record which path each decode took: one row from a neighbour, or a
            // start plus its rows.
            ++cache.rows;
        } else {
            ++cache.starts;
        }
    };
    // Forward step: when the new key0 is the old key1, that buffer becomes the first without
    // decoding. Example: cached (4, 5) and asked for (5, 6) flips first, then decodes 6 from 5
    // with one row per channel.
    if (cache.key1 >= 0 && key0 == cache.key1) {
        cache.first ^= 1;
    } else {
        decode(key0, buffers[cache.first], -1, nullptr);
    }
    float* values0 = buffers[cache.first];
    float* values1 = buffers[cache.first ^ 1];
    if (key1 == key0) {
        // Equal keys copy the whole buffer, covering every channel of the group and not only the
        // selected ones.
        std::memcpy(values1, values0, sizeof(float) * kWidth * data.ChannelCount());
    } else {
        decode(key1, values1, key0, values0);
    }
    cache.key0 = key0;
    cache.key1 = key1;
}

// Instantiated for the two animated data types that DecodeGroup uses.
template void DecodeKeys<DeltaF1AnimData>(const DeltaF1AnimData&, const std::uint16_t*, int, int, int, DeltaKeys&, float*[2]);
template void DecodeKeys<DeltaQAnimData>(const DeltaQAnimData&, const std::uint16_t*, int, int, int, DeltaKeys&, float*[2]);

} // namespace ZkglAnim
