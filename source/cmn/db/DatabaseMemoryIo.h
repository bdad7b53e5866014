// An I/O table over a database file or table image held in memory. The
// image record carries its length, so reads, writes and skips past its end
// move what fits and report 36 instead of running over the buffer.
#pragma once

#include "cmn/db/Records.h"

#include <cstdint>

struct Q7DB_MemoryImage {
    std::uint8_t* bytes;
    std::uint32_t length;
    std::uint32_t position;
};

// The name argument of every file operation through this table is the
// address of a Q7DB_MemoryImage (see Q7DB_MemoryImageName). Opening for
// writing refuses an image shorter than the file with 36; the reserve
// callback returns 0.
extern const Q7DB_IoTable kDbMemoryImageIo;

inline const char* Q7DB_MemoryImageName(Q7DB_MemoryImage& image) { return reinterpret_cast<const char*>(&image); }
