// The eight request kinds and the calls that issue them.
#include "file/cmn/FileRequest.h"

#include "file/cmn/FileLayer.h"
#include "file/cmn/FileLayerInternal.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

using namespace filelayer;

namespace {

// The low 8 bits of the id hold the device slot and the sequence number sits above them, so id
// 0x0305 gives slot 5 (sequence 3). This is only meaningful once IssueRequest has given the
// request its id, which is always before Execute runs.
int SlotOfRequest(const FileRequest& request)
{
    return static_cast<int>(request.id & 0xFF);
}

// Assumes that the file's slot names an active device. IssueFileRequest checks this when the
// request is issued.
FileDevice& DeviceOf(const FileNode& file)
{
    return *SlotAt(file.slot)->device;
}

std::int8_t StatusOf(bool succeeded)
{
    return succeeded ? kFileStatusDone : kFileStatusFailed;
}

// Seeks the file's device to an absolute offset; false when it cannot get there.
bool SeekTo(FileNode& file, std::uint64_t offset)
{
    // A target above INT64_MAX has no signed seek value, so it fails here instead of turning
    // negative. The seek counts as reached only when the device reports exactly the target. The
    // recorded position changes only on success.
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    const std::int64_t target = static_cast<std::int64_t>(offset);
    if (DeviceOf(file).Seek(file.handle, target, kFileSeekBegin) != target) return false;
    file.position = offset;
    return true;
}

class OpenRequest final : public FileRequest {
public:
    bool Execute() override
    {
        FileNode* node = nullptr;
        // With a probe mode OpenOnDevice closes the file again, and node stays null even on
        // success. A failed open also leaves file null.
        status = StatusOf(OpenOnDevice(SlotOfRequest(*this), path, mode, &node));
        file = node;
        return true;
    }
    std::uint64_t GetResult() override
    {
        // A cancel can arrive while the open is running, after it has succeeded. In that case the
        // node goes back to the pool here on the collecting thread, and the collector gets 0.
        if (cancelled && file) {
            FileCloseDirect(file);
            file = nullptr;
        }
        return reinterpret_cast<std::uintptr_t>(file);
    }
};

class CloseRequest final : public FileRequest {
public:
    bool Execute() override
    {
        // Nothing happens on the I/O thread. The file is closed in GetResult, when
        // FileRequestResult collects the request, and the result is always 1.
        status = kFileStatusDone;
        return true;
    }
    std::uint64_t GetResult() override
    {
        FileCloseDirect(file);
        return 1;
    }
};

// One step of a read of at most `limit` bytes (0: as much as the device
// allows); false while bytes remain and the step was read in full.
bool ReadStep(FileRequest& request, std::uint64_t limit)
{
    FileDevice& device = DeviceOf(*request.file);
    // Example: size 1000, chunk limit 256, device maximum 0. The first step reads 256 and returns
    // false, so the request is queued again. Later steps read 256, then 256, then the remaining
    // 232.
    std::uint64_t step = request.size - request.total;
    const std::uint64_t maxTransfer = device.GetMaxTransfer();
    if (limit && step > limit) step = limit;
    if (maxTransfer && step > maxTransfer) step = maxTransfer;
    // Each step seeks to offset + total, so requests that move the same file's position between
    // steps do not misplace this read.
    if (!SeekTo(*request.file, request.offset + request.total)) {
        request.status = kFileStatusFailed;
        return true;
    }
    const std::size_t read = device.Read(request.file->handle, static_cast<unsigned char*>(request.buffer) + request.total,
                                         static_cast<std::size_t>(step));
    assert(read <= step);
    request.total += read;
    request.file->position += read;
    // A short read ends the request as done with total below size. The caller compares the result
    // with the size it asked for.
    if (read == step && request.total < request.size) return false;
    request.status = kFileStatusDone;
    return true;
}

class ReadRequest final : public FileRequest {
public:
    // With limit 0 only the device's maximum transfer bounds a step. If that is also 0, the whole
    // remainder is read in one step.
    bool Execute() override { return ReadStep(*this, 0); }
    std::uint64_t GetResult() override { return total; }
};

class ChunkedReadRequest final : public FileRequest {
public:
    // FileChunkSize is never below 1, so each step moves forward unless the device reads nothing.
    bool Execute() override { return ReadStep(*this, FileChunkSize()); }
    std::uint64_t GetResult() override { return total; }
};

class WriteRequest final : public FileRequest {
public:
    bool Execute() override
    {
        // Runs in a single step whatever the size. Status is done even if the device wrote fewer
        // bytes, and total holds what it reported.
        if (file->position != offset && !SeekTo(*file, offset)) {
            status = kFileStatusFailed;
            return true;
        }
        total = DeviceOf(*file).Write(file->handle, buffer, static_cast<std::size_t>(size));
        file->position += total;
        status = kFileStatusDone;
        return true;
    }
    std::uint64_t GetResult() override { return total; }
};

class GetSizeRequest final : public FileRequest {
public:
    bool Execute() override
    {
        // Gives the size taken at open, so writes made since then are not reflected.
        total = file->size;
        status = kFileStatusDone;
        return true;
    }
    std::uint64_t GetResult() override { return total; }
};

class ExistsRequest final : public FileRequest {
public:
    bool Execute() override
    {
        FileNode* unused = nullptr;
        // RequestExists passes a probe mode, so a found file is closed again at once and no node
        // is kept. The result is 1 or 0.
        const bool found = OpenOnDevice(SlotOfRequest(*this), path, mode, &unused);
        total = found;
        status = StatusOf(found);
        return true;
    }
    std::uint64_t GetResult() override { return total; }
};

class DeleteRequest final : public FileRequest {
public:
    bool Execute() override
    {
        const bool deleted = SlotAt(SlotOfRequest(*this))->device->Delete(path);
        total = deleted;
        status = StatusOf(deleted);
        return true;
    }
    std::uint64_t GetResult() override { return total; }
};

// TakeRequestStorage hands out storage the size of FileRequest, so no kind may add fields or grow
// past it.
static_assert(sizeof(OpenRequest) == sizeof(FileRequest) && sizeof(CloseRequest) == sizeof(FileRequest) &&
              sizeof(ReadRequest) == sizeof(FileRequest) && sizeof(ChunkedReadRequest) == sizeof(FileRequest) &&
              sizeof(WriteRequest) == sizeof(FileRequest) && sizeof(GetSizeRequest) == sizeof(FileRequest) &&
              sizeof(ExistsRequest) == sizeof(FileRequest) && sizeof(DeleteRequest) == sizeof(FileRequest),
              "request kinds live in FileRequest-sized storage");

template <typename Kind>
Kind* NewRequest(std::uint8_t priority, void* user, FileCompletion completion)
{
    // Storage comes from the file system's pool and is null when the pool is exhausted. A request
    // built here must end in ReleaseRequest, which destroys it and returns the storage.
    void* storage = TakeRequestStorage();
    if (!storage) return nullptr;
    Kind* request = new (storage) Kind;
    request->priority = priority;
    request->user = user;
    request->completion = completion;
    return request;
}

template <typename Kind>
FileRequestId IssuePathRequest(int slot, const char* path, std::uint32_t mode, std::uint8_t priority, void* user,
                               FileCompletion completion)
{
    // DeviceForPath gives -1 when the text before the first ":" names no registered device.
    if (slot < 0) return 0;
    Kind* request = NewRequest<Kind>(priority, user, completion);
    if (!request) return 0;
    request->mode = mode;
    // The path is copied so that it lives as long as the request. When no copy can be had, the
    // storage goes back to the pool before 0 is returned.
    request->path = CopyRequestPath(path);
    if (!request->path) {
        ReleaseRequest(request);
        return 0;
    }
    // IssueRequest itself releases the request and gives 0 when the device's thread cannot start.
    return IssueRequest(request, slot);
}

template <typename Kind>
FileRequestId IssueFileRequest(FileNode* file, std::uint64_t offset, const void* buffer, std::uint64_t size,
                               std::uint8_t priority, void* user, FileCompletion completion)
{
    // Only the slot is checked here. The buffer and offset are taken as given.
    if (!file || !SlotAt(file->slot)) return 0;
    Kind* request = NewRequest<Kind>(priority, user, completion);
    if (!request) return 0;
    request->file = file;
    request->offset = offset;
    request->size = size;
    // Writes only read from the buffer.
    request->buffer = const_cast<void*>(buffer);
    return IssueRequest(request, file->slot);
}

} // namespace

