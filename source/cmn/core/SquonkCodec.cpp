// The Squonk packer (hash chains over a 16 KB window) and the one bounded
// command walker behind every unpacker and header query.
#include "cmn/core/SquonkCodec.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace {

// Second byte of every stream. ParseHeader and IsPackedData reject any input without it.
constexpr std::uint8_t kMagic = 0xFB;
// Bits of the first header byte: 4-byte size fields instead of 3, a packed-size field before the
// unpacked size, and the id bits that must equal the codec's header id.
constexpr std::uint8_t kWideSizes = 0x80;
constexpr std::uint8_t kPackedSizeField = 0x01;
constexpr std::uint8_t kIdMask = 0x7E;
// Sizes from here up do not fit 3 bytes (at most 0xFFFFFF), so Encode sets kWideSizes for them.
constexpr std::size_t kWideFrom = 0x1000000;

// First bytes 0xE0 to 0xFB are literal runs, and 0xFC to 0xFF the end command; all lower bytes
// start match commands.
constexpr std::uint8_t kRunFirst = 0xE0;
constexpr std::uint8_t kEndFirst = 0xFC;
// The longest run: 0xFB gives (0x1B + 1) * 4 = 112 literals.
constexpr std::size_t kMaxRun = 112;

// Number of head slots; Hash3 reduces into this range.
constexpr std::uint32_t kHashSize = 7331;
// Slots of the chain table. A back-reference the packer picks reaches at most kWindowMask (16383)
// bytes back.
constexpr std::size_t kWindow = 16384;
constexpr std::size_t kWindowMask = kWindow - 1;
// The longest length the 4-byte command holds: 0x300 + 0xFF + 5.
constexpr std::size_t kMaxMatch = 1028;


// ---- Unpacking -----------------------------------------------------------

struct StreamHeader {
    std::uint32_t unpackedSize;
    // Header bytes before the first command.
    std::size_t length;
};

// Gives NotPacked for null, a wrong magic or id, or input too short for the size fields. The
// unpacked size comes from the last field.
CodecStatus ParseHeader(const std::uint8_t* in, std::size_t inSize, std::uint32_t headerId, StreamHeader* header)
{
    if (!in || inSize < 2 || in[1] != kMagic || (in[0] & kIdMask) != headerId)
        return CodecStatus::NotPacked;
    const std::size_t width = (in[0] & kWideSizes) ? 4 : 3;
    // With the packed-size flag, a field of the same width comes first and is skipped. Example
    // with 3-byte sizes: with the flag, the unpacked size is bytes 5 to 7 and commands start at 8;
    // without it, bytes 2 to 4 and 5.
    const std::size_t sizeAt = 2 + ((in[0] & kPackedSizeField) ? width : 0);
    if (inSize < sizeAt + width)
        return CodecStatus::NotPacked;
    header->unpackedSize = ReadBigEndian(in + sizeAt, static_cast<int>(width));
    header->length = sizeAt + width;
    return CodecStatus::Ok;
}

