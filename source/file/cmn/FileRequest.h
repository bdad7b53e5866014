// File requests: the record queued to a device, the eight request kinds and
// the control of requests by id. A request is pending, then running on its
// device's I/O thread, then done; only FileRequestResult frees it.
//
// Ids carry the device slot in the low 8 bits and a sequence number of 1 to
// 65535 above it. Priorities are 8-bit, smaller more urgent; equal priorities
// run in order of issue.
#pragma once

#include "file/cmn/FileNode.h"

#include <cstdint>

using FileRequestId = std::uint32_t;

// Status values of requests.
constexpr int kFileStatusPending = 0;  // pending or running
constexpr int kFileStatusDone = 1;
constexpr int kFileStatusCancelled = -1;
constexpr int kFileStatusFailed = -2;
constexpr int kFileStatusUnknown = -3;

// What FileRequestResult gives for an id that is not done or not known.
constexpr std::int64_t kFileResultError = -1;

// Called on the I/O thread (or on the cancelling thread for a cancelled
// pending request) with -1 as the status when the request was cancelled.
using FileCompletion = void (*)(FileRequestId id, int status, void* user);

class FileRequest {
public:
    virtual ~FileRequest() = default;
    // One step on the I/O thread; false when the request is to be queued
    // again for another step.
    virtual bool Execute() = 0;
    // On the collecting thread.
    virtual std::uint64_t GetResult() = 0;
    virtual void Cancel() { cancelled = 1; }

    FileRequest* link = nullptr;
    FileRequestId id = 0;
    std::uint8_t cancelled = 0;
    std::int8_t status = kFileStatusPending;
    std::uint8_t priority = 0;
    FileNode* file = nullptr;    // the target file, or the node an open produced
    void* user = nullptr;
    FileCompletion completion = nullptr;
    std::uint32_t mode = 0;      // open flags
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    void* buffer = nullptr;      // read into, or write from
    char* path = nullptr;        // a copy, freed with the record
    std::uint64_t total = 0;     // bytes transferred so far
};

// Each returns the request's id, or 0 when the path's device is not
// registered, the file is null or no request record is free. The user value
// goes to the completion routine, which may be given here so that it is in
// place before the request can run.
FileRequestId RequestOpen(const char* path, std::uint32_t mode, std::uint8_t priority, void* user,
                          FileCompletion completion = nullptr);
// The close happens when the result is collected.
FileRequestId RequestClose(FileNode* file, std::uint8_t priority, void* user, FileCompletion completion = nullptr);
// Reads as much as the device allows per step.
FileRequestId RequestRead(FileNode* file, std::uint64_t offset, void* buffer, std::uint64_t size,
                          std::uint8_t priority, void* user, FileCompletion completion = nullptr);
// Reads at most the chunk size per step, so other requests run in between.
FileRequestId RequestReadChunked(FileNode* file, std::uint64_t offset, void* buffer, std::uint64_t size,
                                 std::uint8_t priority, void* user, FileCompletion completion = nullptr);
// Seeks only when the offset differs from the file's position.
FileRequestId RequestWrite(FileNode* file, std::uint64_t offset, const void* data, std::uint64_t size,
                           std::uint8_t priority, void* user, FileCompletion completion = nullptr);
// The size recorded at open.
FileRequestId RequestGetSize(FileNode* file, std::uint8_t priority, void* user, FileCompletion completion = nullptr);
FileRequestId RequestExists(const char* path, std::uint8_t priority, void* user, FileCompletion completion = nullptr);
// A path without ":" is taken on the device of the first search path.
FileRequestId RequestDelete(const char* path, std::uint8_t priority, void* user, FileCompletion completion = nullptr);

// 0 while pending or running; 1 or -2 when done; -1 when cancelled; -3 when
// the id is not known.
int FileRequestStatus(FileRequestId id);
// Waits until the request is done and returns its status; -3 for id 0 or a
// device without a thread. On the main thread the timer callbacks are served
// while it waits.
int FileWaitRequest(FileRequestId id);
// Takes a done request off its device, frees it and gives its result: a
// FileNode* for opens (0 when it failed or was cancelled), bytes for reads,
// writes and sizes, 1 or 0 for closes, exists and deletes. kFileResultError,
// touching nothing, when the request is not done or the id is not known.
std::int64_t FileRequestResult(FileRequestId id);
// Stores the routine of a pending or running request; calls it at once for a
// done one. False for an unknown id.
bool FileSetCompletion(FileRequestId id, FileCompletion routine);
// Requeues a pending request with the priority (a running one takes it for
// its next step). False when the request is neither.
bool FileSetPriority(FileRequestId id, std::uint8_t priority);
// Marks a pending or running request cancelled; a pending one is done at once
// and its completion routine called with -1. False when it is neither.
bool FileCancelRequest(FileRequestId id);
