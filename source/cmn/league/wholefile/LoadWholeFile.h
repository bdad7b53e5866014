// LoadWholeFile: reads a file of the game data whole, through the file
// manager's handlers and search paths, into one new buffer followed by a zero
// byte; a file packed with the Squonk codec is unpacked first.
#pragma once

#include <cstdint>

// The buffer comes from MemAlloc with the allocation flags (plus 0x600 for an
// unpacked file) and is freed by the caller with MemFree. The content size,
// without the zero byte, goes to *size when given. Null when the file is not
// there, cannot be read or, packed, does not unpack.
void* LoadWholeFile(const char* path, int flags, std::uint32_t* size = nullptr);