// Runs the commands from in[ip] until the end command, checking every read
// against inSize and every write and back-reference against out[0, outSize);
// the stream must make exactly outSize bytes. Without Write it only walks.
// streamEnd gets the input position after the end command's literals.
template <bool Write>
CodecStatus RunCommands(const std::uint8_t* in, std::size_t inSize, std::size_t ip, std::uint8_t* out,
                        std::size_t outSize, std::size_t* streamEnd)
{
    std::size_t op = 0;
    for (;;) {
        if (ip >= inSize)
            return CodecStatus::Truncated;
        const unsigned c = in[ip];
        const std::size_t available = inSize - ip;
        std::size_t commandBytes = 1;
        std::size_t literals = 0;
        std::size_t offset = 0;
        std::size_t length = 0;
        // Two-byte match: 0 to 3 literals, an offset of 1 to 1024 from bits 0x60 and the next
        // byte, and a length of 3 to 10.
        if (c < 0x80) {
            if (available < 2)
                return CodecStatus::Truncated;
            commandBytes = 2;
            literals = c & 3;
            offset = ((c & 0x60) << 3) + in[ip + 1] + 1;
            length = ((c >> 2) & 7) + 3;
        } else if (c < 0xC0) {
            if (available < 3)
                return CodecStatus::Truncated;
            const unsigned b1 = in[ip + 1];
            commandBytes = 3;
            literals = b1 >> 6;
            offset = ((b1 & 0x3F) << 8) + in[ip + 2] + 1;
            length = (c & 0x3F) + 4;
        } else if (c < kRunFirst) {
            if (available < 4)
                return CodecStatus::Truncated;
            commandBytes = 4;
            literals = c & 3;
            offset = ((c & 0x10) << 12) + (in[ip + 1] << 8) + in[ip + 2] + 1;
            length = ((c & 0x0C) << 6) + in[ip + 3] + 5;
        } else if (c < kEndFirst) {
            // Literal run of 4 to 112 bytes, with no match.
            literals = ((c & 0x1F) + 1) * 4;
        } else {
            // End command carrying 0 to 3 final literals.
            literals = c & 3;
        }
        // Literals follow the command bytes and are copied before the match, so the match may
        // refer to them.
        ip += commandBytes;
        if (inSize - ip < literals)
            return CodecStatus::Truncated;
        // op never exceeds outSize, so this difference cannot wrap. Output beyond what the header
        // promised is corruption, not truncation.
        if (outSize - op < literals + length)
            return CodecStatus::Corrupt;
        if constexpr (Write) {
            if (literals)
                std::memcpy(out + op, in + ip, literals);
        }
        ip += literals;
        op += literals;
        if (length) {
            // offset is at least 1 and must not reach before out. The check runs in the walk too,
            // so ReadHeader rejects what Unpack would.
            if (offset > op)
                return CodecStatus::Corrupt;
            if constexpr (Write) {
                std::uint8_t* to = out + op;
                const std::uint8_t* from = to - offset;
                // In the overlapping case, offset 1 with length 5 repeats the last byte five
                // times, which memcpy could not do.
                if (offset >= length) {
                    std::memcpy(to, from, length);
                } else {
                    // Overlapping: each byte may be one this copy just wrote.
                    for (std::size_t i = 0; i < length; ++i)
                        to[i] = from[i];
                }
            }
            op += length;
        }
        if (c >= kEndFirst) {
            *streamEnd = ip;
            // Bytes after the end command are ignored. Falling short of outSize is corruption.
            return op == outSize ? CodecStatus::Ok : CodecStatus::Corrupt;
        }
    }
}

CodecStatus Unpack(const std::uint8_t* in, std::size_t inSize, std::uint32_t headerId, std::uint8_t* out,
                   std::size_t outputCapacity, std::uint32_t* unpackedSize)
{
    StreamHeader header;
    const CodecStatus status = ParseHeader(in, inSize, headerId, &header);
    if (status != CodecStatus::Ok)
        return status;
    // Only header.unpackedSize is passed on as the bound, so the commands must fill exactly that
    // much of out.
    if (header.unpackedSize > outputCapacity)
        return CodecStatus::OutputTooSmall;
    std::size_t end = 0;
    const CodecStatus run = RunCommands<true>(in, inSize, header.length, out, header.unpackedSize, &end);
    // unpackedSize is written only on success.
    if (run == CodecStatus::Ok && unpackedSize)
        *unpackedSize = header.unpackedSize;
    return run;
}

// ---- Packing -------------------------------------------------------------

// Counts every byte of the stream and stores only those within the capacity
// (none without an output), so measuring and packing are the same pass.
class Sink {
public:
    // Without an output the capacity is 0, so nothing is stored and only the count grows.
    Sink(std::uint8_t* out, std::size_t capacity) : out_(out), capacity_(out ? capacity : 0) {}

