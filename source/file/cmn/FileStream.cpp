// File streams: the stream block in the caller's memory, the ring and its
// three positions, parsing and routing of chunks, and the chain of reads.
//
// The ring runs from the consumer (the oldest chunk still in use) over the
// parse position (chunks before it are parsed) to the fill position (the end
// of the data read). While the data has not wrapped, consumer <= parse <=
// fill <= ring end - 64. Once the free room behind the fill is too small, the
// partial chunk at the parse position moves to the ring start and a wrap
// marker takes its place: the data has wrapped, parse and fill lie below the
// consumer (fill at least 2 bytes below), until the consumer follows the
// marker. Each position also counts the bytes passed since the stream began
// (a wrap counts the bytes it skips), so where a source's data starts and
// ends is known however often the ring has wrapped.
//
// Every field is guarded by the stream's lock. Read completions run on the
// I/O thread under it; a request is issued under it, and the file layer takes
// its own locks after the stream's, never the other way round.
#include "file/cmn/FileStream.h"
#include "file/cmn/FileLayer.h"

#include "cmn/core/Alignment.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/core/CriticalSection.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "file/cmn/FileDevice.h"
#include "file/cmn/FileLayerInternal.h"
#include "file/cmn/FileRequest.h"
#include "file/cmn/FileSync.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr char kStreamMagic[4] = {'S', 'T', 'R', 'M'};
constexpr std::uint32_t kTagWrap = 0xFFFFFFFF;      // the data goes on at the ring start
constexpr std::uint32_t kTagConsumed = 0xFFFFFFFE;  // consumed or skipped
constexpr std::uint32_t kMaxSizeWord = 0xFFFFFF;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kRingAlignment = 64;
constexpr std::size_t kRingSlack = 64;  // kept free before the ring end
constexpr std::size_t kWrapGap = 65;    // kept between the fill and a consumer ahead of it
constexpr std::uint64_t kOpenEnd = ~std::uint64_t{0};
constexpr int kMaxSources = 256;
constexpr int kMaxChannels = 16;
constexpr std::uint32_t kSourceGeneration = 0x100;
constexpr std::uint8_t kClosePriority = 100;

enum SourceKind : std::uint8_t { kSourceFile, kSourceMemory };

struct StreamSource {
    std::uint32_t id;       // slot index in the low 8 bits, a generation above
    std::uint8_t state;
    std::uint8_t kind;
    StreamSource* next;     // the queue, or the free list
    char name[kStreamMaxFileName + 1];
    const std::uint8_t* memory;
    std::uint64_t size;     // of a memory source
    std::uint64_t offset;   // where a file source starts
    std::uint32_t endTag;
    std::uint64_t start;    // stream positions of its data
    std::uint64_t end;      // kOpenEnd while loading
    std::uint64_t copied;   // bytes of a memory source copied
};

struct StreamChannel {
    std::uint32_t mask;
    std::uint32_t value;
    std::int32_t target;
};

struct StreamBlock;

} // namespace

struct FileStreamReader {
    StreamBlock* stream;
    int number;              // from 1
    std::uint32_t available; // bytes routed and not taken
    std::uint8_t* current;   // the oldest chunk not taken, or null
    std::uint64_t currentAt; // its stream position
};

namespace {

struct StreamBlock {
    char magic[4];
    CriticalSection lock;
    StreamSource* sources;
    int sourceCount;
    FileStreamReader* readers;
    int readerCount;
    StreamChannel* channels;
    int channelCount;

    std::uint8_t* ringStart;
    std::uint8_t* ringEnd;
    std::uint8_t* consumer;
    std::uint8_t* parse;
    std::uint8_t* fill;
    std::uint64_t consumerAt;
    std::uint64_t parseAt;
    bool wrapped;

    int state;
    std::uint8_t normalPriority;
    std::uint8_t urgentPriority;
    std::uint32_t lowWater;
    bool urgent;
    std::uint32_t buffered;

    StreamSource* first;    // the queue, oldest first
    StreamSource* last;
    StreamSource* current;  // the loading source, null between sources
    StreamSource* freeSources;

