// Squonk codec: the packer's exact output, round trips, every header form,
// and refusal of truncated, corrupt and oversized streams within the bounds.
#include "cmn/core/SquonkCodec.h"

#include "FreshArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One codec object serves every test in this file; all its operations are called through const
// methods.
const SquonkCodec codec;

// Packs into room for the worst case: the header, every byte a literal, one
// run byte per 112 literals and the end command.
Bytes Pack(const Bytes& input)
{
    // For a 300-byte input this reserves 6 + 300 + 2 + 1 = 309 bytes. The 6 allows for the wider
    // header, although inputs below 2^24 get a 5-byte one.
    Bytes out(6 + input.size() + input.size() / 112 + 1);
    // Encode returns the stream length, or 0 when it cannot finish. EXPECT_GT records a failed
    // pack without stopping the test, and the caller then compares an empty stream.
    const std::size_t length = codec.Encode(input.data(), input.size(), out.data(), out.size());
    EXPECT_GT(length, 0u);
    // Trimming to the written length lets callers compare the stream byte for byte with expected
    // streams.
    out.resize(length);
    return out;
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The cast wraps past 255, so ByteRange(250, 8) gives 250..255 followed by 0 and 1.
Bytes ByteRange(unsigned first, unsigned count)
{
    Bytes bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(first + i));
    return bytes;
}

// A small alphabet makes repeats common. With alphabet 4, every byte is 0..3, so the packer finds
// many short matches.
Bytes RandomBytes(std::mt19937& rng, std::size_t count, unsigned alphabet = 256)
{
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng() % alphabet);
    return bytes;
}

// One command of a stream, read by the table of the format.
struct Command {
    // Decoded from the first command byte: below 0x80 a 2-byte reference, below 0xC0 a 3-byte one,
    // below 0xE0 a 4-byte one, below 0xFC a literal run, and otherwise the end command.
    enum Kind { kReference, kRun, kEnd } kind;
    // Bytes of the command itself, without the literals that follow it.
    std::size_t commandBytes;
    // Literal bytes copied to the output before the reference's copy, or the run's or end
    // command's literal count.
    std::size_t literals;
    // Distance back from the output position, counted from 1, so offset 1 repeats the last byte.
    std::size_t offset;
    std::size_t length;
};

// Splits a packer-made stream (3-byte header, no packed-size field) into its commands.
std::vector<Command> Commands(const Bytes& stream)
{
    std::vector<Command> commands;
    // Bit 7 of the first header byte selects 4-byte sizes, which moves the first command from byte
    // 5 to byte 6.
    std::size_t ip = stream[0] & 0x80 ? 6 : 5;
    for (;;) {
        // at() throws on a read past the end, so a stream without an end command fails the test
        // instead of reading stray memory.
        const unsigned c = stream.at(ip);
        Command cmd{};
        if (c < 0x80) {
            const unsigned b1 = stream.at(ip + 1);
            // 2-byte form: length bits 2..4 plus 3 (3..10), offset bits 5..6 as bits 8..9 above
            // b1, plus 1 (1..1024). For 0x1D 0x70 this gives 1 literal, length 7 + 3 = 10 and
            // offset 0x70 + 1 = 113.
            cmd = {Command::kReference, 2, c & 3, ((c & 0x60) << 3) + b1 + 1, ((c >> 2) & 7) + 3};
        } else if (c < 0xC0) {
            const unsigned b1 = stream.at(ip + 1), b2 = stream.at(ip + 2);
            // 3-byte form: length is the low 6 bits plus 4 (4..67), the literal count is the top 2
            // bits of b1, and the offset has 14 bits plus 1 (1..16384).
            cmd = {Command::kReference, 3, b1 >> 6, ((b1 & 0x3F) << 8) + b2 + 1, (c & 0x3F) + 4};
        } else if (c < 0xE0) {
            const unsigned b1 = stream.at(ip + 1), b2 = stream.at(ip + 2), b3 = stream.at(ip + 3);
            // 4-byte form: bits 2..3 of c are length bits 8..9, so length runs 5..1028. Bit 4 is
            // offset bit 16. For 0xC7 0x00 0x02 0x20 this gives 3 literals, offset 2 + 1 = 3 and
            // length 256 + 32 + 5 = 293.
            cmd = {Command::kReference, 4, c & 3, ((c & 0x10) << 12) + (b1 << 8) + b2 + 1, ((c & 0x0C) << 6) + b3 + 5};
        } else if (c < 0xFC) {
            // A run carries a multiple of 4 literals: 0xE0 gives 4, 0xE1 gives 8 and 0xFB gives
            // (27 + 1) * 4 = 112.
            cmd = {Command::kRun, 1, ((c & 0x1F) + 1) * 4, 0, 0};
        } else {
            // The end command carries 0..3 trailing literals, so 0xFF ends with three.
            cmd = {Command::kEnd, 1, c & 3, 0, 0};
        }
        commands.push_back(cmd);
        ip += cmd.commandBytes + cmd.literals;
        if (cmd.kind == Command::kEnd) {
            // The end command plus its literals must close the stream exactly; any trailing byte
            // fails here.
            EXPECT_EQ(ip, stream.size());
            return commands;
        }
    }
}