    void Put(unsigned byte)
    {
        if (count_ < capacity_)
            out_[count_] = static_cast<std::uint8_t>(byte);
        ++count_;
    }
    void Put(const std::uint8_t* bytes, std::size_t n)
    {
        // A chunk is stored only when it fits whole. When it does not, the count still passes the
        // capacity, and Encode then returns 0.
        if (n && capacity_ - std::min(count_, capacity_) >= n)
            std::memcpy(out_ + count_, bytes, n);
        count_ += n;
    }
    void PutBigEndian(std::uint32_t value, std::size_t width)
    {
        std::uint8_t bytes[4];
        PutIntBE(bytes, value, static_cast<int>(width));
        Put(bytes, width);
    }
    std::size_t Count() const { return count_; }

private:
    std::uint8_t* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Mixes the next three bytes into a head slot; positions whose bytes hash alike share one chain.
std::uint32_t Hash3(const std::uint8_t* p)
{
    return (((p[2] ^ 0xFFu) | (std::uint32_t{p[0]} << 16)) ^ ((p[1] ^ 0xAAu) << 8)) % kHashSize;
}

// How many leading bytes of a and b agree, at most cap; compares a word at a time.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t cap)
{
    std::size_t length = 0;
    while (cap - length >= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
            const std::uint64_t differ = x ^ y;
            // In little-endian memory the first byte is the lowest, so trailing zero bits divided
            // by 8 give the index of the first difference. Example: x ^ y = 0xFF0000 gives 2 equal
            // bytes.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                         : std::countl_zero(differ);
            return length + static_cast<std::size_t>(bit / 8);
        }
        length += 8;
    }
    while (length < cap && a[length] == b[length])
        ++length;
    return length;
}

// Emits pending literals in runs of multiples of 4 (at most 112) until at most
// 3 remain; those go with the next command.
void FlushRuns(Sink& sink, const std::uint8_t*& literals, std::size_t& pending)
{
    while (pending > 3) {
        // Example: 13 pending makes one run of 12 (byte 0xE2) and leaves 1. 200 pending makes runs
        // of 112 and 88 and leaves 0.
        const std::size_t run = std::min(pending & ~std::size_t{3}, kMaxRun);
        sink.Put(kRunFirst + run / 4 - 1);
        sink.Put(literals, run);
        literals += run;
        pending -= run;
    }
}

// m is the offset minus 1, since the decoder adds 1. Example: size 2, m 300, length 5 and 2
// literals give 0x2A then 0x2C, which RunCommands reads back as offset 301, length 5, 2 literals.
void EmitMatch(Sink& sink, std::size_t size, std::size_t m, std::size_t length, std::size_t literals)
{
    if (size == 2) {
        sink.Put(((m >> 3) & 0xE0) + (length - 3) * 4 + literals);
        sink.Put(m & 0xFF);
    } else if (size == 3) {
        sink.Put(0x80 + (length - 4));
        sink.Put((literals << 6) + (m >> 8));
        sink.Put(m & 0xFF);
    } else {
        sink.Put(0xC0 + (((length - 5) >> 8) << 2) + ((m >> 16) << 4) + literals);
        sink.Put((m >> 8) & 0xFF);
        sink.Put(m & 0xFF);
        sink.Put((length - 5) & 0xFF);
    }
}

// Table entries hold position + 1, so 0 means none and positions of inputs up
// to the 4-byte size limit fit 32 bits. chain[p & mask] links p to the previous
// position of its hash; a candidate inside the window was entered less than
// 16384 positions ago, so its chain slot has not been reused.
struct MatchTables {
    std::uint32_t* head;
    std::uint32_t* chain;

    void Enter(const std::uint8_t* in, std::size_t pos)
    {
        const std::uint32_t h = Hash3(in + pos);
        chain[pos & kWindowMask] = head[h];
        head[h] = static_cast<std::uint32_t>(pos + 1);
    }
};

