// Reading an archive's header from disk into a block of its own, inside a
// synchronous run on the path's device: the first
// 2048 bytes decide the kind and the header size, the rest of a larger header
// follows, and the whole header is checked against the file before it is
// handed out.
#include "file/cmn/BigFileFormat.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "file/cmn/BigFileLayout.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileLayerInternal.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kFirstRead = 2048;

struct HeaderJob {
    const char* path;
    int flags;
    BigFileStatus status = BigFileStatus::OpenFailed;
    std::size_t held = 0;
    int badEntry = -1;
};

// Reads and checks the header of an open archive; the block, or null with
// the job's status saying why.
void* ReadHeader(FileNode* file, HeaderJob& job)
{
    unsigned char first[kFirstRead];
    const std::size_t got = FileRead(file, 0, first, kFirstRead, filelayer::kChainStepPriority);
    const std::uint64_t fileSize = FileGetSize(file, filelayer::kChainStepPriority);
    BigFileLayout layout;
    job.status = ReadBigFileLayout(first, got, layout);
    if (job.status != BigFileStatus::Ok) return nullptr;
    // A header size below the fixed fields still leaves the block holding
    // them, so the look-ups can read it (empty directory).
    job.held = std::max<std::size_t>(layout.headerSize, layout.fixedSize);
    if (job.held > fileSize) {
        job.status = BigFileStatus::HeaderPastFile;
        return nullptr;
    }
    char name[320];
    std::snprintf(name, sizeof name, "BigFile Header (%s)", job.path);
    auto* block = static_cast<unsigned char*>(FileAlloc(job.held, name, job.flags, __FILE__, __LINE__));
    if (!block) {
        job.status = BigFileStatus::OutOfMemory;
        return nullptr;
    }
    // got == kFirstRead whenever more is needed: a shorter first read ended
    // the file, and the header lies inside it.
    const std::size_t copied = std::min(job.held, got);
    MemCopy(block, first, copied);
    const auto rest = static_cast<std::uint32_t>(job.held - copied);
    if (rest && FileRead(file, static_cast<std::int32_t>(copied), block + copied, rest, filelayer::kChainStepPriority) != rest)
        job.status = BigFileStatus::ReadFailed;
    else
        job.status = BigFileCheck(block, job.held, fileSize, &job.badEntry);
    if (job.status != BigFileStatus::Ok) {
        FileFree(block);
        return nullptr;
    }
    return block;
}

std::uint64_t ReadHeaderOnDevice(std::uint8_t priority, void* data)
{
    HeaderJob& job = *static_cast<HeaderJob*>(data);
    FileNode* file = FileOpen(job.path, kFileModeRead, priority);
    if (!file) return 0;
    void* block = ReadHeader(file, job);
    FileClose(file, filelayer::kChainStepPriority);
    return reinterpret_cast<std::uintptr_t>(block);
}

} // namespace

void* ReadBigFileHeader(const char* path, int flags, std::uint32_t* heldSize, BigFileStatus* status)
{
    HeaderJob job{path, flags};
    void* block = reinterpret_cast<void*>(static_cast<std::uintptr_t>(
        FileRunSync(ReadHeaderOnDevice, DeviceForPath(path), filelayer::kChainFirstPriority, &job)));

    // A missing file or one of another format is an ordinary answer; anything
    // else is a broken archive the player should hear about.
    const BigFileStatus result = job.status;
    if (result != BigFileStatus::Ok && result != BigFileStatus::OpenFailed && result != BigFileStatus::NotArchive) {
        if (job.badEntry >= 0)
            PrintToChannel(kPrintChFile, "BigFile: %s refused: %s (entry %d)\n", path, BigFileStatusText(result),
                           job.badEntry);
        else
            PrintToChannel(kPrintChFile, "BigFile: %s refused: %s\n", path, BigFileStatusText(result));
    }
    if (heldSize) *heldSize = block ? static_cast<std::uint32_t>(job.held) : 0;
    if (status) *status = result;
    return block;
}