// Unpacks into an exactly sized heap copy of the stream and an output with a
// guard zone behind the capacity, which must stay untouched.
struct Unpacked {
    CodecStatus status;
    Bytes output;
    // Left at the 0xDEADBEEF preset when the unpacker does not report a size, which lets refusal
    // tests prove that nothing was reported.
    std::uint32_t size;
};

Unpacked UnpackBounded(const Bytes& stream, std::size_t capacity)
{
    constexpr std::size_t kGuard = 64;
    const Bytes input(stream);
    // 0xA5 marks untouched bytes, both in the guard and, for header-level refusals, in the whole
    // capacity.
    Bytes output(capacity + kGuard, 0xA5);
    std::uint32_t size = 0xDEADBEEF;
    // The capacity passed is the requested one, not the vector size, so the guard bytes lie
    // outside what the unpacker may write.
    const CodecStatus status = codec.DecodeBounded(input.data(), input.size(), output.data(), capacity, &size);
    for (std::size_t i = capacity; i < output.size(); ++i)
        EXPECT_EQ(output[i], 0xA5) << "written beyond the capacity at " << i;
    // The guard is dropped only after it has been checked, so callers compare just the usable
    // output.
    output.resize(capacity);
    return {status, output, size};
}

// Packs the input, checks that every unpacker and the header walk give it
// back, and returns the stream.
Bytes RoundTrip(const Bytes& input)
{
    const Bytes stream = Pack(input);
    // GetUncompressedSize reads only the header's size field.
    EXPECT_EQ(codec.GetUncompressedSize(stream.data(), stream.size()), input.size());

    const Unpacked bounded = UnpackBounded(stream, input.size());
    EXPECT_EQ(bounded.status, CodecStatus::Ok);
    EXPECT_EQ(bounded.size, input.size());
    EXPECT_EQ(bounded.output, input);

    // Decode takes no lengths at all, so the output is sized exactly to the input's length for the
    // comparison.
    Bytes trusted(input.size());
    EXPECT_EQ(codec.Decode(stream.data(), trusted.data()), input.size());
    EXPECT_EQ(trusted, input);

    std::uint32_t unpacked = 0;
    std::size_t packed = 0;
    // The packer writes no packed-size field, yet packed must equal the whole stream. ReadHeader
    // finds it by walking the commands to the end command.
    EXPECT_EQ(codec.ReadHeader(stream.data(), stream.size(), &unpacked, &packed), CodecStatus::Ok);
    EXPECT_EQ(unpacked, input.size());
    EXPECT_EQ(packed, stream.size());
    return stream;
}

}  // namespace

