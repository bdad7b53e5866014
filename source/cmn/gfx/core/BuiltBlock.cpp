// Run-time builds of binary object blocks and the compile clock.
#include "cmn/gfx/core/BuiltBlock.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"

#include "cmn/core/MemHelpers.h"

namespace ZkglCore {

namespace {

CompileClock g_compileClock = nullptr;

// The callback's size arrives unsigned and is narrowed to the int that Free takes; its third
// argument is ignored.
void FreeRegisteredBlock(void* block, std::uint32_t size, void*) { Free(block, static_cast<int>(size)); }

} // namespace

void SetCompileClock(CompileClock clock) { g_compileClock = clock; }

void StampCompileTime(std::uint8_t (&stamp)[4])
{
    // An installed clock is used in place of the platform's local time, so a clock that returns a
    // fixed time gives the same stamp on every call.
    const platform::LocalDateTime now = (g_compileClock ? g_compileClock : platform::LocalTimeNow)();
    // Only month, day, hour and minute are kept, each cut to a byte; the year and seconds are
    // dropped.
    stamp[0] = static_cast<std::uint8_t>(now.month);
    stamp[1] = static_cast<std::uint8_t>(now.day);
    stamp[2] = static_cast<std::uint8_t>(now.hour);
    stamp[3] = static_cast<std::uint8_t>(now.minute);
}

// detail_ is read from the flag before the body sets it to 1, so the destructor can put back
// whatever the caller had.
BuiltBlock::BuiltBlock(Runtime& runtime) : runtime_(runtime), detail_(GetDetailFlag())
{
    SetDetailFlag(1);
    builder_.Init(runtime.Registry());
}

BuiltBlock::~BuiltBlock()
{
    // The builder is emptied before the caller's detail flag comes back.
    builder_.Clear();
    SetDetailFlag(detail_);
}

int BuiltBlock::Register(int byteOrder, void** block)
{
    *block = nullptr;
    const int size = builder_.ComputeSize();
    // A zero or negative size is returned as is, with *block left null.
    if (size <= 0) return size;
    // This first buffer is 128-byte aligned and allocated with kAllocDetail while the detail flag
    // is still set.
    void* written = Allocate(size, 128, 0, kAllocDetail);
    if (!written) return kResultOutOfMemory;
    const int wrote = builder_.Write(byteOrder, written);
    // Zero or fewer bytes written is a failure code, passed back after the buffer is freed.
    if (wrote < 1) {
        Free(written, size);
        return wrote;
    }
    // The block itself is allocated without the detail list.
    SetDetailFlag(0);
    // The detail flag stays 0 from here until the destructor restores the saved value.
    void* copy = Allocate(size, 128, 0, 0);
    if (!copy) {
        Free(written, size);
        return kResultFailed;
    }
    MemCopy(copy, written, static_cast<std::size_t>(size));
    Free(written, size);
    const int registered = runtime_.RegisterDataObject(copy);
    // Each failure path frees what it allocated, so only a registered copy survives.
    if (registered < 1) {
        Free(copy, size);
        return registered;
    }
    *block = copy;
    return kResultOk;
}

// FreeRegisteredBlock is the callback the runtime gets for freeing the range.
void BuiltBlock::Discard(void* block) { runtime_.RemoveMemoryRange(block, FreeRegisteredBlock, nullptr); }

} // namespace ZkglCore
