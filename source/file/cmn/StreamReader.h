// The entry points through which the sound engine reaches file streams:
// plain forwarders to the stream operations (FileStream.h) under the names
// the engine calls, adding nothing.
#pragma once

#include "file/cmn/FileStream.h"

// StreamFixedSize.
std::size_t StreamReaderMemorySize(int requests, int channels, int readers);
// StreamCreate.
FileStreamReader* StreamReaderCreate(int requests, int channels, int readers, void* memory, std::size_t size);
// StreamClose.
void StreamReaderDestroy(FileStreamReader* reader);
// StreamQueueFile.
std::uint32_t StreamReaderOpenFile(FileStreamReader* reader, const char* path, std::uint64_t offset,
                                   std::uint32_t endTag);
// StreamQueueMemory.
std::uint32_t StreamReaderOpenMemory(FileStreamReader* reader, const void* data, std::uint64_t size,
                                     std::uint32_t endTag);
// StreamFlush.
void StreamReaderReset(FileStreamReader* reader);
// StreamNextChunk.
std::uint8_t* StreamReaderNextChunk(FileStreamReader* reader);
// StreamReleaseChunk.
void StreamReaderReleaseChunk(FileStreamReader* reader, std::uint8_t* chunk);
// StreamAvailable: the bytes buffered for the reader and not yet taken.
std::uint32_t StreamReaderBufferedBytes(const FileStreamReader* reader);
// StreamState; the engine's limit argument is not read.
int StreamReaderState(const FileStreamReader* reader, int limit);
// StreamSetLowWater.
void StreamReaderSetThreshold(FileStreamReader* reader, std::uint32_t bytes);
// StreamRingSize.
std::size_t StreamReaderBufferSize(const FileStreamReader* reader);
