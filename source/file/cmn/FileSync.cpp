// The synchronous file API over requests.
#include "file/cmn/FileSync.h"

#include "file/cmn/FileLayer.h"
#include "file/cmn/FileLayerInternal.h"
#include "file/cmn/FileRequest.h"

namespace {

// The result of a request once it is done; 0 when it could not be issued.
std::uint64_t Collect(FileRequestId id)
{
    // A zero id means the request could not be issued, so nothing is waited for and the call
    // yields 0.
    if (!id) return 0;
    FileWaitRequest(id);
    const std::int64_t result = FileRequestResult(id);
    // A negative result is folded into 0, so callers see a failure the same way as zero bytes or a
    // null file; a result of -1 gives 0.
    return result < 0 ? 0 : static_cast<std::uint64_t>(result);
}

std::uint64_t WidenedOffset(std::int32_t offset)
{
    // The value goes through int64 so the sign is kept: an offset of -1 becomes
    // 0xFFFFFFFFFFFFFFFF, not 0xFFFFFFFF.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(offset));
}

} // namespace

FileNode* FileOpen(const char* path, std::uint32_t mode, std::uint8_t priority)
{
    // The open request's result carries the node's address; a failed open gives 0 and so a null
    // node.
    return reinterpret_cast<FileNode*>(static_cast<std::uintptr_t>(Collect(RequestOpen(path, mode, priority, nullptr))));
}

std::uint32_t FileRead(FileNode* file, std::int32_t offset, void* buffer, std::uint32_t size, std::uint8_t priority)
{
    return static_cast<std::uint32_t>(
        Collect(RequestReadChunked(file, WidenedOffset(offset), buffer, size, priority, nullptr)));
}

std::uint32_t FileWrite(FileNode* file, std::int32_t offset, const void* data, std::uint32_t size,
                        std::uint8_t priority)
{
    return static_cast<std::uint32_t>(Collect(RequestWrite(file, WidenedOffset(offset), data, size, priority, nullptr)));
}

bool FileClose(FileNode* file, std::uint8_t priority)
{
    // Close, exists and delete report success as a result of exactly 1; any other value, including
    // a failure folded to 0, gives false.
    return Collect(RequestClose(file, priority, nullptr)) == 1;
}

std::uint64_t FileGetSize(FileNode* file, std::uint8_t priority)
{
    return Collect(RequestGetSize(file, priority, nullptr));
}

bool FileExists(const char* path, std::uint8_t priority)
{
    return Collect(RequestExists(path, priority, nullptr)) == 1;
}

bool FileDelete(const char* path, std::uint8_t priority)
{
    return Collect(RequestDelete(path, priority, nullptr)) == 1;
}

bool GetFileInfo(const char* path, std::uint32_t flags, std::uint64_t* size)
{
    constexpr std::uint8_t priority = 100;
    // The caller's flags gain look-up and read, so the node opened here supplies the size and is
    // closed straight after.
    FileNode* file = FileOpen(path, flags | kFileModeLookup | kFileModeRead, priority);
    if (!file) return false;
    if (size) *size = file->size;
    FileClose(file, priority);
    return true;
}

std::uint64_t GetFreeSpace(const char* path)
{
    filelayer::DeviceSlot* slot = filelayer::SlotAt(DeviceForPath(path));
    // A path whose device has no slot gives 0.
    return slot ? slot->device->GetFreeSpace() : 0;
}