    char fileName[filelayer::kMaxPathLength];
    FileNode* file;
    std::uint64_t fileOffset;
    FileRequestId inFlight; // the open or read of the stream, 0 when none
    std::uint8_t openPriority;
    std::uint32_t asked;
    std::uint32_t readSize;
    std::uint32_t maxChunk;
};

constexpr std::size_t kBlockPart = AlignUp(sizeof(StreamBlock), alignof(std::max_align_t));
static_assert(sizeof(StreamSource) % alignof(FileStreamReader) == 0);
static_assert(sizeof(FileStreamReader) % alignof(StreamChannel) == 0);

class StreamLock : public CriticalSectionLock {
public:
    explicit StreamLock(StreamBlock& stream) : CriticalSectionLock(stream.lock) {}
};

StreamBlock* StreamOf(const FileStreamReader* reader)
{
    if (!reader || !reader->stream) return nullptr;
    StreamBlock* stream = reader->stream;
    return std::memcmp(stream->magic, kStreamMagic, sizeof(kStreamMagic)) == 0 ? stream : nullptr;
}

std::uint32_t TagOf(const std::uint8_t* chunk) { return LoadLE32(chunk); }
std::uint32_t SizeOf(const std::uint8_t* chunk) { return LoadLE32(chunk + 4) & kMaxSizeWord; }
int ReaderByte(const std::uint8_t* chunk) { return static_cast<int>(LoadLE32(chunk + 4) >> 24); }

std::uint8_t ReadPriority(const StreamBlock& s) { return s.urgent ? s.urgentPriority : s.normalPriority; }

// Bytes the fill may grow by.
std::size_t FreeRoom(const StreamBlock& s)
{
    if (s.wrapped) {
        const std::size_t gap = static_cast<std::size_t>(s.consumer - s.fill);
        return gap > kWrapGap ? gap - kWrapGap : 0;
    }
    return s.ringEnd - kRingSlack > s.fill ? static_cast<std::size_t>(s.ringEnd - kRingSlack - s.fill) : 0;
}

StreamSource* FindSource(StreamBlock& s, std::uint32_t id)
{
    const int index = static_cast<int>(id & 0xFF);
    if (id < kSourceGeneration || index >= s.sourceCount) return nullptr;
    StreamSource& source = s.sources[index];
    return source.id == id && source.state != kStreamSourceFree ? &source : nullptr;
}

// Takes the source off the queue and frees its record.
void FreeSource(StreamBlock& s, StreamSource* source)
{
    StreamSource* previous = nullptr;
    for (StreamSource* at = s.first; at && at != source; at = at->next) previous = at;
    if (previous) previous->next = source->next;
    else if (s.first == source) s.first = source->next;
    if (s.last == source) s.last = previous;
    if (s.current == source) s.current = nullptr;
    source->state = kStreamSourceFree;
    source->next = s.freeSources;
    s.freeSources = source;
}

// Sources leave the queue in order once the consumer has passed their data.
void FreeSourcesBehindConsumer(StreamBlock& s)
{
    while (s.first && s.first->state != kStreamSourceQueued && s.first->state != kStreamSourceLoading &&
           s.first->end <= s.consumerAt)
        FreeSource(s, s.first);
}

void AdvanceConsumer(StreamBlock& s)
{
    while (s.wrapped || s.consumer != s.parse) {
        const std::uint32_t tag = TagOf(s.consumer);
        if (tag == kTagWrap) {
            s.consumerAt += static_cast<std::uint64_t>(s.ringEnd - s.consumer);
            s.consumer = s.ringStart;
            s.wrapped = false;
        } else if (tag == kTagConsumed) {
            s.consumerAt += SizeOf(s.consumer);
            s.consumer += SizeOf(s.consumer);
        } else {
            break;
        }
    }
    FreeSourcesBehindConsumer(s);
}

// Moves the partial chunk to the ring start behind a wrap marker; false when
// the data has wrapped already or the room below the consumer is too small.
bool WrapRing(StreamBlock& s)
{
    if (s.wrapped || s.parse == s.ringStart) return false;
    const std::size_t partial = static_cast<std::size_t>(s.fill - s.parse);
    // A consumer at the parse position follows the marker at once; one behind
    // it keeps its gap. The marker itself must stay clear of the moved bytes.
    std::uint8_t* limit = s.parse;
    if (s.consumer != s.parse) {
        if (s.consumer < s.ringStart + kWrapGap) return false;
        limit = s.consumer - kWrapGap;
    }
    if (s.ringStart + partial > limit) return false;
    std::memmove(s.ringStart, s.parse, partial);
    StoreLE32(s.parse, kTagWrap);
    StoreLE32(s.parse + 4, kChunkHeader);
    s.parseAt += static_cast<std::uint64_t>(s.ringEnd - s.parse);
    s.parse = s.ringStart;
    s.fill = s.ringStart + partial;
    s.wrapped = true;
    return true;
}

// The first chunk for the reader behind the chunk at `from`, up to the parse
// position; null when there is none.
std::uint8_t* NextChunkFor(StreamBlock& s, int number, std::uint8_t* from, std::uint64_t fromAt, std::uint64_t* at)
{
    std::uint8_t* chunk = from + SizeOf(from);
    std::uint64_t position = fromAt + SizeOf(from);
    while (chunk != s.parse) {
        if (TagOf(chunk) == kTagWrap) {
            position += static_cast<std::uint64_t>(s.ringEnd - chunk);
            chunk = s.ringStart;
            continue;
        }
        if (TagOf(chunk) != kTagConsumed && ReaderByte(chunk) == number) {
            *at = position;
            return chunk;
        }
        position += SizeOf(chunk);
        chunk += SizeOf(chunk);
    }
    return nullptr;
}

// Takes a chunk not yet taken out of its reader.
void LeaveReader(StreamBlock& s, std::uint8_t* chunk)
{
    const int number = ReaderByte(chunk);
    if (number < 1 || number > s.readerCount) return;
    FileStreamReader& reader = s.readers[number - 1];
    reader.available -= SizeOf(chunk);
    if (reader.current == chunk) reader.current = NextChunkFor(s, number, chunk, reader.currentAt, &reader.currentAt);
}

// A chunk's space is free again.
void MarkConsumed(StreamBlock& s, std::uint8_t* chunk)
{
    const std::uint32_t size = SizeOf(chunk);
    StoreLE32(chunk, kTagConsumed);
    StoreLE32(chunk + 4, size);
    const bool above = s.buffered >= s.lowWater;
    s.buffered -= size;
    if (above && s.buffered < s.lowWater) {
        s.urgent = true;
        if (s.inFlight) FileSetPriority(s.inFlight, s.urgentPriority);
    }
}

// The chunk's reader by the channel table; kStreamDiscard when none matches.
std::int32_t RouteOf(const StreamBlock& s, std::uint32_t tag)
{
    for (int i = 0; i < s.channelCount; ++i) {
        if ((tag & s.channels[i].mask) == s.channels[i].value) return s.channels[i].target;
    }
    return kStreamDiscard;
}

void Route(StreamBlock& s, std::uint8_t* chunk, std::uint32_t size)
{
    const std::uint32_t tag = TagOf(chunk);
    // Only an end made by its size word can carry a marker's tag: it is
    // dropped rather than read as a marker.
    const std::int32_t target = tag == kTagWrap || tag == kTagConsumed ? kStreamDiscard : RouteOf(s, tag);
    if (target < 1 || target > s.readerCount) {
        StoreLE32(chunk, kTagConsumed);
        StoreLE32(chunk + 4, size);
        return;
    }
    StoreLE32(chunk + 4, size | static_cast<std::uint32_t>(target) << 24);
    FileStreamReader& reader = s.readers[target - 1];
    reader.available += size;
    if (!reader.current) {
        reader.current = chunk;
        reader.currentAt = s.parseAt;
    }
    const bool below = s.buffered < s.lowWater;
    s.buffered += size;
    if (below && s.buffered >= s.lowWater) s.urgent = false;
}

// The current source ends; what was read beyond its last chunk is dropped.
void EndSource(StreamBlock& s, int state)
{
    StreamSource* source = s.current;
    source->state = static_cast<std::uint8_t>(state);
    source->end = s.parseAt;
    s.fill = s.parse;
    s.current = nullptr;
}

// A bad chunk: the source fails and every queued one is cancelled.
void FailStream(StreamBlock& s)
{
    EndSource(s, kStreamSourceFailed);
    for (StreamSource* source = s.first; source; source = source->next) {
        if (source->state != kStreamSourceQueued) continue;
        source->state = kStreamSourceCancelled;
        source->start = source->end = s.parseAt;
    }
    s.state = kStreamStateFailed;
}

// Parses the complete chunks behind the parse position; true when the
// source's end chunk was among them. A bad chunk fails the stream.
bool ParseChunks(StreamBlock& s)
{
    while (static_cast<std::size_t>(s.fill - s.parse) >= kChunkHeader) {
        std::uint8_t* chunk = s.parse;
        const std::uint32_t tag = TagOf(chunk);
        const std::uint32_t word = LoadLE32(chunk + 4);
        std::uint32_t size = static_cast<std::uint32_t>(kChunkHeader);
        bool end = word > kMaxSizeWord;
        if (!end) {
            size = word;
            if (size < kChunkHeader || size > s.maxChunk || tag == kTagWrap || tag == kTagConsumed) {
                FailStream(s);
                return false;
            }
            if (static_cast<std::size_t>(s.fill - chunk) < size) return false;
            end = tag == s.current->endTag;
        }
        if (end) {
            // The next source starts on a 64-byte boundary of the ring.
            const std::size_t offset = static_cast<std::size_t>(chunk - s.ringStart);
            size = static_cast<std::uint32_t>(AlignUp(offset + size, kRingAlignment) - offset);
        }
        Route(s, chunk, size);
        s.parse += size;
        s.parseAt += size;
        if (end) return true;
    }
    return false;
}

void StreamOpened(FileRequestId id, int status, void* user);
void StreamRead(FileRequestId id, int status, void* user);

void CollectClose(FileRequestId id, int, void*)
{
    FileRequestResult(id);
}

void CloseStreamFile(StreamBlock& s)
{
    if (!s.file) return;
    if (!RequestClose(s.file, kClosePriority, nullptr, CollectClose)) FileCloseDirect(s.file);
    s.file = nullptr;
    s.fileName[0] = '\0';
}

// The next queued source becomes the current one; false when none is left.
// A file source that needs another file sends its open.
bool StartNextSource(StreamBlock& s, std::uint8_t priority)
{
    StreamSource* next = s.first;
    while (next && next->state != kStreamSourceQueued) next = next->next;
    if (!next) return false;
    next->state = kStreamSourceLoading;
    next->start = s.parseAt;
    next->end = kOpenEnd;
    next->copied = 0;
    s.current = next;
    s.state = kStreamStateLoading;
    if (next->kind == kSourceMemory) return true;
    s.fileOffset = next->offset;
    if (s.file && filelayer::EqualNoCase(s.fileName, next->name, sizeof(s.fileName))) return true;
    CloseStreamFile(s);
    std::memcpy(s.fileName, next->name, sizeof(next->name));
    s.openPriority = priority;
    s.inFlight = RequestOpen(next->name, kFileModeRead, priority, &s, StreamOpened);
    if (!s.inFlight) {
        // A file that cannot be opened ends its source at once.
        s.fileName[0] = '\0';
        FreeSource(s, next);
    }
    return true;
}

// Reads on until a request is in flight, the ring is full, the sources are
// done or the stream fails. Calling it again changes nothing.
void DriveStream(StreamBlock& s, std::uint8_t priority)
{
    for (;;) {
        if (s.state == kStreamStateFailed || s.inFlight) return;
        if (!s.current) {
            if (!StartNextSource(s, priority)) {
                s.state = kStreamStateIdle;
                return;
            }
            continue;
        }
        AdvanceConsumer(s);
        if (FreeRoom(s) < s.readSize && WrapRing(s)) AdvanceConsumer(s);
        const std::size_t room = FreeRoom(s);
        if (room < s.readSize) {
            s.state = kStreamStateBlocked;
            return;
        }
        s.state = kStreamStateLoading;
        StreamSource& source = *s.current;
        if (source.kind == kSourceFile) {
            s.asked = s.readSize;
            s.inFlight = RequestRead(s.file, s.fileOffset, s.fill, s.asked, priority, &s, StreamRead);
            // No request record: the source cannot go on.
            if (!s.inFlight) EndSource(s, kStreamSourceFailed);
            continue;
        }
        const std::uint64_t count = std::min<std::uint64_t>(room, source.size - source.copied);
        std::memcpy(s.fill, source.memory + source.copied, static_cast<std::size_t>(count));
        source.copied += count;
        s.fill += count;
        const bool ended = ParseChunks(s);
        if (s.state == kStreamStateFailed) return;
        if (ended || source.copied == source.size) EndSource(s, kStreamSourceLoaded);
    }
}

// The priority of the read after a step: the next source starts urgent, a
// source goes on just above it.
std::uint8_t NextReadPriority(const StreamBlock& s, bool sourceEnded)
{
    if (sourceEnded) return s.urgentPriority;
    return s.urgentPriority > 0 ? static_cast<std::uint8_t>(s.urgentPriority - 1) : 0;
}

void StreamOpened(FileRequestId id, int, void* user)
{
    StreamBlock& s = *static_cast<StreamBlock*>(user);
    StreamLock lock(s);
    s.inFlight = 0;
    const std::int64_t result = FileRequestResult(id);
    s.file = result > 0 ? reinterpret_cast<FileNode*>(static_cast<std::uintptr_t>(result)) : nullptr;
    if (!s.file) s.fileName[0] = '\0';
    // A cancelled source has left already; one whose file did not open ends.
    if (s.current && !s.file) FreeSource(s, s.current);
    DriveStream(s, s.current ? s.openPriority : s.urgentPriority);
}

void StreamRead(FileRequestId id, int status, void* user)
{
    StreamBlock& s = *static_cast<StreamBlock*>(user);
    StreamLock lock(s);
    s.inFlight = 0;
    const std::int64_t result = FileRequestResult(id);
    const std::uint32_t bytes = result > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(result, s.asked)) : 0;
    // A cancelled source has left: its bytes are dropped.
    if (!s.current) {
        DriveStream(s, ReadPriority(s));
        return;
    }
    if (status == kFileStatusFailed) {
        EndSource(s, kStreamSourceFailed);
        DriveStream(s, NextReadPriority(s, true));
        return;
    }
    s.fileOffset += bytes;
    s.fill += bytes;
    bool ended = ParseChunks(s);
    if (s.state == kStreamStateFailed) return;
    ended = ended || bytes < s.asked;
    if (ended) EndSource(s, kStreamSourceLoaded);
    DriveStream(s, NextReadPriority(s, ended));
}

