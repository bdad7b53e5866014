// The sound engine's forwarders to the file streams.
#include "file/cmn/StreamReader.h"

std::size_t StreamReaderMemorySize(int requests, int channels, int readers)
{
    // The requests count is passed on as the stream's sources count.
    return StreamFixedSize(requests, channels, readers);
}

FileStreamReader* StreamReaderCreate(int requests, int channels, int readers, void* memory, std::size_t size)
{
    return StreamCreate(requests, channels, readers, memory, size);
}

// Flushes first, so every chunk, taken or not, is gone before the stream closes.
void StreamReaderDestroy(FileStreamReader* reader) { StreamClose(reader); }

std::uint32_t StreamReaderOpenFile(FileStreamReader* reader, const char* path, std::uint64_t offset,
                                   std::uint32_t endTag)
{
    return StreamQueueFile(reader, path, offset, endTag);
}

std::uint32_t StreamReaderOpenMemory(FileStreamReader* reader, const void* data, std::uint64_t size,
                                     std::uint32_t endTag)
{
    return StreamQueueMemory(reader, data, size, endTag);
}

// Drops every chunk, including ones the engine has taken but not released.
void StreamReaderReset(FileStreamReader* reader) { StreamFlush(reader); }

std::uint8_t* StreamReaderNextChunk(FileStreamReader* reader) { return StreamNextChunk(reader); }

void StreamReaderReleaseChunk(FileStreamReader* reader, std::uint8_t* chunk) { StreamReleaseChunk(reader, chunk); }

// Counts only chunks not yet taken; chunks taken but not released are left out of this count.
std::uint32_t StreamReaderBufferedBytes(const FileStreamReader* reader) { return StreamAvailable(reader); }

// Any limit gives the same answer.
int StreamReaderState(const FileStreamReader* reader, int) { return StreamState(reader); }

void StreamReaderSetThreshold(FileStreamReader* reader, std::uint32_t bytes) { StreamSetLowWater(reader, bytes); }

std::size_t StreamReaderBufferSize(const FileStreamReader* reader) { return StreamRingSize(reader); }
