// Fuzzes the big-file archive readers with outside bytes: the look-ups must
// stay inside the bytes given whatever they hold; an archive the check accepts
// must serve every entry from inside itself, by index and by name; and the
// header read from disk must agree with the check of the same bytes in memory.
#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileServices.h"

#include "cmn/core/Print.h"
#include "platform/fs/FsDrives.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Index look-ups walk the directory from its start; bounding them keeps each
// run short without losing the walk over long directories (the check does it).
constexpr int kMaxIndexed = 64;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void LookUpAnything(unsigned char* data, std::size_t size)
{
    for (int index = -1; index <= 3; ++index) {
        char name[16];
        BigFileEntryName(data, size, index, name, sizeof name);
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        BigFileFindEntry(data, size, nullptr, index, &offset, &length);
        if (BigFileEntryDataAt(data, size, index))
            Check(offset <= size && length <= size - offset);
    }
    void* slots[3];
    BigFileEntryList(data, size, "a,B.DAT,", slots, 3);
    BigFileTrailer(data, size, nullptr, nullptr);
    // As a separate header of an archive too large to hold.
    BigFileCheck(data, size, UINT64_MAX);
}

void ServeAcceptedArchive(unsigned char* data, std::size_t size)
{
    if (BigFileCheck(data, size, size) != BigFileStatus::Ok)
        return;
    const std::uint32_t count = BigFileEntryCount(data, size);
    Check(BigFileHeaderSize(data, size) <= size);
    for (int index = 0; index < kMaxIndexed; ++index) {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        const char* name = BigFileFindEntry(data, size, nullptr, index, &offset, &length);
        Check(name != nullptr || static_cast<std::uint32_t>(index) >= count);
        if (!name)
            break;
        Check(name > reinterpret_cast<char*>(data) && name + std::strlen(name) < reinterpret_cast<char*>(data) + size);
        auto* at = static_cast<unsigned char*>(BigFileEntryDataAt(data, size, index));
        Check(at == data + offset && offset + length <= size);
        // By name, the first entry of that name (ignoring case), never a later one.
        std::uint64_t byName = 0;
        const char* found = BigFileFindEntry(data, size, name, 0, &byName, nullptr);
        Check(found != nullptr && found <= name && CompareNoCase(found, name) == 0);
        Check(BigFileEntryData(data, size, name) == data + byName);
    }
}

void ReadFromDisk(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/bigfile_fuzz.XXXXXX";
        Check(mkdtemp(pattern) != nullptr);
        platform::FsSetInstallFolder(pattern);
        return std::string(pattern);
    }();
    const std::string host = folder + "/input.bnd";
    std::FILE* file = std::fopen(host.c_str(), "wb");
    Check(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);

    std::uint32_t held = 0;
    BigFileStatus status = BigFileStatus::Ok;
    void* block = ReadBigFileHeader("input.bnd", 0, &held, &status);
    const BigFileStatus inMemory = BigFileCheck(data, size, size);
    // Past the fixed fields, the disk reader's only extra refusal is for a
    // header that does not lie inside the file, which the check in memory
    // calls the same.
    Check(status == inMemory);
    Check((block != nullptr) == (status == BigFileStatus::Ok));
    if (block) {
        Check(held <= size && std::memcmp(block, data, held) == 0);
        FileFree(block);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refusals are expected here by the million.
    EnablePrintChannel(kPrintChFile, false);
    return FileSystemInit(nullptr, 0) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so a read past the input is caught.
    const std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    LookUpAnything(copy.get(), size);
    ServeAcceptedArchive(copy.get(), size);
    ReadFromDisk(data, size);
    return 0;
}