// Drops the chunks of the current source that no reader has taken.
void DropChunksOfCurrent(StreamBlock& s)
{
    std::uint8_t* chunk = s.consumer;
    std::uint64_t at = s.consumerAt;
    bool wrapped = s.wrapped;
    while (wrapped || chunk != s.parse) {
        if (TagOf(chunk) == kTagWrap) {
            at += static_cast<std::uint64_t>(s.ringEnd - chunk);
            chunk = s.ringStart;
            wrapped = false;
            continue;
        }
        const std::uint32_t size = SizeOf(chunk);
        if (at >= s.current->start && TagOf(chunk) != kTagConsumed && ReaderByte(chunk)) {
            LeaveReader(s, chunk);
            MarkConsumed(s, chunk);
        }
        chunk += size;
        at += size;
    }
}

// The chunk at the pointer among the buffered ones, with its stream position;
// false when it is none of them.
bool FindBufferedChunk(StreamBlock& s, const std::uint8_t* wanted, std::uint64_t* at)
{
    std::uint8_t* chunk = s.consumer;
    std::uint64_t position = s.consumerAt;
    bool wrapped = s.wrapped;
    while (wrapped || chunk != s.parse) {
        if (TagOf(chunk) == kTagWrap) {
            position += static_cast<std::uint64_t>(s.ringEnd - chunk);
            chunk = s.ringStart;
            wrapped = false;
            continue;
        }
        if (chunk == wanted) {
            *at = position;
            return true;
        }
        position += SizeOf(chunk);
        chunk += SizeOf(chunk);
    }
    return false;
}

