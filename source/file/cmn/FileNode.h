// The open-file record: a device handle with the size the file had when it
// was opened and the device's current position. The synchronous file API's
// file object is a FileNode.
#pragma once

#include "file/cmn/FileDevice.h"

#include <cstdint>

struct FileNode {
    FileNode* next;          // the free list of the pool
    void* owner;             // the node itself unless the device's Open gave one
    FileHandle handle;       // kFileInvalidHandle while the node is free
    int slot;                // the device slot whose thread serves the file
    std::uint64_t size;      // taken at open; writes do not change it
    std::uint64_t position;  // where the device's handle stands
};
