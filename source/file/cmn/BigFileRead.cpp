// Reading an archive's header from disk into a block of its own: the first
// 2048 bytes decide the kind and the header size, the rest of a larger header
// follows, and the whole header is checked against the file before it is
// handed out.
#include "file/cmn/BigFile.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"
#include "file/cmn/BigFileLayout.h"
#include "platform/fs/FsFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>

void* ReadBigFileHeader(const char* path, int flags, std::uint32_t* heldSize, BigFileStatus* status)
{
    constexpr std::size_t kFirstRead = 2048;
    unsigned char first[kFirstRead];
    BigFileStatus result = BigFileStatus::OpenFailed;
    void* block = nullptr;
    std::size_t held = 0;
    int badEntry = -1;

    const platform::FsHandle file =
        platform::FsOpen(path, platform::FsAccess::Read, platform::FsCreation::OpenExisting);
    if (file != platform::kFsInvalidHandle) {
        const std::size_t got = platform::FsRead(file, first, kFirstRead);
        const std::int64_t fileSize = platform::FsGetSize(file);
        BigFileLayout layout;
        result = fileSize < 0 ? BigFileStatus::ReadFailed : ReadBigFileLayout(first, got, layout);
        if (result == BigFileStatus::Ok) {
            // A header size below the fixed fields still leaves the block
            // holding them, so the look-ups can read it (empty directory).
            held = std::max<std::size_t>(layout.headerSize, layout.fixedSize);
            if (held > static_cast<std::uint64_t>(fileSize)) result = BigFileStatus::HeaderPastFile;
        }
        if (result == BigFileStatus::Ok) {
            char name[320];
            std::snprintf(name, sizeof name, "BigFile Header (%s)", path);
            block = held <= INT_MAX ? MemAllocNamed(static_cast<int>(held), name, flags) : nullptr;
            if (!block) result = BigFileStatus::OutOfMemory;
        }
        if (block) {
            // got == kFirstRead whenever more is needed: a shorter first read
            // ended the file, and the header lies inside it.
            const std::size_t copied = std::min(held, got);
            MemCopy(block, first, copied);
            auto* rest = static_cast<unsigned char*>(block) + copied;
            if (held > copied && platform::FsRead(file, rest, held - copied) != held - copied)
                result = BigFileStatus::ReadFailed;
            if (result == BigFileStatus::Ok)
                result = BigFileCheck(block, held, static_cast<std::uint64_t>(fileSize), &badEntry);
            if (result != BigFileStatus::Ok) {
                MemFree(block);
                block = nullptr;
            }
        }
        platform::FsClose(file);
    }

    // A missing file or one of another format is an ordinary answer; anything
    // else is a broken archive the player should hear about.
    if (result != BigFileStatus::Ok && result != BigFileStatus::OpenFailed && result != BigFileStatus::NotArchive) {
        if (badEntry >= 0)
            PrintToChannel(PRINT_CH_FILE, "BigFile: %s refused: %s (entry %d)\n", path, BigFileStatusText(result),
                           badEntry);
        else
            PrintToChannel(PRINT_CH_FILE, "BigFile: %s refused: %s\n", path, BigFileStatusText(result));
    }
    if (heldSize) *heldSize = block ? static_cast<std::uint32_t>(held) : 0;
    if (status) *status = result;
    return block;
}
