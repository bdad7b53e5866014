// The file-system object, its device slots and pools, shared by the files of
// the file layer; not for its callers.
#pragma once

// Defined only while the library's own sources compile.
#ifndef QOR_FILE_LAYER_SOURCES
#error "file/cmn/FileLayerInternal.h is internal to the file layer"
#endif

#include "cmn/core/CriticalSection.h"
#include "cmn/core/Thread.h"
#include "file/cmn/DoneSignal.h"
#include "file/cmn/FileDevice.h"
#include "file/cmn/FileNode.h"
#include "file/cmn/FileRequest.h"
#include "file/cmn/FileServices.h"
#include "platform/thread/Event.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace filelayer {

constexpr std::size_t kMaxPathLength = 260;  // terminator included

// Priorities of the layer's own chains of requests (asynchronous loads,
// archive header reads): the first request, then every later step.
constexpr std::uint8_t kChainFirstPriority = 100;
constexpr std::uint8_t kChainStepPriority = 99;

// One active device. The lists and the current request are guarded by the
// queue lock; pending is sorted by (priority, sequence), done is newest first.
struct DeviceSlot {
    FileDevice* device = nullptr;
    ThreadRecord thread{nullptr, 0};
    std::atomic<bool> running{false};
    std::atomic<bool> quit{false};
    FileRequest* current = nullptr;
    FileRequest* pending = nullptr;
    FileRequest* done = nullptr;
    CriticalSection queueLock;
    platform::Event work{false, false};
    DoneSignal doneEvent;
    CriticalSection syncLock;              // serialises FileRunSync
    std::uint8_t threshold = 255;          // requests above it wait
};

// Room for any request kind: the kinds add no fields to FileRequest.
struct RequestStorage {
    alignas(FileRequest) unsigned char bytes[sizeof(FileRequest)];
    bool live;
};

struct FileSystemObject {
    FileServices services;  // as when the file system started
    void* memory;           // the block holding this object
    bool ownsMemory;

    char** paths;
    int pathCapacity;
    int pathCount;
    char* text;
    int textCapacity;

    RequestStorage* requests;
    int requestCapacity;
    int* freeRequests;      // a stack of free storage indices
    int freeRequestCount;

    FileNode* nodes;
    int nodeCapacity;
    FileNode* freeNodes;

    DeviceSlot* slots;
    int slotCapacity;
    std::atomic<int> slotCount;

    std::uint32_t sequence; // the next request sequence number, 1 to 65535

    CriticalSection requestLock;
    CriticalSection nodeLock;
    CriticalSection sequenceLock;
    CriticalSection pathLock;
};

// Null while the file system is not running.
FileSystemObject* TheFileSystem();
// The slot, or null when the number names no active device.
DeviceSlot* SlotAt(int slot);

// Storage for a request kind to be constructed in; null when none is free.
void* TakeRequestStorage();
// Destroys the request, frees its path copy and returns its storage.
void ReleaseRequest(FileRequest* request);
// Copies a path for a request (from the top, named after the path).
char* CopyRequestPath(const char* path);

// Opens on the device, through the search paths for "null:". With
// kFileModeProbe the file is closed again at once and *node left null.
// False when nothing was opened.
bool OpenOnDevice(int slot, const char* path, std::uint32_t flags, FileNode** node);
// The slot of the device of the first search path (0 without one, -1 when
// it names no registered device).
int FirstSearchPathDevice();

// Starts the slot's I/O thread unless it runs; false when it cannot.
bool StartDeviceThread(DeviceSlot& slot);
// Stops the slot's thread after its current request.
void StopDeviceThread(DeviceSlot& slot);
// Gives the request an id and queues it on the slot; 0 (and the request
// released) when the slot's thread cannot be started.
FileRequestId IssueRequest(FileRequest* request, int slot);

// ASCII letters compare ignoring case, as the game's names do.
bool EqualNoCase(const char* a, const char* b, std::size_t length);

} // namespace filelayer
