// Whole-file helpers: open, size, read or write and close in one call. Each
// runs inside FileRunSync on the device of its path at priority 100 (the open
// at 100, every later step at 99), so background requests do not hold it up.
#pragma once

#include <cstdint>

// The file's size, 0 when it cannot be opened.
std::uint64_t GetFileSizeByPath(const char* path);
// A new block (through the file layer's allocator, named after the path, with
// the allocation flags) holding the whole file, its size in *size; null (and
// *size 0) when the file cannot be opened, does not fit in 32 bits, the block
// cannot be had or fewer bytes than its size can be read.
void* FileReadWhole(const char* path, std::uint32_t* size, int flags);
// Reads at most size bytes from offset 0 into the buffer; the bytes read, 0
// when the file cannot be opened.
std::uint32_t FileReadInto(const char* path, void* buffer, std::uint32_t size);
// FileReadWhole of every path in order (sizes may be null); true only when
// every block was read; false for a count of 0 or less.
bool FileReadMany(int count, const char* const* paths, void** blocks, std::uint32_t* sizes, int flags);
// Creates or empties the file and writes the data; true when every byte was
// written.
bool FileWriteWhole(const char* path, const void* data, std::uint32_t size);
