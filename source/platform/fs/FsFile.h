// Open files of the host: open by game path, read, write, seek, size, close
// and delete. Opens exclude each other as on the game's own system: a file
// opened to read can be opened to read again, but a file opened to read and
// write admits no other open, and no open file can be deleted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using FsHandle = int;
constexpr FsHandle kFsInvalidHandle = -1;

enum class FsAccess {
    Read,       // shares reading with other readers
    ReadWrite,  // shares with nobody
};

enum class FsCreation {
    OpenExisting,      // fails when the file is missing
    OpenAlways,        // opens, or creates an empty file
    CreateAlways,      // creates, or empties an existing file
    TruncateExisting,  // empties an existing file; needs ReadWrite
};

// The handle, or kFsInvalidHandle (FsLastError says why). Folders cannot be
// opened. An existing file is emptied only once the open is known to succeed.
// sequentialScan tells the host the file will be read from start to end.
FsHandle FsOpen(const char* path, FsAccess access, FsCreation creation, bool sequentialScan = false);
bool FsClose(FsHandle handle);

// Transfer the whole size unless the end of the file or an error comes first;
// the result is the number of bytes moved.
std::size_t FsRead(FsHandle handle, void* buffer, std::size_t size);
std::size_t FsWrite(FsHandle handle, const void* data, std::size_t size);

enum class FsSeekOrigin { Begin, Current };

// The new position, or -1 when it would be before the start; the position is
// then unchanged. Positions beyond the end are allowed.
std::int64_t FsSeek(FsHandle handle, std::int64_t offset, FsSeekOrigin origin);

// The same with 32-bit offsets: the new position must lie in 0 to 0xFFFFFFFE,
// otherwise the result is kFsInvalidPosition32 and the position is unchanged.
constexpr std::uint32_t kFsInvalidPosition32 = 0xFFFFFFFFu;
std::uint32_t FsSeek32(FsHandle handle, std::int32_t offset, FsSeekOrigin origin);

// The size in bytes, or -1.
std::int64_t FsGetSize(FsHandle handle);

// Deletes a file (not a folder); fails while the file is open.
bool FsDelete(const char* path);

} // namespace platform
