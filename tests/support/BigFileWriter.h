// Writer of big-file archives and of their separate header files, the format
// the program only reads: every header kind, with or without the version
// trailer, from a list of named entries. Also used by the fuzz seed writer,
// so it depends on nothing but the standard library and the program's inline
// byte-order helpers.
#pragma once

#include "support/BytePoke.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class BigFileWriterKind {
    Compact,  // 0xC0 0xFB, 3-byte fields
    Bigf,     // "BIGF", 4-byte fields
    Big,      // "BIG" and widthDigit
    Shp,      // "ShpS", read like "BIGF"
};

struct BigFileWriterEntry {
    std::string name;
    std::vector<unsigned char> bytes;
};

struct BigFileWriterOptions {
    BigFileWriterKind kind = BigFileWriterKind::Bigf;
    char widthDigit = '4';     // Big only: offsets of digit - '0' bytes
    bool trailer = false;
    char trailerLetter = 'L';
    int version = 0;           // 0 to 999
    std::uint32_t trailerValue = 0;
    // Where the first entry's data lies in the archive; 0 means right after
    // the header. Larger values leave zero bytes between (or, with
    // headerOnly, only shift the offsets: far offsets need no large file).
    std::uint64_t dataStart = 0;
    bool headerOnly = false;   // write the separate header file only
};

struct BigFileImage {
    std::vector<unsigned char> bytes;
    std::size_t headerSize = 0;
    // Where the writer put each part, so tests can damage them.
    std::size_t countField = 0;
    int countWidth = 0;
    std::size_t headerSizeField = 0;
    int headerSizeWidth = 0;
    int offsetWidth = 0;
    int sizeWidth = 0;
    std::vector<std::size_t> entryStarts;   // each directory entry's first byte
    std::vector<std::uint64_t> dataOffsets;  // each entry's data offset in the archive
    std::uint64_t archiveSize = 0;           // also when headerOnly
};

BigFileImage WriteBigFile(const std::vector<BigFileWriterEntry>& entries, const BigFileWriterOptions& options = {});

// Writes the bytes to a host file; false when that fails.
bool SaveBytes(const std::string& path, const std::vector<unsigned char>& bytes);