// Until no open or read of the stream is in flight, serving the timer
// callbacks on the main thread; returns holding the lock.
void WaitForRequests(StreamBlock& s)
{
    s.lock.Enter();
    while (s.inFlight) {
        s.lock.Leave();
        if (IsCurrentThread(nullptr)) ServiceTimerCallbacks();
        SleepAlertable(0);
        s.lock.Enter();
    }
}

std::uint32_t QueueSource(FileStreamReader* reader, SourceKind kind, const char* path, const void* data,
                          std::uint64_t size, std::uint64_t offset, std::uint32_t endTag)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return 0;
    StreamBlock& s = *stream;
    StreamLock lock(s);
    if (s.state == kStreamStateFailed || !s.freeSources) return 0;
    StreamSource* source = s.freeSources;
    s.freeSources = source->next;
    std::uint32_t generation = (source->id & ~0xFFu) + kSourceGeneration;
    if (generation == 0) generation = kSourceGeneration;
    source->id = generation | (source->id & 0xFF);
    source->state = kStreamSourceQueued;
    source->kind = kind;
    source->next = nullptr;
    source->name[0] = '\0';
    if (path) std::memcpy(source->name, path, std::strlen(path) + 1);
    source->memory = static_cast<const std::uint8_t*>(data);
    source->size = size;
    source->offset = offset;
    source->endTag = endTag;
    source->start = source->end = kOpenEnd;
    source->copied = 0;
    if (s.last) s.last->next = source;
    else s.first = source;
    s.last = source;
    if (s.state == kStreamStateIdle) DriveStream(s, ReadPriority(s));
    return source->id;
}

