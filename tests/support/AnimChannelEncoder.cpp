// Compressed channel encoding: quantising starts and deltas as the decoder
// reads them back.
#include "AnimChannelEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace animchannels {

namespace {

// Stores a 16-bit value little-endian at byte offset at; the record must already be large enough.
void Put16(Bytes& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the float's bit pattern little-endian at byte offset at.
void PutFloat(Bytes& out, std::size_t at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Channels padded to whole blocks by repeating their last key, and the
// block shape that gives.
template <typename T>
struct PaddedChannels {
    // Each block holds perBlock = 2^shift keys: one start and rows deltas. With shift 2, a channel
    // of 5 keys is padded to 8 and gives 2 blocks. keys is taken from the first channel, and empty
    // input gives 0.
    PaddedChannels(const std::vector<std::vector<T>>& input, int shift) : perBlock(1 << shift), rows(perBlock - 1)
    {
        for (const auto& channel : input) {
            values.push_back(channel);
            while (values.back().size() % perBlock) values.back().push_back(channel.back());
        }
        keys = values.empty() ? 0 : static_cast<int>(values[0].size());
        blocks = keys / perBlock;
    }

    std::vector<std::vector<T>> values;
    int perBlock;
    int rows;
    int keys = 0;
    int blocks = 0;
};

// Maps [-1, 1] onto 0..4095: -1 gives 0, 0 gives lround(2047.5) = 2048 and 1 gives 4095. Values
// outside the range are clamped.
int Quantise12(float v) { return std::clamp(static_cast<int>(std::lround((v + 1.0f) * 4095.0f / 2.0f)), 0, 4095); }

// The inverse of Quantise12: 2048 decodes to about 0.000244, not exactly 0.
float Decode12(int v) { return static_cast<float>(v) * (2.0f / 4095.0f) - 1.0f; }

// Fills the payload size word and pads the record to whole words.
void Finish(Bytes& record, std::size_t header)
{
    while (record.size() % 4) record.push_back(0);
    Put16(record, 8, static_cast<std::uint16_t>((record.size() - header) / 4));
}

} // namespace

// Each of the three little-endian words holds one of x, y, z in its top 12 bits and a 4-bit part
// of w, top part first, in its low 4 bits.
std::array<std::uint8_t, 6> EncodeRotation12(const Rotation& q)
{
    const int x = Quantise12(q[0]), y = Quantise12(q[1]), z = Quantise12(q[2]), w = Quantise12(q[3]);
    const std::uint16_t words[3] = {static_cast<std::uint16_t>((x << 4) | (w >> 8)),
                                    static_cast<std::uint16_t>((y << 4) | ((w >> 4) & 15)),
                                    static_cast<std::uint16_t>((z << 4) | (w & 15))};
    std::array<std::uint8_t, 6> bytes{};
    for (int i = 0; i < 3; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i]);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

// Stores each channel's blocks as a 16-bit start on a min..max scale plus 8-bit deltas. Returns
// the record, the largest error between decoded and input values, and the padded key count.
Encoding EncodeDeltaF1(const std::vector<std::vector<float>>& input, int shift)
{
    const int n = static_cast<int>(input.size());
    const PaddedChannels<float> padded(input, shift);
    const auto& values = padded.values;
    const int keys = padded.keys, perBlock = padded.perBlock, blocks = padded.blocks, rows = padded.rows;

    struct Channel {
        float offset, step;
        std::uint16_t u0, u1;
        std::vector<std::uint16_t> starts;
        std::vector<std::uint8_t> deltas;  // [block][row]
    };
    std::vector<Channel> channels(n);
    float tolerance = 0.0f;
    for (int c = 0; c < n; ++c) {
        const std::vector<float>& v = values[c];
        Channel& ch = channels[c];
        const auto [lowest, highest] = std::minmax_element(v.begin(), v.end());
        ch.offset = *lowest;
        // The 65535 start codes cover the channel's range; a constant channel gets a tiny non-zero
        // step so the divisions below stay finite.
        ch.step = *highest > *lowest ? (*highest - *lowest) / 65535.0f : 1e-6f;
        // Starting both at 0 keeps zero inside the delta range. The key at each block start is
        // skipped because it is stored as a start, not as a delta.
        float dmin = 0.0f, dmax = 0.0f;
        for (int k = 1; k < keys; ++k) {
            if (k % perBlock == 0) continue;
            dmin = std::min(dmin, v[k] - v[k - 1]);
            dmax = std::max(dmax, v[k] - v[k - 1]);
        }
        // Room for one step of correction either way.
        const float lo = dmin / ch.step - 2.0f, hi = dmax / ch.step + 2.0f;
        // Picks u0 so that the base, 2*u0 - 65535 steps, lies at or below lo. A delta byte d then
        // decodes to base + d*2*u1/255 steps. With lo = -10 and hi = 10, u0 = 32762, base = -11
        // and u1 = 11, which covers -11..11 steps.
        ch.u0 = static_cast<std::uint16_t>(std::clamp(std::floor((lo + 65535.0f) / 2.0f), 0.0f, 65535.0f));
        const float base = 2.0f * ch.u0 - 65535.0f;
        ch.u1 = static_cast<std::uint16_t>(std::clamp(std::ceil((hi - base) / 2.0f), 1.0f, 65535.0f));
        const float u0 = ch.u0, u1 = ch.u1;
        for (int b = 0; b < blocks; ++b) {
            const float start = v[b * perBlock];
            ch.starts.push_back(static_cast<std::uint16_t>(std::clamp(std::lround((start - ch.offset) / ch.step), 0L, 65535L)));
            // Each delta is taken from the decoded value, not the true one, so rounding errors are
            // corrected as they go instead of adding up.
            float decoded = static_cast<float>(ch.starts.back()) * ch.step + ch.offset;
            tolerance = std::max(tolerance, std::fabs(decoded - start));
            for (int r = 0; r < rows; ++r) {
                const float target = v[b * perBlock + r + 1];
                const float perUnit = u1 * ch.step * 2.0f / 255.0f;
                const float bias = ch.step * (2.0f * u0 - 65535.0f);
                const long d = std::clamp(std::lround((target - decoded - bias) / perUnit), 0L, 255L);
                ch.deltas.push_back(static_cast<std::uint8_t>(d));
                decoded += static_cast<float>(d) * perUnit + bias;
                tolerance = std::max(tolerance, std::fabs(decoded - target));
            }
        }
    }

    // Header: channel count at 4, blocks*n at 6, payload words at 8 and shift at 10. Then n pairs
    // of floats (offset, step), n pairs of (u0, u1), 16-bit starts block by block, and one delta
    // byte per block, row and channel.
    Bytes record(12, 0);
    Put16(record, 4, static_cast<std::uint16_t>(n));
    Put16(record, 6, static_cast<std::uint16_t>(blocks * n));
    Put16(record, 10, static_cast<std::uint16_t>(shift));
    // For n = 2, blocks = 2 and rows = 3: 12 + 24 + 8 + 12 = 56 bytes, which Finish records as 11
    // payload words.
    record.resize(12 + 12 * n + 2 * blocks * n + blocks * rows * n);
    for (int c = 0; c < n; ++c) {
        PutFloat(record, 12 + 8 * c, channels[c].offset);
        PutFloat(record, 12 + 8 * c + 4, channels[c].step);
        Put16(record, 12 + 8 * n + 4 * c, channels[c].u0);
        Put16(record, 12 + 8 * n + 4 * c + 2, channels[c].u1);
    }
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < n; ++c) Put16(record, 12 + 12 * n + 2 * (b * n + c), channels[c].starts[b]);
        for (int r = 0; r < rows; ++r) {
            // Within each row, the channels' deltas lie next to each other.
            for (int c = 0; c < n; ++c) record[12 + 12 * n + 2 * blocks * n + (b * rows + r) * n + c] = channels[c].deltas[b * rows + r];
        }
    }
    Finish(record, 12);
    return {record, tolerance, keys};
}

