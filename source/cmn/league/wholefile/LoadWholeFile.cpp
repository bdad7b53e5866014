// Whole-file loading through the file manager.
#include "cmn/league/wholefile/LoadWholeFile.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/SquonkCodec.h"
#include "cmn/core/VorMemory.h"
#include "file/manager/Loader.h"

#include <climits>

namespace {

// The staging buffer and a stored result are aligned with the heap's
// alternate alignment.
constexpr int kWholeFileAligned = 0x600;
// This flag bit makes the caller's buffer come from the top; the staging buffer is then taken from
// the other end.
constexpr int kWholeFileFromTop = 0x100;

// The unpacked file in a new buffer of the caller's flags, or null.
unsigned char* UnpackWholeFile(const char* path, const unsigned char* packed, std::uint32_t packedSize, int flags,
                               std::uint32_t* unpackedSize)
{
    // The header is read first to learn the unpacked size. A size of INT_MAX or more is refused,
    // because the allocation takes an int and adds one byte.
    const SquonkCodec codec;
    std::uint32_t size = 0;
    if (codec.ReadHeader(packed, packedSize, &size, nullptr) != CodecStatus::Ok || size >= INT_MAX) return nullptr;
    // The extra byte holds the terminating zero that LoadWholeFile writes.
    auto* result = static_cast<unsigned char*>(MemAlloc(static_cast<int>(size) + 1, flags));
    if (!result) return nullptr;
    // Decoding is limited to size bytes. The count it actually writes goes to unpackedSize, and
    // the caller places the zero byte after that count.
    const CodecStatus status = codec.DecodeBounded(packed, packedSize, result, size, unpackedSize);
    if (status != CodecStatus::Ok) {
        PrintToChannel(kPrintChFile, "LoadWholeFile: %s does not unpack (codec status %d)\n", path,
                       static_cast<int>(status));
        MemFree(result);
        return nullptr;
    }
    return result;
}

} // namespace

void* LoadWholeFile(const char* path, int flags, std::uint32_t* size)
{
    // *size is set to 0 first, so every failure path leaves it at 0.
    if (size) *size = 0;
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (!loader || !path || !loader->Exists(path)) return nullptr;
    const std::uint32_t stagedSize = loader->GetFileSize(path);
    // stagedSize + 1 must fit in an int for MemAlloc.
    if (stagedSize >= INT_MAX) return nullptr;
    const bool fromTop = (flags & kWholeFileFromTop) != 0;
    // The staging buffer always takes the opposite end from the one the caller's flags choose.
    // Without kWholeFileFromTop in flags it is marked with that bit, and with the bit it is marked
    // without it.
    auto* staging = static_cast<unsigned char*>(
        MemAlloc(static_cast<int>(stagedSize) + 1, kWholeFileAligned | (fromTop ? 0 : kWholeFileFromTop)));
    if (!staging) return nullptr;
    // An empty file skips the load and ends up as a one-byte buffer holding only the zero.
    if (stagedSize > 0 && !loader->LoadInto(path, staging, stagedSize, fromTop ? 0 : kWholeFileFromTop)) {
        MemFree(staging);
        return nullptr;
    }
    std::uint32_t contentSize = stagedSize;
    unsigned char* result = nullptr;
    // A packed file is decoded into a buffer with the caller's flags; a plain file is copied into
    // one with the caller's flags plus the aligned bit.
    if (IsPackedData(staging, stagedSize)) {
        result = UnpackWholeFile(path, staging, stagedSize, flags, &contentSize);
    } else {
        result = static_cast<unsigned char*>(MemAlloc(static_cast<int>(stagedSize) + 1, flags | kWholeFileAligned));
        if (result) MemCopy(result, staging, stagedSize);
    }
    // The staging buffer is freed on both paths before the result is checked.
    MemFree(staging);
    if (!result) return nullptr;
    // contentSize is the decoded count for a packed file and the file size otherwise.
    result[contentSize] = 0;
    if (size) *size = contentSize;
    return result;
}
