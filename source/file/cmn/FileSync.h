// The synchronous file API: each call is a request, a wait for it and the
// collection of its result, so it takes its turn in the device's queue.
// Offsets and transfer sizes are 32-bit here; an offset the device cannot
// seek to (a negative one) transfers nothing.
#pragma once

#include "file/cmn/FileNode.h"

#include <cstdint>

// The file, or null when it cannot be opened (kFileMode flags).
FileNode* FileOpen(const char* path, std::uint32_t mode, std::uint8_t priority);
// A chunked read at the offset (widened with its sign); the bytes read.
std::uint32_t FileRead(FileNode* file, std::int32_t offset, void* buffer, std::uint32_t size, std::uint8_t priority);
// The bytes written.
std::uint32_t FileWrite(FileNode* file, std::int32_t offset, const void* data, std::uint32_t size,
                        std::uint8_t priority);
bool FileClose(FileNode* file, std::uint8_t priority);
// The size the file had when it was opened.
std::uint64_t FileGetSize(FileNode* file, std::uint8_t priority);
bool FileExists(const char* path, std::uint8_t priority = 100);
bool FileDelete(const char* path, std::uint8_t priority);
// True when the file can be opened with the flags (read, and marked as a
// look-up); its size goes to *size when given.
bool GetFileInfo(const char* path, std::uint32_t flags, std::uint64_t* size);
// The free bytes of the path's device; 0 for "null:" and unknown devices.
std::uint64_t GetFreeSpace(const char* path);