// Where a memory source of size 0 ends: behind its end-tag chunk or the
// first size word above 0xFFFFFF; a length below 8 ends the walk before it.
std::uint64_t MemorySourceSize(const std::uint8_t* data, std::uint32_t endTag)
{
    std::uint64_t size = 0;
    for (;;) {
        const std::uint32_t word = LoadLE32(data + size + 4);
        if (word > kMaxSizeWord) return size + kChunkHeader;
        if (word < kChunkHeader) return size;
        const bool end = LoadLE32(data + size) == endTag;
        size += word;
        if (end) return size;
    }
}

} // namespace

std::size_t StreamFixedSize(int sources, int channels, int readers)
{
    return kBlockPart + sizeof(StreamSource) * static_cast<std::size_t>(std::max(sources, 0)) +
           sizeof(FileStreamReader) * static_cast<std::size_t>(std::max(readers, 0)) +
           sizeof(StreamChannel) * static_cast<std::size_t>(std::max(channels, 0));
}

FileStreamReader* StreamCreate(int sources, int channels, int readers, void* memory, std::size_t size)
{
    if (!memory || sources < 2 || sources > kMaxSources || channels < 1 || channels > kMaxChannels || readers < 1 ||
        readers > channels)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(memory);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(bytes);
    const std::size_t skew = AlignUp(address, std::uintptr_t{alignof(std::max_align_t)}) - address;
    const std::size_t fixed = StreamFixedSize(sources, channels, readers);
    if (size < skew || size - skew < fixed + kStreamMinRingMemory) return nullptr;
    std::uint8_t* base = bytes + skew;
    std::uint8_t* end = bytes + size;

    StreamBlock& s = *new (base) StreamBlock{};
    s.lock.Init();
    s.sources = reinterpret_cast<StreamSource*>(base + kBlockPart);
    s.sourceCount = sources;
    s.readers = reinterpret_cast<FileStreamReader*>(s.sources + sources);
    s.readerCount = readers;
    s.channels = reinterpret_cast<StreamChannel*>(s.readers + readers);
    s.channelCount = channels;
    for (int i = sources - 1; i >= 0; --i) {
        StreamSource* source = new (&s.sources[i]) StreamSource{};
        source->id = static_cast<std::uint32_t>(i);
        source->next = s.freeSources;
        s.freeSources = source;
    }
    for (int i = 0; i < readers; ++i) new (&s.readers[i]) FileStreamReader{&s, i + 1, 0, nullptr, 0};
    for (int i = 0; i < channels; ++i) new (&s.channels[i]) StreamChannel{0, 0, 1};

    const std::size_t beyond = static_cast<std::size_t>(end - base) - fixed;
    s.readSize = beyond >= 32768 ? 8192 : beyond >= 16384 ? 4096 : 2048;
    s.ringStart = base + AlignUp(fixed, kRingAlignment);
    s.ringEnd = s.ringStart + (static_cast<std::size_t>(end - s.ringStart) & ~(kRingAlignment - 1));
    s.consumer = s.parse = s.fill = s.ringStart;
    const std::size_t ring = static_cast<std::size_t>(s.ringEnd - s.ringStart);
    s.maxChunk = static_cast<std::uint32_t>(
        std::min<std::size_t>((ring - kRingSlack - kWrapGap - s.readSize) / 2, kMaxSizeWord - kRingAlignment));
    s.normalPriority = kStreamNormalPriority;
    s.urgentPriority = kStreamUrgentPriority;
    std::memcpy(s.magic, kStreamMagic, sizeof(kStreamMagic));
    return &s.readers[0];
}

