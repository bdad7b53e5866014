// Run coding: values are classified against the previous frame and grouped
// into triples of runs (unchanged, small change, large change) within chunks;
// a triple of short runs takes one packed opcode.
#include "cmn/app/replay/RunCoding.h"

#include <cassert>

namespace REPLAY {

namespace {

// The order of the values matters: a triple holds its runs in this order, and in CodeFrame a value
// of a lower class than the current run starts a new triple.
enum RunClass { kClassUnchanged = 0, kClassSmall = 1, kClassLarge = 2 };

// A chunk ends at a class change once it has classified this many values
// or uses this many triples.
constexpr int kChunkValues = 15;
constexpr int kChunkTriples = 10;
// Each run of a packed triple gets two bits of the opcode, so runs of at most 3 can be packed.
constexpr int kPackedRunLimit = 3;

std::uint16_t LoadValue(const std::uint8_t* frame, int index)
{
    // A value is two bytes, low byte first.
    return static_cast<std::uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
}

void StoreValue(std::uint8_t* frame, int index, std::uint16_t value)
{
    frame[2 * index] = static_cast<std::uint8_t>(value);
    frame[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int16_t Change(std::uint16_t now, std::uint16_t before)
{
    // The difference wraps modulo 65536, so now 2 and before 65535 give a change of 3, which still
    // counts as small.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(now - before));
}

struct Triple {
    int start = 0;           // index of its first value
    int runs[3] = {};        // unchanged, small, large, in that order
};

class RunEncoder {
public:
    RunEncoder(const std::uint8_t* current, const std::uint8_t* previous, int previousCount, std::uint8_t* out, int capacity)
        : current_(current), previous_(previous), previousCount_(previousCount), out_(out), capacity_(capacity)
    {
    }

    int Classify(int index) const
    {
        // A value past the end of the previous frame has nothing to be compared with, so it is
        // always stored raw.
        if (index >= previousCount_)
            return kClassLarge;
        const int change = Change(LoadValue(current_, index), LoadValue(previous_, index));
        if (change == 0)
            return kClassUnchanged;
        return change >= -127 && change <= 127 ? kClassSmall : kClassLarge;
    }

    void Emit(const Triple& triple)
    {
        const int unchanged = triple.runs[kClassUnchanged];
        const int small = triple.runs[kClassSmall];
        const int large = triple.runs[kClassLarge];
        const int smallStart = triple.start + unchanged;
        const int largeStart = smallStart + small;
        // The packed opcode keeps 00 in its top bits and the runs in its low six. E.g. runs 2, 1
        // and 3 give 2*16 + 1*4 + 3 = 0x27.
        const bool packed = unchanged <= kPackedRunLimit && small <= kPackedRunLimit && large <= kPackedRunLimit;
        if (packed) {
            Byte(static_cast<std::uint8_t>(kRunPacked | (unchanged * 16 + small * 4 + large)));
        } else {
            // Unpacked runs each get their own opcode. The large run's opcode is written after the
            // small run's bytes, so every opcode is followed at once by its own data, which is the
            // order DecodeFrame reads it in.
            if (unchanged > 0)
                Opcode(kRunUnchanged, unchanged);
            if (small > 0)
                Opcode(kRunSmall, small);
        }
        // Each small change is kept as its low byte; Classify has already limited it to -127..127.
        for (int i = smallStart; i < largeStart; ++i)
            Byte(static_cast<std::uint8_t>(Change(LoadValue(current_, i), LoadValue(previous_, i))));
        if (!packed && large > 0)
            Opcode(kRunLarge, large);
        for (int i = largeStart; i < largeStart + large; ++i) {
            const std::uint16_t value = LoadValue(current_, i);
            Byte(static_cast<std::uint8_t>(value));
            Byte(static_cast<std::uint8_t>(value >> 8));
        }
    }

    int Size() const { return overflow_ ? -1 : size_; }

private:
    void Byte(std::uint8_t value)
    {
        // When the output is full, later bytes are dropped and the overflow is remembered, so Size
        // reports -1 instead of a truncated length.
        if (size_ >= capacity_) {
            overflow_ = true;
            return;
        }
        out_[size_++] = value;
    }

    void Opcode(std::uint8_t command, int count)
    {
        assert(count > 0 && count <= 0xFFFF);
        // A count of 1 to 63 fits in the opcode's low six bits. A larger count leaves them 0 and
        // follows as 16 bits, e.g. 100 gives command, 0x64, 0x00.
        if (count < 64) {
            Byte(static_cast<std::uint8_t>(command | count));
            return;
        }
        Byte(command);
        Byte(static_cast<std::uint8_t>(count));
        Byte(static_cast<std::uint8_t>(count >> 8));
    }

    const std::uint8_t* current_;
    const std::uint8_t* previous_;
    int previousCount_;
    std::uint8_t* out_;
    int capacity_;
    int size_ = 0;
    bool overflow_ = false;
};

} // namespace

int CodeFrame(const std::uint8_t* current, int currentBytes, const std::uint8_t* previous, int previousBytes,
              std::uint8_t* out, int outCapacity)
{
    // Frames are arrays of 16-bit values, so both byte counts must be even.
    assert(currentBytes % 2 == 0 && previousBytes % 2 == 0);
    const int count = currentBytes / 2;
    RunEncoder encoder(current, previous, previousBytes / 2, out, outCapacity);
    int index = 0;
    while (index < count) {
        // One chunk: triples of runs until a class change ends it.
        Triple triple;
        triple.start = index;
        int triples = 1;
        int classified = 0;
        int runClass = encoder.Classify(index);
        while (index < count) {
            const int valueClass = encoder.Classify(index);
            if (valueClass != runClass) {
                // A class change ends the chunk only when it leaves a small or large run after 15
                // values or 10 triples. Leaving an unchanged run never ends a chunk.
                if (runClass != kClassUnchanged && (classified >= kChunkValues || triples >= kChunkTriples))
                    break;
                // A change to a lower class cannot extend the triple, because runs are kept in the
                // order unchanged, small, large. The triple is emitted and a new one starts at
                // this value. E.g. classes U U S L U give {2,1,1}, then a new triple begins. A
                // change upward stays in the same triple.
                if (valueClass < runClass) {
                    encoder.Emit(triple);
                    triple = Triple{};
                    triple.start = index;
                    ++triples;
                }
                runClass = valueClass;
            }
            ++triple.runs[valueClass];
            ++classified;
            ++index;
        }
        // Emits the last triple of the chunk, both when the chunk was broken off and when the
        // frame's values ran out.
        encoder.Emit(triple);
    }
    return encoder.Size();
}

bool DecodeFrame(const std::uint8_t* coded, int codedBytes, const std::uint8_t* previous, int previousBytes,
                 std::uint8_t* out, int frameBytes)
{
    const int count = frameBytes / 2;
    const int previousCount = previousBytes / 2;
    int in = 0;
    int index = 0;
    // Unchanged values are copied from the previous frame. The run fails if it would pass the end
    // of the frame or of the previous frame.
    auto copy = [&](int n) {
        if (n > count - index || index + n > previousCount)
            return false;
        for (int end = index + n; index < end; ++index)
            StoreValue(out, index, LoadValue(previous, index));
        return true;
    };
    // Each value is the previous value plus one signed byte, wrapping modulo 65536. The run needs
    // the previous values and one coded byte per value.
    auto addBytes = [&](int n) {
        if (n > count - index || index + n > previousCount || n > codedBytes - in)
            return false;
        for (int end = index + n; index < end; ++index) {
            const auto change = static_cast<std::int8_t>(coded[in++]);
            StoreValue(out, index, static_cast<std::uint16_t>(LoadValue(previous, index) + change));
        }
        return true;
    };
    // Raw values need only two coded bytes each, so they may lie beyond the end of the previous
    // frame.
    auto raw = [&](int n) {
        if (n > count - index || 2 * n > codedBytes - in)
            return false;
        for (int end = index + n; index < end; ++index, in += 2)
            StoreValue(out, index, static_cast<std::uint16_t>(coded[in] | coded[in + 1] << 8));
        return true;
    };
    while (index < count) {
        // Running out of code before all frameBytes/2 values are rebuilt fails the decode.
        if (in >= codedBytes)
            return false;
        const std::uint8_t opcode = coded[in++];
        // A low-six-bit count of 0 means a 16-bit count follows, low byte first.
        int n = opcode & 0x3F;
        if (n == 0) {
            if (codedBytes - in < 2)
                return false;
            n = coded[in] | coded[in + 1] << 8;
            in += 2;
        }
        bool good = false;
        switch (opcode & 0xC0) {
        case kRunUnchanged: good = copy(n); break;
        case kRunSmall: good = addBytes(n); break;
        case kRunLarge: good = raw(n); break;
        // In a packed opcode, bits 5–4 hold the unchanged run, bits 3–2 the small run and bits 1–0
        // the large run, rebuilt in that order.
        default: good = copy((n >> 4) & 3) && addBytes((n >> 2) & 3) && raw(n & 3); break;
        }
        if (!good)
            return false;
    }
    // The loop ends once exactly count values are filled; coded bytes left after that are not
    // read.
    return true;
}

} // namespace REPLAY
