// Asynchronous loads: a whole file, or a range of an open file, read in the
// background by a chain of requests whose completion routines issue the next
// step, in chunks of the layer's chunk size. The caller polls or waits by a
// load id: the slot index in the low 8 bits and a generation above it, so the
// id of a released slot is refused once the slot is reused.
//
// Completion routines of loads run on the I/O thread of the file's device.
#pragma once

#include "file/cmn/FileNode.h"

#include <cstdint>

using LoadId = std::uint32_t;
using LoadCompletion = void (*)(LoadId id);

constexpr int kMaxAsyncLoads = 256;

// Sets up the pool of load slots once, in a block named "ASYNCFILE" taken with
// the allocation flags; nothing when it is set up or the count is out of 1 to 256.
void InitAsyncLoads(int count, int flags);
// Cancels every load, waits (serving the timer callbacks) until none has a
// request in flight and frees the pool.
void ShutdownAsyncLoads();

// Loads the whole file into a block the loader allocates ("ASYNCFILE BUF",
// with the allocation flags); 0 when no slot or request is free.
LoadId FileLoadAsync(const char* path, int flags);
// Loads at most size bytes of the file into the caller's buffer.
LoadId FileLoadAsyncInto(const char* path, void* buffer, std::uint32_t size);
// Reads size bytes from the offset of an open file, which stays open.
LoadId FileReadAsync(FileNode* file, std::uint64_t offset, void* buffer, std::uint32_t size);

// Stores the routine when the load has none; when the load has finished,
// calls it at once on this thread instead. False for an unknown id.
bool SetLoadCompletion(LoadId id, LoadCompletion routine);
// 1 when no request is in flight, 0 while loading, -1 for an unknown id.
int IsLoadDone(LoadId id);
// Waits for the load. 1 with the buffer and the byte count (each output only
// when given), the slot freed and a loader's block now the caller's; -1 for an
// unknown id, a cancelled load or one already waited for (nothing touched);
// -1 with the outputs null and the slot freed when the load is cancelled
// while this waits. A load whose open failed gives 1 with 0 bytes.
int FileLoadAsyncWait(LoadId id, void** buffer, std::uint32_t* size);
// 1 when the load is now cancelled (a finished one that nobody waits for is
// freed at once, with a block the loader allocated); -1 for an unknown id, a
// load already cancelled, or a finished one whose owner already waits. Named
// apart from FileSystem::Loader::CancelLoad, which cancels a load record.
int FileCancelLoad(LoadId id);