void StreamSetChannel(FileStreamReader* reader, int channel, std::uint32_t mask, std::uint32_t value,
                      std::int32_t target)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamBlock& s = *stream;
    StreamLock lock(s);
    const bool validTarget = (target >= 1 && target <= s.readerCount) || target == kStreamDiscard ||
                             target == kStreamDiscardQuietly;
    if (s.state != kStreamStateIdle || channel < 1 || channel > s.channelCount || !validTarget) return;
    if (channel == s.channelCount && (mask || value)) return;
    s.channels[channel - 1] = StreamChannel{mask, value, target};
}

void StreamSetPriorities(FileStreamReader* reader, std::uint8_t normal, std::uint8_t urgent)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamLock lock(*stream);
    stream->normalPriority = normal;
    stream->urgentPriority = urgent;
}

void StreamSetUrgent(FileStreamReader* reader, bool on)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamLock lock(*stream);
    stream->urgent = on;
    if (on && stream->state == kStreamStateLoading && stream->inFlight)
        FileSetPriority(stream->inFlight, stream->urgentPriority);
}

void StreamSetLowWater(FileStreamReader* reader, std::uint32_t bytes)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamLock lock(*stream);
    const bool wasBelow = stream->buffered < stream->lowWater;
    const bool isBelow = stream->buffered < bytes;
    stream->lowWater = bytes;
    if (wasBelow != isBelow) stream->urgent = isBelow;
}

