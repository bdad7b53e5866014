// BuiltBlock: one run-time build of a binary object block by a builder of
// graphics data (geometry, morphs). While it lives the allocator's detail
// flag is set and a block builder works on the runtime's type registry;
// Register lays the collected block out, writes it, copies it into a block
// of its own without the detail list and registers that with the runtime.
// Also the clock that dates compiled records. Main thread only.
#pragma once

#include "cmn/gfx/core/QfmBuilder.h"

#include "platform/clock/LocalTime.h"

#include <cstdint>

namespace ZkglCore {

class Runtime;

// Where the compile time of geometry and morphs comes from; null restores
// the local time.
using CompileClock = platform::LocalDateTime (*)();
void SetCompileClock(CompileClock clock);
// Month (1-12), day, hour and minute of the compile clock's time.
void StampCompileTime(std::uint8_t (&stamp)[4]);

class BuiltBlock {
public:
    // Saves the detail flag and sets it; the builder starts empty.
    explicit BuiltBlock(Runtime& runtime);
    // Clears the builder and restores the saved detail flag.
    ~BuiltBlock();
    BuiltBlock(const BuiltBlock&) = delete;
    BuiltBlock& operator=(const BuiltBlock&) = delete;

    QfmBuilder& Builder() { return builder_; }

    // The builder's block written with the byte-order code and registered:
    // kResultOk and the block; kResultOutOfMemory when the written block
    // cannot be allocated, kResultFailed when its copy cannot; the layout's,
    // the write's or the registration's failure. Nothing is left on failure.
    int Register(int byteOrder, void** block);
    // Takes a registered block out of the runtime and frees it.
    void Discard(void* block);

private:
    Runtime& runtime_;
    QfmBuilder builder_;
    std::uint8_t detail_;
};

} // namespace ZkglCore
