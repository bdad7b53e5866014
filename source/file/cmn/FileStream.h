// File streams: queued sources (files at an offset, or blocks in memory) read
// continuously into a ring buffer in the caller's memory, split into tagged
// chunks and routed by tag to one of several readers, so interleaved data
// (pictures and sound of a movie) is consumed by separate parties at their
// own pace. File reads run as requests on the file's I/O thread; reading
// pauses while the ring is full and resumes when a chunk is released.
//
// A chunk is a 32-bit tag, a 32-bit size word (bits 0 to 23 the length with
// this 8-byte header; the top byte 0 in the data, the reader number in the
// ring) and its data, little-endian as stored. A size word above 0xFFFFFF
// ends its source. A chunk is checked before it is routed: a length below 8,
// one the ring could not be sure to hold (above StreamMaxChunk), or a tag the
// ring keeps for its own markers is a bad chunk, which ends the stream with
// the state kStreamStateFailed until StreamFlush.
//
// Every operation takes a reader handle; one whose stream is not open does
// nothing and gives 0 or null. The stream's lock guards its counts, so any
// thread may take and release chunks.
#pragma once

#include <cstddef>
#include <cstdint>

// One reader of a stream; the handle of every operation.
struct FileStreamReader;

// Stream states.
constexpr int kStreamStateIdle = 0;
constexpr int kStreamStateLoading = 1;
constexpr int kStreamStateBlocked = 2;  // the ring is full
constexpr int kStreamStateFailed = 3;   // a bad chunk ended the stream

// States of a source.
constexpr int kStreamSourceFree = 0;  // also: unknown id
constexpr int kStreamSourceQueued = 1;
constexpr int kStreamSourceLoading = 2;
constexpr int kStreamSourceLoaded = 3;
constexpr int kStreamSourceCancelled = 4;
constexpr int kStreamSourceFailed = 5;  // a bad chunk, or a read that failed

// Targets of a channel besides the readers 1 to R: the chunk is discarded.
constexpr std::int32_t kStreamDiscard = -1;
constexpr std::int32_t kStreamDiscardQuietly = -2;

constexpr std::uint8_t kStreamNormalPriority = 150;
constexpr std::uint8_t kStreamUrgentPriority = 50;

// The least ring the memory beyond the fixed part must hold.
constexpr std::size_t kStreamMinRingMemory = 6144;
// Longest file name of a source, terminator excluded.
constexpr std::size_t kStreamMaxFileName = 259;

// Bytes of the stream's own records for S sources, C channels and R readers;
// the memory given to StreamCreate holds them and the ring behind them.
std::size_t StreamFixedSize(int sources, int channels, int readers);
// The first reader; null when the memory holds less than 6144 bytes beyond
// the fixed part, sources lie outside 2 to 256, channels outside 1 to 16 or
// readers outside 1 to channels. Every channel starts as {mask 0, value 0,
// reader 1}; reads take 8192 bytes at a time when 32768 bytes or more lie
// beyond the fixed part, 4096 from 16384, else 2048.
FileStreamReader* StreamCreate(int sources, int channels, int readers, void* memory, std::size_t size);

// A chunk goes to the target of the first channel (1-based) whose mask and
// value match its tag: (tag & mask) == value. Only while idle; the last
// channel keeps mask and value 0, so it catches every chunk; the target is a
// reader from 1 or a discard. Anything else is ignored.
void StreamSetChannel(FileStreamReader* reader, int channel, std::uint32_t mask, std::uint32_t value,
                      std::int32_t target);
void StreamSetPriorities(FileStreamReader* reader, std::uint8_t normal, std::uint8_t urgent);
// On while loading raises the read in flight to the urgent priority.
void StreamSetUrgent(FileStreamReader* reader, bool on);
// When the buffered count lies on the other side of the new mark than of the
// old one, the urgent flag becomes (buffered < mark). Releases that let the
// count fall below the mark set the flag and raise the read in flight;
// chunks that lift it to the mark clear it.
void StreamSetLowWater(FileStreamReader* reader, std::uint32_t bytes);

// Reader n (from 1) of the same stream, or null.
FileStreamReader* StreamGetReader(FileStreamReader* reader, int n);
int StreamReaderNumber(const FileStreamReader* reader);

// Queue a source and give its id (0 when no source record is free, the name
// is longer than kStreamMaxFileName, or the stream failed); reading starts
// when the stream is idle. A source ends with its end-tag chunk, whose length
// is then extended so the next source starts on a 64-byte boundary of the
// ring. A memory source of size 0 covers its chunks up to and including the
// end-tag chunk (or the first size word above 0xFFFFFF); the data must stay
// in place while the source is queued or loading.
std::uint32_t StreamQueueFile(FileStreamReader* reader, const char* path, std::uint64_t offset, std::uint32_t endTag);
std::uint32_t StreamQueueMemory(FileStreamReader* reader, const void* data, std::uint64_t size, std::uint32_t endTag);

// The reader's oldest chunk not yet taken, with its reader byte cleared, or
// null when none is buffered; never waits. The chunk stays in the ring until
// it is released.
std::uint8_t* StreamNextChunk(FileStreamReader* reader);
// Gives the chunk's space back and resumes a blocked stream. A pointer that
// is no buffered chunk of the stream, or a chunk already released, is
// ignored; a chunk not yet taken leaves its reader.
void StreamReleaseChunk(FileStreamReader* reader, std::uint8_t* chunk);

// Bytes routed to this reader and not yet taken.
std::uint32_t StreamAvailable(const FileStreamReader* reader);
int StreamState(const FileStreamReader* reader);
// True when the stream reads nothing more (idle or failed) and the reader has
// nothing left to take.
bool StreamIsIdle(const FileStreamReader* reader);
std::size_t StreamRingSize(const FileStreamReader* reader);
// Bytes of routed chunks not yet released.
std::uint32_t StreamBuffered(const FileStreamReader* reader);
// The largest chunk the stream accepts: half the ring less one read, so a
// chunk can always be completed, wherever it starts.
std::uint32_t StreamMaxChunk(const FileStreamReader* reader);
// The id of the source whose data holds the reader's next chunk; 0 when none.
std::uint32_t StreamCurrentSource(const FileStreamReader* reader);
// kStreamSource* of the source; kStreamSourceFree for an id not (or no
// longer) known. A source is freed once its chunks are all released.
int StreamSourceState(const FileStreamReader* reader, std::uint32_t id);

// Cancels a queued or loading source; the chunks it delivered that no reader
// has taken are dropped from every reader. Taken chunks stay valid until
// released.
void StreamCancelSource(FileStreamReader* reader, std::uint32_t id);
// Cancels every source, waits for the read in flight, then empties all
// readers and the ring: every chunk, taken or not, is gone. Clears a failure.
void StreamFlush(FileStreamReader* reader);
// Flushes, closes the open file and closes the stream; the memory is the
// caller's again.
void StreamClose(FileStreamReader* reader);