FileStreamReader* StreamGetReader(FileStreamReader* reader, int n)
{
    StreamBlock* stream = StreamOf(reader);
    return stream && n >= 1 && n <= stream->readerCount ? &stream->readers[n - 1] : nullptr;
}

int StreamReaderNumber(const FileStreamReader* reader)
{
    return StreamOf(reader) ? reader->number : 0;
}

std::uint32_t StreamQueueFile(FileStreamReader* reader, const char* path, std::uint64_t offset, std::uint32_t endTag)
{
    if (!path || std::strlen(path) > kStreamMaxFileName) return 0;
    return QueueSource(reader, kSourceFile, path, nullptr, 0, offset, endTag);
}

std::uint32_t StreamQueueMemory(FileStreamReader* reader, const void* data, std::uint64_t size, std::uint32_t endTag)
{
    if (!data) return 0;
    if (!size) size = MemorySourceSize(static_cast<const std::uint8_t*>(data), endTag);
    return QueueSource(reader, kSourceMemory, nullptr, data, size, 0, endTag);
}

std::uint8_t* StreamNextChunk(FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return nullptr;
    StreamBlock& s = *stream;
    StreamLock lock(s);
    std::uint8_t* chunk = reader->current;
    if (!chunk) return nullptr;
    const std::uint32_t size = SizeOf(chunk);
    StoreLE32(chunk + 4, size);
    reader->available -= size;
    reader->current = NextChunkFor(s, reader->number, chunk, reader->currentAt, &reader->currentAt);
    return chunk;
}

