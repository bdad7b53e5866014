// The fixed fields of a big-file archive header, read within the bytes held;
// shared by the look-ups and the reader of headers from disk.
#pragma once

// Defined only while the library's own sources compile.
#ifndef QOR_FILE_LAYER_SOURCES
#error "file/cmn/BigFileLayout.h is internal to the file layer"
#endif

#include "file/cmn/BigFileFormat.h"

#include <cstddef>
#include <cstdint>

struct BigFileLayout {
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;      // bytes held at bytes
    int kind = 0;
    std::size_t fixedSize = 0;   // where the directory starts: 6 or 16
    int offsetWidth = 0;
    int sizeWidth = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t entryCount = 0;
};

// Ok, NotArchive, ShortHeader or BadFieldWidth; the layout is filled only on Ok.
BigFileStatus ReadBigFileLayout(const void* header, std::size_t length, BigFileLayout& layout);