FileRequestId RequestOpen(const char* path, std::uint32_t mode, std::uint8_t priority, void* user,
                          FileCompletion completion)
{
    return IssuePathRequest<OpenRequest>(DeviceForPath(path), path, mode, priority, user, completion);
}

FileRequestId RequestClose(FileNode* file, std::uint8_t priority, void* user, FileCompletion completion)
{
    return IssueFileRequest<CloseRequest>(file, 0, nullptr, 0, priority, user, completion);
}

FileRequestId RequestRead(FileNode* file, std::uint64_t offset, void* buffer, std::uint64_t size,
                          std::uint8_t priority, void* user, FileCompletion completion)
{
    return IssueFileRequest<ReadRequest>(file, offset, buffer, size, priority, user, completion);
}

FileRequestId RequestReadChunked(FileNode* file, std::uint64_t offset, void* buffer, std::uint64_t size,
                                 std::uint8_t priority, void* user, FileCompletion completion)
{
    return IssueFileRequest<ChunkedReadRequest>(file, offset, buffer, size, priority, user, completion);
}

FileRequestId RequestWrite(FileNode* file, std::uint64_t offset, const void* data, std::uint64_t size,
                           std::uint8_t priority, void* user, FileCompletion completion)
{
    return IssueFileRequest<WriteRequest>(file, offset, data, size, priority, user, completion);
}

FileRequestId RequestGetSize(FileNode* file, std::uint8_t priority, void* user, FileCompletion completion)
{
    return IssueFileRequest<GetSizeRequest>(file, 0, nullptr, 0, priority, user, completion);
}

FileRequestId RequestExists(const char* path, std::uint8_t priority, void* user, FileCompletion completion)
{
    // The probe flag makes the open close again at once, so the check leaves no file open.
    return IssuePathRequest<ExistsRequest>(DeviceForPath(path), path, kFileModeProbe | kFileModeLookup | kFileModeRead,
                                           priority, user, completion);
}

FileRequestId RequestDelete(const char* path, std::uint8_t priority, void* user, FileCompletion completion)
{
    if (!TheFileSystem() || !path) return 0;
    // Paths with a device name or a leading "\\\\" go to DeviceForPath unchanged. A leading "\\\\"
    // resolves to the first search path's device there, since it starts with "\\".
    const bool uncPath = path[0] == '\\' && path[1] == '\\';
    if (std::strchr(path, ':') || uncPath)
        return IssuePathRequest<DeleteRequest>(DeviceForPath(path), path, 0, priority, user, completion);
    // Drive-relative on the device of the first search path.
    const int slot = FirstSearchPathDevice();
    if (slot < 0) return 0;
    // Example: device "X:" and path "dir\\f.dat" give "X:dir\\f.dat". The temporary string only
    // has to outlive the call, because IssuePathRequest copies it.
    const std::string onDevice = std::string(SlotAt(slot)->device->GetName()) + path;
    return IssuePathRequest<DeleteRequest>(slot, onDevice.c_str(), 0, priority, user, completion);
}