void StreamReleaseChunk(FileStreamReader* reader, std::uint8_t* chunk)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream || !chunk) return;
    StreamBlock& s = *stream;
    StreamLock lock(s);
    std::uint64_t at = 0;
    if (!FindBufferedChunk(s, chunk, &at) || TagOf(chunk) == kTagConsumed) return;
    LeaveReader(s, chunk);
    MarkConsumed(s, chunk);
    if (s.state == kStreamStateBlocked) DriveStream(s, ReadPriority(s));
    else AdvanceConsumer(s);
}

std::uint32_t StreamAvailable(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return 0;
    StreamLock lock(*stream);
    return reader->available;
}

int StreamState(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return kStreamStateIdle;
    StreamLock lock(*stream);
    return stream->state;
}

bool StreamIsIdle(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return false;
    StreamLock lock(*stream);
    return (stream->state == kStreamStateIdle || stream->state == kStreamStateFailed) && reader->available == 0;
}

std::size_t StreamRingSize(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    return stream ? static_cast<std::size_t>(stream->ringEnd - stream->ringStart) : 0;
}

std::uint32_t StreamBuffered(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return 0;
    StreamLock lock(*stream);
    return stream->buffered;
}

std::uint32_t StreamMaxChunk(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    return stream ? stream->maxChunk : 0;
}

std::uint32_t StreamCurrentSource(const FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return 0;
    StreamLock lock(*stream);
    if (!reader->current) return 0;
    for (const StreamSource* source = stream->first; source; source = source->next) {
        if (source->state != kStreamSourceQueued && source->start <= reader->currentAt &&
            reader->currentAt < source->end)
            return source->id;
    }
    return 0;
}

int StreamSourceState(const FileStreamReader* reader, std::uint32_t id)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return kStreamSourceFree;
    StreamLock lock(*stream);
    const StreamSource* source = FindSource(*stream, id);
    return source ? source->state : kStreamSourceFree;
}

void StreamCancelSource(FileStreamReader* reader, std::uint32_t id)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamBlock& s = *stream;
    StreamLock lock(s);
    StreamSource* source = FindSource(s, id);
    if (!source) return;
    if (source->state == kStreamSourceQueued) {
        source->state = kStreamSourceCancelled;
        source->start = source->end = s.parseAt;
        return;
    }
    if (source->state != kStreamSourceLoading) return;
    DropChunksOfCurrent(s);
    EndSource(s, kStreamSourceCancelled);
    // Its read may still be writing into the ring: the next source starts
    // once the read's completion has come.
    if (s.inFlight) FileCancelRequest(s.inFlight);
    DriveStream(s, ReadPriority(s));
}

void StreamFlush(FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamBlock& s = *stream;
    {
        StreamLock lock(s);
        for (StreamSource* source = s.first; source; source = source->next) {
            if (source->state == kStreamSourceQueued || source->state == kStreamSourceLoading)
                source->state = kStreamSourceCancelled;
        }
        s.current = nullptr;
        if (s.inFlight) FileCancelRequest(s.inFlight);
    }
    WaitForRequests(s);
    while (s.first) FreeSource(s, s.first);
    for (int i = 0; i < s.readerCount; ++i) {
        s.readers[i].available = 0;
        s.readers[i].current = nullptr;
    }
    s.consumer = s.parse = s.fill = s.ringStart;
    s.consumerAt = s.parseAt;
    s.wrapped = false;
    s.buffered = 0;
    s.state = kStreamStateIdle;
    s.lock.Leave();
}

void StreamClose(FileStreamReader* reader)
{
    StreamBlock* stream = StreamOf(reader);
    if (!stream) return;
    StreamBlock& s = *stream;
    StreamFlush(reader);
    FileNode* file = nullptr;
    {
        StreamLock lock(s);
        std::memset(s.magic, 0, sizeof(s.magic));
        file = s.file;
        s.file = nullptr;
    }
    s.lock.Delete();
    if (file) FileClose(file, kClosePriority);
}