Encoding EncodeDeltaQ(const std::vector<std::vector<Rotation>>& input, int shift, int fourBitChannels)
{
    const int n = static_cast<int>(input.size());
    // The first n4 channels use 4-bit deltas (15 levels); the rest use 6-bit deltas (63 levels).
    const int n4 = std::min(fourBitChannels, n);
    const PaddedChannels<Rotation> padded(input, shift);
    const auto& values = padded.values;
    const int keys = padded.keys, perBlock = padded.perBlock, blocks = padded.blocks, rows = padded.rows;

    struct Channel {
        std::int8_t b0, b1;
        std::vector<std::array<std::uint8_t, 6>> starts;
        std::vector<std::array<int, 4>> deltas;  // [block][row]
    };
    std::vector<Channel> channels(n);
    float tolerance = 0.0f;
    for (int c = 0; c < n; ++c) {
        const std::vector<Rotation>& v = values[c];
        Channel& ch = channels[c];
        const int levels = c < n4 ? 15 : 63;
        float dmin = 0.0f, dmax = 0.0f;
        for (int k = 1; k < keys; ++k) {
            if (k % perBlock == 0) continue;
            for (int i = 0; i < 4; ++i) {
                dmin = std::min(dmin, v[k][i] - v[k - 1][i]);
                dmax = std::max(dmax, v[k][i] - v[k - 1][i]);
            }
        }
        // Room for the start's quantisation either way.
        dmin -= 2.0f / 4095.0f;
        dmax += 2.0f / 4095.0f;
        // Picks b0 so that offset = (2*b0 + 1)/255 lies at or below dmin. For dmin = -0.1,
        // floor(-26.5/2) = -14 and offset = -27/255, about -0.106. b1 is stored minus 128, so b1 +
        // 128 (1..255) sets the span (b1 + 128)*2/255 that the delta levels cover.
        ch.b0 = static_cast<std::int8_t>(std::clamp(std::floor((dmin * 255.0f - 1.0f) / 2.0f), -128.0f, 127.0f));
        const float offset = static_cast<float>(2 * ch.b0 + 1) / 255.0f;
        ch.b1 = static_cast<std::int8_t>(std::clamp(std::ceil((dmax - offset) * 255.0f / 2.0f), 1.0f, 255.0f) - 128.0f);
        const float scale = static_cast<float>(ch.b1 + 128) * (2.0f / 255.0f) / static_cast<float>(levels);
        for (int b = 0; b < blocks; ++b) {
            const Rotation& start = v[b * perBlock];
            ch.starts.push_back(EncodeRotation12(start));
            float decoded[4];
            for (int i = 0; i < 4; ++i) {
                // Decodes the start exactly as it was stored by EncodeRotation12, so the deltas
                // follow what the decoder will see.
                decoded[i] = Decode12(Quantise12(start[i]));
                tolerance = std::max(tolerance, std::fabs(decoded[i] - start[i]));
            }
            for (int r = 0; r < rows; ++r) {
                const Rotation& target = v[b * perBlock + r + 1];
                std::array<int, 4> d{};
                for (int i = 0; i < 4; ++i) {
                    d[i] = std::clamp(static_cast<int>(std::lround((target[i] - decoded[i] - offset) / scale)), 0, levels);
                    decoded[i] += static_cast<float>(d[i]) * scale + offset;
                    tolerance = std::max(tolerance, std::fabs(decoded[i] - target[i]));
                }
                ch.deltas.push_back(d);
            }
        }
    }

    // The number of 4-bit delta entries; each takes one 16-bit word.
    const std::size_t area4 = std::size_t(blocks) * rows * n4;
    // Like EncodeDeltaF1's header, plus n4 at 12 and area4 at 14. Then b0/b1 bytes per channel,
    // 6-byte starts, the 4-bit delta words, and 3 bytes for each 6-bit delta entry.
    Bytes record(16, 0);
    Put16(record, 4, static_cast<std::uint16_t>(n));
    Put16(record, 6, static_cast<std::uint16_t>(blocks * n));
    Put16(record, 10, static_cast<std::uint16_t>(shift));
    Put16(record, 12, static_cast<std::uint16_t>(n4));
    Put16(record, 14, static_cast<std::uint16_t>(area4));
    const std::size_t starts = 16 + 2 * n;
    const std::size_t rows4 = starts + 6 * std::size_t(blocks) * n;
    const std::size_t rows6 = rows4 + 2 * area4;
    record.resize(rows6 + 3 * std::size_t(blocks) * rows * (n - n4));
    for (int c = 0; c < n; ++c) {
        record[16 + 2 * c] = static_cast<std::uint8_t>(channels[c].b0);
        record[16 + 2 * c + 1] = static_cast<std::uint8_t>(channels[c].b1);
    }
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < n; ++c) std::memcpy(&record[starts + 6 * (b * n + c)], channels[c].starts[b].data(), 6);
        for (int r = 0; r < rows; ++r) {
            const int row = b * rows + r;
            for (int c = 0; c < n; ++c) {
                const std::array<int, 4>& d = channels[c].deltas[row];
                if (c < n4) {
                    // The four 4-bit components share one word, with component 0 in the top
                    // nibble.
                    Put16(record, rows4 + 2 * (row * n4 + c), static_cast<std::uint16_t>((d[0] << 12) | (d[1] << 8) | (d[2] << 4) | d[3]));
                } else {
                    std::uint8_t* at = &record[rows6 + 3 * (row * (n - n4) + c - n4)];
                    // Each byte holds one 6-bit component in its top six bits and two bits of
                    // d[3], top bits first. For d = {1, 2, 3, 45} the bytes are 6, 11 and 13.
                    at[0] = static_cast<std::uint8_t>((d[0] << 2) | (d[3] >> 4));
                    at[1] = static_cast<std::uint8_t>((d[1] << 2) | ((d[3] >> 2) & 3));
                    at[2] = static_cast<std::uint8_t>((d[2] << 2) | (d[3] & 3));
                }
            }
        }
    }
    Finish(record, 16);
    return {record, tolerance, keys};
}

} // namespace animchannels