TEST(SquonkCodec, PacksLiteralsRunsAndOverlappingReferencesExactly)
{
    const std::string abc = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "abc";
        return s;
    }();
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    // The abc stream reads as follows: size 0x00012C = 300, then 0xC7 carries 3 literals and
    // copies 293 bytes from offset 3, which is 296 bytes so far. The last 4 bytes go out as a run
    // of 4 (0xE0) because a match needs 4 bytes to spare. In the last case, 113 pending literals
    // flush a run of 112 first. The 113th literal then rides in 0x1D, which copies 10 bytes from
    // offset 113.
    const Case cases[] = {
        {"empty input", {}, {0x10, 0xFB, 0, 0, 0, 0xFC}},
        {"three bytes", BytesOf("xyz"), {0x10, 0xFB, 0, 0, 3, 0xFF, 'x', 'y', 'z'}},
        {"abc repeated 100 times: one overlapping 4-byte reference of offset 3 and length 293",
         BytesOf(abc),
         {0x10, 0xFB, 0x00, 0x01, 0x2C, 0xC7, 0x00, 0x02, 0x20, 'a', 'b', 'c', 0xE0, 'c', 'a', 'b', 'c', 0xFC}},
        {"113 pending literals: a run of 112, one literal inside a 2-byte reference",
         Concat({ByteRange(0, 113), ByteRange(0, 10), ByteRange(200, 4)}),
         Concat({{0x10, 0xFB, 0, 0, 127, 0xFB}, ByteRange(0, 112), {0x1D, 0x70, 112, 0xE0, 200, 201, 202, 203, 0xFC}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every expected stream must also unpack through all the paths in RoundTrip.
        EXPECT_EQ(RoundTrip(c.input), c.stream);
    }
}

TEST(SquonkCodec, ChoosesTheCommandByOffsetAndLength)
{
    // A prefix of `distance` bytes, a repeat of its first `length` bytes, then
    // 8 bytes that end the match: the packer takes a match only with 4 bytes
    // to spare after it.
    struct Case {
        std::size_t distance;
        std::size_t length;
        std::size_t commandBytes;
    };
    // The packer picks the 2-byte form up to offset 1024 and length 10, the 3-byte form up to
    // offset 16383 and length 67, and the 4-byte form beyond either limit. So {1025, 10} needs 3
    // bytes and {100, 68} needs 4.
    const Case cases[] = {
        {100, 3, 2},    {100, 10, 2},   {1024, 10, 2}, {100, 11, 3},    {1025, 10, 3},
        {16383, 67, 3}, {100, 68, 4},   {16383, 68, 4}, {3000, 1028, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " length " << c.length);
        // No 3-byte sequence repeats in the prefix: each triple is a 16-bit
        // counter and a tag byte above every high byte the counter reaches.
        Bytes prefix;
        for (std::size_t i = 0; prefix.size() < c.distance; ++i) {
            prefix.push_back(static_cast<std::uint8_t>(i));
            prefix.push_back(static_cast<std::uint8_t>(i >> 8));
            prefix.push_back(static_cast<std::uint8_t>(0x40 + (i % 7)));
        }
        // A distance that is not a multiple of 3 cuts the last triple short.
        prefix.resize(c.distance);
        Bytes repeat(prefix.begin(), prefix.begin() + static_cast<std::ptrdiff_t>(c.length));
        const Bytes input = Concat({prefix, repeat, ByteRange(0xF0, 8)});
        const Bytes stream = RoundTrip(input);
        bool found = false;
        for (const Command& cmd : Commands(stream)) {
            // Other references may occur in the stream. Only one with both this offset and this
            // length has to be present and have the expected width.
            if (cmd.kind == Command::kReference && cmd.offset == c.distance && cmd.length == c.length) {
                EXPECT_EQ(cmd.commandBytes, c.commandBytes);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no reference of that offset and length";
    }
}

TEST(SquonkCodec, FindsNothingBeyondTheWindowAndNothingLongerThan1028)
{
    std::mt19937 rng(11);
    const Bytes block = RandomBytes(rng, 40000);
    struct Case {
        const char* name;
        Bytes input;
        std::size_t farthest;  // expected largest offset
    };
    const Case cases[] = {
        {"a repeat 16383 back is found",
         Concat({Bytes(block.begin(), block.begin() + 16383), Bytes(block.begin(), block.begin() + 50), ByteRange(0, 4)}),
         16383},
        {"a repeat 16384 back is not",
         Concat({Bytes(block.begin(), block.begin() + 16384), Bytes(block.begin(), block.begin() + 50), ByteRange(0, 4)}),
         0},
        {"a long run of one byte", Bytes(10000, 0x33), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = RoundTrip(c.input);
        std::size_t farthest = 0;
        std::size_t longest = 0;
        for (const Command& cmd : Commands(stream)) {
            if (cmd.kind == Command::kReference) {
                farthest = std::max(farthest, cmd.offset);
                longest = std::max(longest, cmd.length);
            }
            if (cmd.kind == Command::kRun) {
                // 112 is the most literals a run command can encode.
                EXPECT_LE(cmd.literals, 112u);
            }
        }
        // Chance repeats in random data are short and pay only within 1024
        // bytes; only the planted repeat can reach the window's end.
        if (c.farthest == 0) {
            // Expected 0 means no reference may reach the planted repeat's offset.
            EXPECT_LT(farthest, 16383u);
        } else {
            EXPECT_EQ(farthest, c.farthest);
        }
        EXPECT_LE(longest, 1028u);
    }
    const Bytes zeros(10000, 0);
    std::size_t longest = 0;
    for (const Command& cmd : Commands(Pack(zeros)))
        longest = std::max(longest, cmd.length);
    // 10000 zeros need several references, and each one stops at the 4-byte form's maximum of
    // 1028.
    EXPECT_EQ(longest, 1028u);
}

TEST(SquonkCodec, RandomRoundTrips)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 60; ++round) {
        // The first 12 rounds cover sizes 0..11, where header and end-literal edge cases lie.
        // Later rounds go up to 39999 bytes.
        const std::size_t size = round < 12 ? static_cast<std::size_t>(round) : rng() % 40000;
        Bytes input;
        switch (round % 4) {
        case 0:  // incompressible
            input = RandomBytes(rng, size);
            break;
        case 1:  // few symbols, many short matches
            input = RandomBytes(rng, size, 4);
            break;
        case 2:  // copies of earlier pieces at every distance, some overlapping
            input = RandomBytes(rng, std::min<std::size_t>(size, 64));
            while (input.size() < size) {
                // from + i always stays inside input because every step appends one byte. When
                // count exceeds the bytes after from, the copy reads bytes this same loop
                // appended, giving overlapping repeats.
                const std::size_t from = rng() % input.size();
                const std::size_t count = 1 + rng() % 1500;
                for (std::size_t i = 0; i < count && input.size() < size; ++i)
                    input.push_back(input[from + i]);
                // An occasional random byte breaks a copy, so matches do not simply merge.
                if (rng() % 3 == 0)
                    input.push_back(static_cast<std::uint8_t>(rng()));
            }
            break;
        default:  // long runs of one byte
            while (input.size() < size)
                input.insert(input.end(), std::min<std::size_t>(size - input.size(), rng() % 3000),
                             static_cast<std::uint8_t>(rng()));
            break;
        }
        SCOPED_TRACE(testing::Message() << "round " << round << " size " << size);
        RoundTrip(input);
    }
}

TEST(SquonkCodec, HeaderWidthFollowsTheInputSize)
{
    struct Case {
        std::size_t size;
        Bytes header;
    };
    // 0xFFFFFF is the largest size that fits the 3-byte field. One byte more needs 4 bytes and
    // sets bit 7, which turns 0x10 into 0x90.
    const Case cases[] = {
        {0xFFFFFF, {0x10, 0xFB, 0xFF, 0xFF, 0xFF}},
        {0x1000000, {0x90, 0xFB, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes input(c.size);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<std::uint8_t>(i / 4096);
        const Bytes stream = RoundTrip(input);
        EXPECT_EQ(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(c.header.size())), c.header);
    }
}

TEST(SquonkCodec, UnpacksEveryCommandAndHeaderForm)
{
    struct Case {
        const char* name;
        Bytes stream;
        Bytes output;
    };
    // Traces: 0x02 0x01 writes "ab" and then copies 3 bytes from offset 2, giving "ababa". 0x80
    // 0xC0 0x02 writes 3 literals and then copies 4 from offset 3. 0xC5 0 0 0 writes one 'q' and
    // then copies (4 << 6) + 5 = 261 bytes from offset 1, giving 262 bytes. Header bit 0 adds a
    // packed-size field before the size, which the unpacker skips.
    const Case cases[] = {
        {"2-byte reference overlapping its own output", {0x10, 0xFB, 0, 0, 5, 0x02, 0x01, 'a', 'b', 0xFC},
         BytesOf("ababa")},
        {"3-byte reference with literals in its second byte", {0x10, 0xFB, 0, 0, 7, 0x80, 0xC0, 0x02, 'x', 'y', 'z', 0xFC},
         BytesOf("xyzxyzx")},
        {"4-byte reference with a length above 255", {0x10, 0xFB, 0, 0x01, 0x06, 0xC5, 0x00, 0x00, 0x00, 'q', 0xFC},
         Bytes(262, 'q')},
        {"literal run", {0x10, 0xFB, 0, 0, 8, 0xE1, '1', '2', '3', '4', '5', '6', '7', '8', 0xFC}, BytesOf("12345678")},
        {"end command with literals", {0x10, 0xFB, 0, 0, 2, 0xFE, 'h', 'i'}, BytesOf("hi")},
        {"4-byte sizes", {0x90, 0xFB, 0, 0, 0, 2, 0xFE, 'h', 'i'}, BytesOf("hi")},
        {"packed-size field", {0x11, 0xFB, 0, 0, 8, 0, 0, 2, 0xFE, 'h', 'i'}, BytesOf("hi")},
        {"4-byte sizes and packed-size field", {0x91, 0xFB, 0, 0, 0, 9, 0, 0, 0, 2, 0xFE, 'h', 'i'}, BytesOf("hi")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unpacked bounded = UnpackBounded(c.stream, c.output.size());
        ASSERT_EQ(bounded.status, CodecStatus::Ok);
        EXPECT_EQ(bounded.output, c.output);
        EXPECT_EQ(bounded.size, c.output.size());
        Bytes trusted(c.output.size());
        EXPECT_EQ(codec.Decode(c.stream.data(), trusted.data()), c.output.size());
        EXPECT_EQ(trusted, c.output);
        std::size_t packed = 0;
        // ReadHeader accepts nullptr for the unpacked size.
        EXPECT_EQ(codec.ReadHeader(c.stream.data(), c.stream.size(), nullptr, &packed), CodecStatus::Ok);
        EXPECT_EQ(packed, c.stream.size());
    }
}

TEST(SquonkCodec, UnpacksReferencesBeyondThePackersWindow)
{
    // Offsets above 65536 use bit 4 of the 4-byte command, which the packer
    // never writes but streams may hold.
    std::mt19937 rng(3);
    // 70000 is a multiple of 112, so the subtraction removes nothing and each run command carries
    // exactly 112 literals.
    const Bytes literals = RandomBytes(rng, 70000 - 70000 % 112);
    Bytes stream = {0x10, 0xFB};
    // The 6 extra bytes are the 'z' literal and the 5 bytes the reference copies.
    const std::size_t total = literals.size() + 6;
    stream.insert(stream.end(), {static_cast<std::uint8_t>(total >> 16), static_cast<std::uint8_t>(total >> 8),
                                 static_cast<std::uint8_t>(total)});
    for (std::size_t i = 0; i < literals.size(); i += 112) {
        stream.push_back(0xFB);
        stream.insert(stream.end(), literals.begin() + static_cast<std::ptrdiff_t>(i),
                      literals.begin() + static_cast<std::ptrdiff_t>(i + 112));
    }
    const std::size_t m = literals.size() - 1;  // back to the first byte
    // m = 69999 = 0x1116F. m >> 16 is 1, which sets bit 4 (offset bit 16), and the +1 is one
    // literal. The offset is 0x10000 + 0x1100 + 0x6F + 1 = 70000, measured after the 'z', and
    // length bits 0 give 5.
    stream.insert(stream.end(), {static_cast<std::uint8_t>(0xC0 + ((m >> 16) << 4) + 1),
                                 static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m), 0, 'z', 0xFC});
    Bytes expected = literals;
    expected.push_back('z');
    expected.insert(expected.end(), literals.begin() + 1, literals.begin() + 6);
    const Unpacked bounded = UnpackBounded(stream, total);
    ASSERT_EQ(bounded.status, CodecStatus::Ok);
    EXPECT_EQ(bounded.output, expected);
}

TEST(SquonkCodec, RefusesMalformedStreamsWithinTheBounds)
{
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t capacity;
        CodecStatus status;
    };
    // Some traces: 0x00 0x00 copies from offset 1 before any output exists. 0x02 0x02 after "ab"
    // asks for offset 3. 0xFF with three literals against a size of 2 overfills. The last case
    // declares 0xFFFFFFFF bytes against a capacity of 16.
    const Case cases[] = {
        {"empty block", {}, 16, CodecStatus::NotPacked},
        {"other magic", {0x10, 0xFA, 0, 0, 2, 0xFE, 'h', 'i'}, 16, CodecStatus::NotPacked},
        {"other header id", {0x12, 0xFB, 0, 0, 2, 0xFE, 'h', 'i'}, 16, CodecStatus::NotPacked},
        {"size field cut", {0x10, 0xFB, 0, 0}, 16, CodecStatus::NotPacked},
        {"packed-size field but no room for the size", {0x11, 0xFB, 0, 0, 8, 0, 0}, 16, CodecStatus::NotPacked},
        {"no end command", {0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd'}, 16, CodecStatus::Truncated},
        {"run cut short", {0x10, 0xFB, 0, 0, 8, 0xE1, 'a', 'b', 'c'}, 16, CodecStatus::Truncated},
        {"reference command cut", {0x10, 0xFB, 0, 0, 8, 0xC5, 0x00}, 16, CodecStatus::Truncated},
        {"end literals cut", {0x10, 0xFB, 0, 0, 3, 0xFF, 'a'}, 16, CodecStatus::Truncated},
        {"reference before the output start", {0x10, 0xFB, 0, 0, 3, 0x00, 0x00, 0xFC}, 16, CodecStatus::Corrupt},
        {"reference one byte too far back", {0x10, 0xFB, 0, 0, 5, 0x02, 0x02, 'a', 'b', 0xFC}, 16,
         CodecStatus::Corrupt},
        {"more bytes than the header gives", {0x10, 0xFB, 0, 0, 2, 0xFF, 'a', 'b', 'c'}, 16, CodecStatus::Corrupt},
        {"reference past the header's size", {0x10, 0xFB, 0, 0, 4, 0x02, 0x01, 'a', 'b', 0xFC}, 16,
         CodecStatus::Corrupt},
        {"fewer bytes than the header gives", {0x10, 0xFB, 0, 0, 5, 0xFE, 'h', 'i'}, 16, CodecStatus::Corrupt},
        {"header's size above the capacity", {0x10, 0xFB, 0, 0, 2, 0xFE, 'h', 'i'}, 1, CodecStatus::OutputTooSmall},
        {"4-byte size above the capacity", {0x90, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC}, 16,
         CodecStatus::OutputTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unpacked bounded = UnpackBounded(c.stream, c.capacity);
        EXPECT_EQ(bounded.status, c.status);
        EXPECT_EQ(bounded.size, 0xDEADBEEFu) << "a size reported for a refused stream";
        // These refusals come from the header alone, so the output must never have been written.
        if (c.status == CodecStatus::NotPacked || c.status == CodecStatus::OutputTooSmall) {
            EXPECT_EQ(bounded.output, Bytes(c.capacity, 0xA5)) << "output touched before the header was accepted";
        }
        // ReadHeader gets no capacity, so it cannot report OutputTooSmall. For every other refusal
        // it must give the same status and reset packed, which starts at 1, to 0.
        if (c.status != CodecStatus::OutputTooSmall) {
            std::size_t packed = 1;
            EXPECT_EQ(codec.ReadHeader(c.stream.data(), c.stream.size(), nullptr, &packed), c.status);
            EXPECT_EQ(packed, 0u);
        }
    }
}

TEST(SquonkCodec, RefusesEveryTruncationOfAPackedStream)
{
    std::mt19937 rng(5);
    // An alphabet of 5 makes the stream contain references, so cuts fall inside every kind of
    // command.
    Bytes input = RandomBytes(rng, 300, 5);
    const Bytes stream = Pack(input);
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        // A cut below 5 bytes cannot hold the 3-byte-size header, which this 300-byte input gets.
        // Every longer cut loses the end command or part of it.
        const CodecStatus expected = cut < 5 ? CodecStatus::NotPacked : CodecStatus::Truncated;
        EXPECT_EQ(UnpackBounded(prefix, input.size()).status, expected);
        std::size_t packed = 0;
        EXPECT_EQ(codec.ReadHeader(prefix.data(), prefix.size(), nullptr, &packed), expected);
    }
}

TEST(SquonkCodec, DamagedStreamsNeverLeaveTheirBounds)
{
    // Every damaged stream is unpacked from an exactly sized copy into an
    // output with a guard zone; under the sanitizers any stray access stops
    // the test, and accepted streams must fill exactly the header's size.
    std::mt19937 rng(99);
    const Bytes input = RandomBytes(rng, 2000, 6);
    const Bytes stream = Pack(input);
    int refused = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        Bytes damaged = stream;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            damaged[5 + rng() % (damaged.size() - 5)] = static_cast<std::uint8_t>(rng());
        const Unpacked bounded = UnpackBounded(damaged, input.size());
        if (bounded.status == CodecStatus::Ok) {
            // A damaged stream that is still accepted must fill exactly the header's size, no
            // less.
            EXPECT_EQ(bounded.size, input.size());
        } else {
            ++refused;
        }
    }
    // More than half of the 2000 damaged streams must be refused.
    EXPECT_GT(refused, 1000);
}

TEST(SquonkCodec, PackingRespectsTheOutputCapacity)
{
    std::mt19937 rng(13);
    const Bytes input = RandomBytes(rng, 500);
    // MeasureEncoded returns the length Encode would produce, without writing anything.
    const std::size_t length = codec.MeasureEncoded(input.data(), input.size());
    ASSERT_GT(length, input.size());  // incompressible: header and run bytes on top
    // Each capacity is short of the needed length. Encode must then return 0 and leave everything
    // past the capacity untouched; bytes within the capacity may have been written.
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{3}, length / 2, length - 1}) {
        SCOPED_TRACE(capacity);
        Bytes out(capacity + 64, 0x5A);
        EXPECT_EQ(codec.Encode(input.data(), input.size(), out.data(), capacity), 0u);
        for (std::size_t i = capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0x5A) << "written beyond the capacity at " << i;
    }
    Bytes exact(length);
    EXPECT_EQ(codec.Encode(input.data(), input.size(), exact.data(), exact.size()), length);
    // An exactly sized output gives the same bytes as the roomy one used by Pack.
    EXPECT_EQ(exact, Pack(input));
}

TEST(SquonkCodec, GetUncompressedSizeRecognisesOnlyItsOwnHeaders)
{
    struct Case {
        const char* name;
        Bytes block;
        std::uint32_t size;
    };
    // Only bits 7 and 0 of the first byte may vary: 0x30 has another bit under 0x7E set and is
    // rejected. 0x91 needs 2 + 4 + 4 = 10 bytes, so 9 are too few.
    const Case cases[] = {
        {"3-byte size", {0x10, 0xFB, 0x12, 0x34, 0x56}, 0x123456},
        {"packed-size field first: size at offset 5", {0x11, 0xFB, 0xAA, 0xAA, 0xAA, 0x00, 0x01, 0x02}, 0x102},
        {"4-byte size", {0x90, 0xFB, 0x12, 0x34, 0x56, 0x78}, 0x12345678},
        {"4-byte packed-size field first", {0x91, 0xFB, 9, 9, 9, 9, 0x01, 0x02, 0x03, 0x04}, 0x01020304},
        {"second byte not 0xFB", {0x10, 0xFC, 0, 0, 9}, 0},
        {"other bits under the mask 0x7E", {0x30, 0xFB, 0, 0, 9}, 0},
        {"header cut short", {0x91, 0xFB, 9, 9, 9, 9, 0x01, 0x02, 0x03}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block(c.block);
        EXPECT_EQ(codec.GetUncompressedSize(block.data(), block.size()), c.size);
        std::uint32_t unpacked = 1;
        // On an unrecognised header, ReadHeader sets the unpacked size, preset to 1, to 0.
        codec.ReadHeader(block.data(), block.size(), &unpacked, nullptr);
        EXPECT_EQ(unpacked, c.size);
    }
    // A null block gives 0 whatever length is claimed.
    EXPECT_EQ(codec.GetUncompressedSize(nullptr, 100), 0u);
    EXPECT_EQ(codec.Decode(nullptr, nullptr), 0u);
}

namespace {

struct HookLog {
    int allocations = 0;
    int frees = 0;
    bool fail = false;
    std::vector<std::string> names;
};
HookLog g_hooks;

// Logs each request by name. While fail is set it returns nullptr, so tests can simulate a table
// that cannot be allocated.
void* LoggingAllocate(const char* name, int size, int alignment, int, int)
{
    ++g_hooks.allocations;
    g_hooks.names.push_back(name);
    return g_hooks.fail ? nullptr
                        : ::operator new(static_cast<std::size_t>(size), std::align_val_t{static_cast<std::size_t>(alignment)});
}

void LoggingFree(void* block)
{
    ++g_hooks.frees;
    ::operator delete(block, std::align_val_t{16});
}

class SquonkCodecMemory : public testing::Test {
protected:
    void SetUp() override
    {
        // Counters, names and the fail flag start fresh for each test.
        g_hooks = {};
        // SetCodecMemory returns the pair it replaces. TearDown puts that pair back so later tests
        // see the original hooks.
        previous_ = SetCodecMemory({LoggingAllocate, LoggingFree});
    }
    void TearDown() override { SetCodecMemory(previous_); }

private:
    CodecMemory previous_{};
};

}  // namespace

TEST_F(SquonkCodecMemory, TablesComeFromTheHooksAndGoBack)
{
    const Bytes input = BytesOf("hooked hooked hooked");
    EXPECT_GT(codec.MeasureEncoded(input.data(), input.size()), 0u);
    // A single measurement allocates two tables, head first and then chain, and frees both before
    // it returns.
    EXPECT_EQ(g_hooks.allocations, 2);
    EXPECT_EQ(g_hooks.frees, 2);
    EXPECT_EQ(g_hooks.names, (std::vector<std::string>{"SquonkCodec::head", "SquonkCodec::chain"}));
}

TEST_F(SquonkCodecMemory, PackingFailsWithZeroWhenATableCannotBeHad)
{
    g_hooks.fail = true;
    const Bytes input = BytesOf("no memory");
    Bytes out(64, 0x5A);
    // When a table cannot be had, Encode returns 0 and writes nothing to the output.
    EXPECT_EQ(codec.Encode(input.data(), input.size(), out.data(), out.size()), 0u);
    EXPECT_EQ(out, Bytes(64, 0x5A));
    // Nothing is freed.
    EXPECT_EQ(g_hooks.frees, 0);
}

namespace {

struct SecondPairLog {
    int allocations = 0;
    int frees = 0;
};
SecondPairLog g_second;

void* SecondAllocate(const char*, int size, int, int, int)
{
    ++g_second.allocations;
    return ::operator new(static_cast<std::size_t>(size));
}

void SecondFree(void* block)
{
    ++g_second.frees;
    ::operator delete(block);
}

}  // namespace

TEST_F(SquonkCodecMemory, TheGeneralHookForwardsToTheCodecMemoryUntilSet)
{
    // While no general pair is set, general requests go through the codec memory's allocate and
    // free.
    void* block = CodecGeneralAllocate("UI::block", 32, 16, 0, 0);
    ASSERT_NE(block, nullptr);
    CodecGeneralFree(block);
    EXPECT_EQ(g_hooks.allocations, 1);
    EXPECT_EQ(g_hooks.frees, 1);

    g_second = {};
    const CodecMemory before = SetCodecGeneralMemory({SecondAllocate, SecondFree});
    // The returned previous pair is empty, which shows the general hook had not been set before.
    EXPECT_EQ(before.allocate, nullptr);
    block = CodecGeneralAllocate("UI::block", 32, 16, 0, 0);
    CodecGeneralFree(block);
    EXPECT_EQ(g_second.allocations, 1);
    EXPECT_EQ(g_second.frees, 1);
    EXPECT_EQ(g_hooks.allocations, 1) << "the codec memory is left alone";
    // The packer keeps to the first pair.
    EXPECT_GT(codec.MeasureEncoded("abcabcabc", 9), 0u);
    // One measurement adds its two table allocations to the first pair, giving 1 + 2 = 3.
    EXPECT_EQ(g_hooks.allocations, 3);
    // Restoring the empty pair makes general requests fall back to the codec memory again.
    SetCodecGeneralMemory(before);
}

// The game's hooks: block heap 0, by name, and its free.
class SquonkCodecOnBlockHeaps : public FreshArena {};

TEST_F(SquonkCodecOnBlockHeaps, TheBlockHeapsServeAsCodecMemory)
{
    // The block heap's named allocate and its free fit the codec memory hooks directly.
    const CodecMemory previous = SetCodecMemory({VorHeap::AllocNamed, VorHeap::Free});
    const Bytes input = BytesOf("heap zero heap zero heap zero");
    const int freeBefore = VorHeap::GetTotalFree(0);
    EXPECT_GT(codec.MeasureEncoded(input.data(), input.size()), 0u);
    // Heap 0's total free space returning to its earlier value shows both tables were freed.
    EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore) << "both tables went back";
    // The measured length equals the length of a real pack.
    EXPECT_EQ(Pack(input).size(), codec.MeasureEncoded(input.data(), input.size()));
    SetCodecMemory(previous);
}

// The codec object: its name, its settings and its operations in their slots.
TEST(SquonkCodecObject, IsACodecNamedSquonkWithItsFiveSettings)
{
    const SquonkCodec squonk;
    const Codec& base = squonk;
    EXPECT_STREQ(base.Name(), "Squonk");
    const CodecSettings& settings = base.Settings();
    // The settings are checked exactly as stored: word0 1, headerId 16, byte0 32, byte1 1 and
    // byte2 1.
    EXPECT_EQ(settings.word0, 1u);
    EXPECT_EQ(settings.headerId, 16u);
    EXPECT_EQ(settings.byte0, 32);
    EXPECT_EQ(settings.byte1, 1);
    EXPECT_EQ(settings.byte2, 1);

    const Bytes input = BytesOf("abcabcabcabcabcabc");
    const std::size_t length = base.MeasureEncoded(input.data(), input.size());
    Bytes stream(length);
    EXPECT_EQ(base.Encode(input.data(), input.size(), stream.data(), stream.size()), length);
    // With a null output and zero capacity, Encode only measures and returns the full length,
    // rather than the 0 it returns for a short real buffer.
    EXPECT_EQ(base.Encode(input.data(), input.size(), nullptr, 0), length);
    EXPECT_EQ(base.GetUncompressedSize(stream.data(), stream.size()), input.size());
    Bytes output(input.size());
    // Decode through the base reference returns the unpacked length and restores the input.
    EXPECT_EQ(base.Decode(stream.data(), output.data()), input.size());
    EXPECT_EQ(output, input);
}