void PackCommands(const std::uint8_t* in, std::size_t n, MatchTables& tables, Sink& sink)
{
    const std::uint8_t* literals = in;
    std::size_t pending = 0;
    std::size_t pos = 0;
    // Fewer than 4 bytes left are never searched; they join the final literals.
    while (n - pos >= 4) {
        // cap is at most n - pos - 4. A match therefore leaves at least 4 bytes after it, and
        // Hash3 at every entered position reads inside the input.
        const std::size_t remaining = n - pos - 4;
        const std::size_t cap = std::min(remaining, kMaxMatch);
        // Older candidates are out of reach. The offset pos - candidate stays at most 16383, and
        // their chain slots may have been reused.
        const std::size_t windowStart = pos > kWindowMask ? pos - kWindowMask : 0;
        // The start state counts as a 2-byte match costing 2 bytes, a gain of 0. A candidate is
        // taken only when it saves bytes.
        std::size_t bestLength = 2;
        std::size_t bestSize = 2;
        std::size_t bestM = 0;
        for (std::uint32_t entry = tables.head[Hash3(in + pos)]; entry != 0 && entry - 1 >= windowStart;
             entry = tables.chain[(entry - 1) & kWindowMask]) {
            const std::size_t candidate = entry - 1;
            // bestLength <= remaining, so pos + bestLength stays 4 bytes short of the end.
            if (in[pos + bestLength] != in[candidate + bestLength])
                continue;
            const std::size_t length = CommonLength(in + pos, in + candidate, cap);
            if (length <= bestLength)
                continue;
            const std::size_t m = pos - candidate - 1;
            // The shortest command form that holds both this length and m.
            const std::size_t size = (m < 1024 && length < 11) ? 2 : (m <= 16383 && length <= 67) ? 3 : 4;
            // This equals length - size > bestLength - bestSize: the candidate must save more
            // bytes than the best so far. Example: length 12 at size 3 saves 9, which beats length
            // 10 at size 2, which saves 8.
            if (length + bestSize > bestLength + size) {
                bestLength = length;
                bestSize = size;
                bestM = m;
                // No later candidate can be longer; at most kMaxMatch long,
                // this is also the stop at a maximal match.
                if (length == cap)
                    break;
            }
        }
        // A match goes out only when it is longer than its command and at least 8 bytes remain
        // from pos; otherwise this byte becomes a pending literal.
        if (bestLength > bestSize && remaining >= 4) {
            // Runs go first. Then comes the command carrying the 0 to 3 leftover literals, then
            // those literal bytes, in the order RunCommands reads them.
            FlushRuns(sink, literals, pending);
            EmitMatch(sink, bestSize, bestM, bestLength, pending);
            sink.Put(literals, pending);
            // Each covered position is entered, so later searches can find matches starting inside
            // this one.
            for (std::size_t p = pos; p < pos + bestLength; ++p)
                tables.Enter(in, p);
            pos += bestLength;
            literals = in + pos;
            pending = 0;
        } else {
            tables.Enter(in, pos);
            ++pending;
            ++pos;
        }
    }
    // The unsearched tail joins the pending bytes and goes out as runs plus the end command.
    pending += n - pos;
    FlushRuns(sink, literals, pending);
    // pending is at most 3 here, so the byte is 0xFC to 0xFF.
    sink.Put(kEndFirst + pending);
    sink.Put(literals, pending);
}

}  // namespace

SquonkCodec::SquonkCodec() : Codec("Squonk", CodecSettings{1, kHeaderId, 32, 1, 1}) {}

