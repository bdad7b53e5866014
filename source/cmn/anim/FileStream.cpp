// The file stream over the synchronous file layer, always at priority 100.
#include "cmn/anim/FileStream.h"

#include "file/cmn/FileDevice.h"
#include "file/cmn/FileSync.h"
#include "file/cmn/WholeFile.h"

#include <algorithm>
#include <climits>

namespace Dravo {
namespace {

// Every file-layer call in this file passes this priority.
constexpr std::uint8_t kStreamFilePriority = 100;

// Positions are 32-bit; a larger file reads as its first 4 GB.
std::uint32_t SizeOf(const char* path)
{
    // A file of 5 GB reports a size of UINT32_MAX (4294967295 bytes).
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(GetFileSizeByPath(path), UINT32_MAX));
}

} // namespace

File::~File()
{
    if (status_ != kStatusClosed) Close();
}

bool File::Open(const char* path, Mode mode)
{
    // Reopening an open file closes it first.
    if (status_ != kStatusClosed) Close();
    std::uint32_t openMode = kFileModeRead;
    // Position and size are reset before the mode switch, so write mode starts at 0 with size 0.
    position_ = 0;
    size_ = 0;
    switch (mode) {
    case kModeRead:
        size_ = SizeOf(path);
        break;
    case kModeWrite:
        // The delete's result is ignored, so a path with no file yet is not a failure.
        Delete(path);
        openMode = kFileModeCreate | kFileModeTruncate;
        break;
    case kModeAppend:
        size_ = SizeOf(path);
        // Append starts at the current end, so writes extend the file.
        position_ = size_;
        openMode = 0;
        break;
    }
    file_ = FileOpen(path, openMode, kStreamFilePriority);
    if (!file_) {
        // A failed open leaves the stream closed, with position and size already reset.
        status_ = kStatusClosed;
        return false;
    }
    mode_ = mode;
    status_ = kStatusOk;
    return true;
}

bool File::Close()
{
    if (status_ == kStatusClosed) return false;
    // When the file layer refuses to close, the handle and status are kept, so Close can be tried
    // again.
    if (!FileClose(file_, kStreamFilePriority)) return false;
    file_ = nullptr;
    status_ = kStatusClosed;
    return true;
}

std::uint32_t File::Read(void* buffer, std::uint32_t count) { return Transfer(buffer, nullptr, count); }

std::uint32_t File::Write(const void* buffer, std::uint32_t count) { return Transfer(nullptr, buffer, count); }

std::uint32_t File::Transfer(void* into, const void* from, std::uint32_t count)
{
    // These early returns leave the status unchanged, unlike a failed transfer.
    if (count == 0 || status_ != kStatusOk || (!into && !from)) return 0;
    // The file layer's offsets are signed: a position above 2 GB transfers
    // nothing and is a transfer error.
    std::uint32_t moved = 0;
    if (position_ <= INT32_MAX) {
        const auto offset = static_cast<std::int32_t>(position_);
        moved = into ? FileRead(file_, offset, into, count, kStreamFilePriority)
                     : FileWrite(file_, offset, from, count, kStreamFilePriority);
    }
    // Only a transfer of zero bytes is an error. A short one is accepted; for example, reading 100
    // bytes with 40 left returns 40 and advances to the end.
    if (moved == 0) {
        status_ = kStatusError;
        return 0;
    }
    Advance(moved);
    return moved;
}

bool File::Delete(const char* path) { return FileDelete(path, kStreamFilePriority); }

void File::SetPosition(std::uint32_t position)
{
    position_ = position;
    // This check runs in every mode, and the status only moves from ok, so seeking back never
    // leaves the end status.
    if (status_ == kStatusOk && position_ >= size_) status_ = kStatusEnd;
}

void File::Advance(std::uint32_t count)
{
    // The sum is taken in 64 bits and saturates. For example, 0xFFFFFFF0 + 0x20 gives UINT32_MAX
    // instead of wrapping to 0x10.
    position_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{position_} + count, UINT32_MAX));
    // Writes do not update size_, so this end test applies only in read mode.
    if (status_ == kStatusOk && mode_ == kModeRead && position_ >= size_) status_ = kStatusEnd;
}

std::uint32_t FileStream::Remaining() const
{
    // A position past the size, reachable through Seek, gives 0 rather than a wrapped difference.
    // For example, size 10 at position 12 gives 0.
    return file_.Position() < file_.Size() ? file_.Size() - file_.Position() : 0;
}

} // namespace Dravo
