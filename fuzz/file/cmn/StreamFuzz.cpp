// Fuzzes the chunk reader of the file streams with outside bytes, queued as
// memory sources: every chunk handed out must lie inside the ring with a
// length the ring can hold, every routed byte must come back out, and the
// stream must end (idle, or failed on a bad chunk) however the chunks lie.
// The first byte chooses the ring size, the channel table and whether the
// first source is cancelled halfway.
#include "file/cmn/FileStream.h"

#include "cmn/core/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t kEndTag = 0x66444E45; // "ENDf"
// Each round hands out at least one chunk or ends; far more rounds than any
// input has chunks means the stream stalled.
constexpr int kMaxRounds = 1 << 20;

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "stream fuzz: %s\n", what);
    std::abort();
}

// Takes and releases every chunk until the stream reads nothing more.
void Drain(FileStreamReader* first, int readers, const std::uint8_t* memory, std::size_t size)
{
    for (int round = 0;; ++round) {
        Check(round < kMaxRounds, "the stream stalled");
        bool took = false;
        for (int n = 1; n <= readers; ++n) {
            FileStreamReader* reader = StreamGetReader(first, n);
            while (std::uint8_t* chunk = StreamNextChunk(reader)) {
                const std::uint32_t length = LoadLE32(chunk + 4);
                Check(chunk >= memory && length >= 8 && length <= StreamMaxChunk(first) + 64, "a chunk of a bad length");
                Check(static_cast<std::size_t>(chunk - memory) + length <= size, "a chunk beyond the memory");
                StreamReleaseChunk(reader, chunk);
                took = true;
            }
        }
        bool idle = true;
        for (int n = 1; n <= readers; ++n) idle = idle && StreamIsIdle(StreamGetReader(first, n));
        if (idle) break;
        // A stream that is not idle with nothing to take must be blocked on
        // a chunk it was given back, so it cannot be here twice in a row.
        Check(took || StreamState(first) != kStreamStateBlocked, "blocked with nothing to release");
    }
    Check(StreamBuffered(first) == 0, "bytes left buffered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    const std::vector<std::uint8_t> input(data + 1, data + size);
    const int readers = 2;
    const std::size_t ring = (options & 3) == 0 ? 6144 : (options & 3) == 1 ? 20000 : 40000;
    std::vector<std::uint8_t> memory(StreamFixedSize(3, 3, readers) + ring);
    FileStreamReader* reader = StreamCreate(3, 3, readers, memory.data(), memory.size());
    Check(reader != nullptr, "no stream");
    StreamSetChannel(reader, 1, 0xFF, options & 0xF0, 2);
    StreamSetChannel(reader, 2, 0x100, 0x100, kStreamDiscard);
    const std::uint32_t id = StreamQueueMemory(reader, input.data(), input.size(), kEndTag);
    if (options & 4) {
        // Cancel the first source with one of its chunks taken; one loaded
        // whole already keeps its chunks.
        std::uint8_t* held = StreamNextChunk(reader);
        const bool loading = StreamSourceState(reader, id) == kStreamSourceLoading;
        StreamCancelSource(reader, id);
        if (loading)
            Check(StreamAvailable(reader) == 0 && StreamAvailable(StreamGetReader(reader, 2)) == 0,
                  "chunks left after a cancel");
        if (held) StreamReleaseChunk(reader, held);
    }
    StreamQueueMemory(reader, input.data(), input.size(), kEndTag);
    Drain(reader, readers, memory.data(), memory.size());
    if (options & 8) StreamFlush(reader);
    StreamClose(reader);
    return 0;
}