std::size_t SquonkCodec::Encode(const void* input, std::size_t size, void* output, std::size_t outputCapacity) const
{
    assert(input || size == 0);
    // Sizes must fit the 4-byte header field.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return 0;
    const CodecMemory memory = GetCodecMemory();
    MatchTables tables;
    tables.head = static_cast<std::uint32_t*>(
        memory.allocate("SquonkCodec::head", static_cast<int>(kHashSize * sizeof(std::uint32_t)), 16, 0, 0));
    tables.chain = static_cast<std::uint32_t*>(
        memory.allocate("SquonkCodec::chain", static_cast<int>(kWindow * sizeof(std::uint32_t)), 16, 0, 0));
    if (!tables.head || !tables.chain) {
        if (tables.head)
            memory.free(tables.head);
        if (tables.chain)
            memory.free(tables.chain);
        return 0;
    }
    // Only head needs clearing. 0 marks an empty slot, and a chain slot is read only through an
    // entry that Enter wrote.
    std::memset(tables.head, 0, kHashSize * sizeof(std::uint32_t));

    Sink sink(static_cast<std::uint8_t*>(output), outputCapacity);
    const bool wide = size >= kWideFrom;
    const auto flags = static_cast<std::uint8_t>(Settings().headerId);
    sink.Put(wide ? flags | kWideSizes : flags);
    sink.Put(kMagic);
    sink.PutBigEndian(static_cast<std::uint32_t>(size), wide ? 4 : 3);
    PackCommands(static_cast<const std::uint8_t*>(input), size, tables, sink);

    memory.free(tables.chain);
    memory.free(tables.head);
    // With an output, a stream longer than the capacity gives 0, although the bytes that fit were
    // written. Without an output, the count is the measured size.
    if (output && sink.Count() > outputCapacity)
        return 0;
    return sink.Count();
}

std::size_t SquonkCodec::MeasureEncoded(const void* input, std::size_t size) const
{
    // The same pass as Encode, with nothing stored.
    return Encode(input, size, nullptr, 0);
}

CodecStatus SquonkCodec::DecodeBounded(const void* input, std::size_t inputSize, void* output,
                                       std::size_t outputCapacity, std::uint32_t* unpackedSize) const
{
    assert(output || outputCapacity == 0);
    return Unpack(static_cast<const std::uint8_t*>(input), inputSize, Settings().headerId,
                  static_cast<std::uint8_t*>(output), outputCapacity, unpackedSize);
}

std::uint32_t SquonkCodec::Decode(const void* input, void* output) const
{
    if (!input)
        return 0;
    // Streams this program packed are whole and the caller sized the output
    // from their header, so neither bound can be hit.
    constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
    std::uint32_t unpacked = 0;
    const CodecStatus status =
        Unpack(static_cast<const std::uint8_t*>(input), kUnbounded, Settings().headerId,
               static_cast<std::uint8_t*>(output), std::numeric_limits<std::uint32_t>::max(), &unpacked);
    assert(status == CodecStatus::Ok);
    // Failure gives 0, the same value an empty stream gives.
    return status == CodecStatus::Ok ? unpacked : 0;
}

std::uint32_t SquonkCodec::GetUncompressedSize(const void* block, std::size_t blockSize) const
{
    StreamHeader header;
    // Gives 0 both when the header does not parse and when the stream unpacks to nothing.
    return ParseHeader(static_cast<const std::uint8_t*>(block), blockSize, Settings().headerId, &header) ==
                   CodecStatus::Ok
               ? header.unpackedSize
               : 0;
}

CodecStatus SquonkCodec::ReadHeader(const void* block, std::size_t blockSize, std::uint32_t* unpackedSize,
                                    std::size_t* packedSize) const
{
    const auto* in = static_cast<const std::uint8_t*>(block);
    // Zeroed so that a failed parse reports sizes of 0.
    StreamHeader header{0, 0};
    CodecStatus status = ParseHeader(in, blockSize, Settings().headerId, &header);
    std::size_t end = 0;
    // The commands are walked only when the packed size is asked for. Nothing is written, but
    // every bound of Unpack is checked, with the header's unpacked size as the output size.
    if (status == CodecStatus::Ok && packedSize)
        status = RunCommands<false>(in, blockSize, header.length, nullptr, header.unpackedSize, &end);
    // Reported from the header even when the walk fails.
    if (unpackedSize)
        *unpackedSize = header.unpackedSize;
    if (packedSize)
        *packedSize = status == CodecStatus::Ok ? end : 0;
    return status;
}

bool IsPackedData(const void* bytes, std::size_t size)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // The same header test as ParseHeader, without checking that the size fields fit.
    return in && size >= 2 && in[1] == kMagic && (in[0] & kIdMask) == SquonkCodec::kHeaderId;
}
