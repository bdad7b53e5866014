// The base allocator: each operation passes down to its block heap.
#include "cmn/core/VorAllocator.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"

#include <iterator>

namespace {

// Indexed by the kind given to GetKindFlags: 0 is plain, 1 is kFromTop and 2 is kAltAlign.
constexpr int kKindFlags[] = {0, VorHeap::kFromTop, VorHeap::kAltAlign};

// Memory an allocator owned goes back to whoever serves allocations now.
void GiveBack(void* block)
{
    // Frees through the memory system's current allocator when one exists, otherwise straight
    // through VorHeap. This mirrors how the named constructor takes its block.
    if (VorMemory* memory = VorMemory::Instance())
        memory->GetCurrentAllocator()->Free(block);
    else
        VorHeap::Free(block);
}

// Reports, and answers true, when every heap number is taken.
bool NoHeapNumberFree(const char* name)
{
    // NextFreeNumber answers kHeapCount when no heap number is free.
    if (VorHeap::NextFreeNumber() != VorHeap::kHeapCount) return false;
    PrintDebug("VorAllocator \"%s\": no block heap number is free\n", name);
    return true;
}

} // namespace

VorAllocator::VorAllocator() = default;

VorAllocator::VorAllocator(void* memory, int size, int alignment, int alternateAlignment)
{
    // A heap is laid over the caller's memory. ownsMemory_ stays false, so the destructor never
    // gives that memory back.
    LayHeap("MClass", memory, size, alignment, alternateAlignment);
}

VorAllocator::VorAllocator(const char* name, int size, int flags, int alignment, int alternateAlignment)
{
    if (!name) name = "";
    // This is set before any early return, so a failure leaves kNoHeap and every allocation
    // returns null.
    heapNumber_ = kNoHeap;
    // Without a heap number there is nothing to lay over the memory: take none.
    if (NoHeapNumberFree(name)) return;
    VorMemory* memory = VorMemory::Instance();
    // The block is taken the same way GiveBack later returns it.
    void* block = memory ? memory->GetCurrentAllocator()->Alloc(name, size, flags)
                         : VorHeap::AllocDefault(name, size, flags);
    if (!block) {
        PrintDebug("VorAllocator \"%s\": cannot take %d bytes for its heap\n", name, size);
        return;
    }
    LayHeap(name, block, size, alignment, alternateAlignment);
    // LayHeap can still fail after the block was taken. The block is then given back, and
    // ownsMemory_ stays false.
    if (heapNumber_ == kNoHeap) {
        GiveBack(block);
        return;
    }
    ownsMemory_ = true;
}

void VorAllocator::LayHeap(const char* name, void* memory, int size, int alignment, int alternateAlignment)
{
    heapNumber_ = kNoHeap;
    if (NoHeapNumberFree(name)) return;
    const int number = VorHeap::NextFreeNumber();
    // The heap is always created as "MClass" with kLocked; name only appears in messages. A result
    // of 0 means failure.
    if (VorHeap::Create(number, "MClass", memory, size, alignment, alternateAlignment, 0, VorHeap::kLocked) == 0) {
        PrintDebug("VorAllocator \"%s\": cannot lay a block heap over %d bytes\n", name, size);
        return;
    }
    heapNumber_ = number;
    // Both fields are set only after the heap exists, so a failed lay leaves kNoHeap.
    memory_ = memory;
}

VorAllocator::~VorAllocator()
{
    // The heap is deleted before its memory is given back, since it lies over that memory.
    if (heapNumber_ > 0) VorHeap::Delete(heapNumber_);
    if (ownsMemory_) GiveBack(memory_);
}

void* VorAllocator::AllocAligned(int size, int alignment, int offset, int flags)
{
    return AllocAligned(nullptr, size, alignment, offset, flags);
}

void* VorAllocator::Alloc(int size, int flags)
{
    return Alloc(nullptr, size, flags);
}

void* VorAllocator::AllocAligned(const char* name, int size, int alignment, int offset, int flags)
{
    if (heapNumber_ == kNoHeap) return nullptr;
    // With no heap this answers null. Otherwise the heap number is combined into the flags passed
    // to VorHeap.
    return VorHeap::AllocNamed(name, size, alignment, offset, flags | heapNumber_);
}

void* VorAllocator::Alloc(const char* name, int size, int flags)
{
    if (heapNumber_ == kNoHeap) return nullptr;
    return VorHeap::AllocDefault(name, size, flags | heapNumber_);
}

void* VorAllocator::Alloc(const char* name, int size)
{
    // Uses the flags of kind 0.
    return Alloc(name, size, GetKindFlags(0));
}

void* VorAllocator::AllocUnnamed(int size)
{
    return Alloc("unknown::unnamed block", size, GetKindFlags(0));
}

void VorAllocator::Free(void* block)
{
    // The block is freed through VorHeap whichever heap holds it.
    VorHeap::Free(block);
}

bool VorAllocator::ValidateHeaps() { return true; }

int VorAllocator::GetLargestFree()
{
    return VorHeap::GetLargestFree(heapNumber_);
}

int VorAllocator::GetTotalFree()
{
    return VorHeap::GetTotalFree(heapNumber_);
}

int VorAllocator::GetKindFlags(int kind)
{
    // Kinds out of range, whether negative or 3 and up, give 0.
    return kind >= 0 && kind < static_cast<int>(std::size(kKindFlags)) ? kKindFlags[kind] : 0;
}

VorMemory* VorAllocator::GetMemorySystem()
{
    return VorMemory::Instance();
}

bool VorAllocator::Reserved13() { return true; }
bool VorAllocator::IsFragmented() { return false; }
void VorAllocator::Reserved15(int) {}
int VorAllocator::Reserved16() { return 0; }
int VorAllocator::Reserved17() { return 0; }
bool VorAllocator::Reserved18() { return true; }
bool VorAllocator::Reserved19(int) { return false; }
bool VorAllocator::Reserved20(int) { return false; }

const char* VorAllocator::GetBlockName(void* block)
{
    return VorHeap::GetBlockName(block);
}

int VorAllocator::GetBlockSize(void* block)
{
    return VorHeap::GetBlockSize(block);
}

int VorAllocator::GetBlockFlags(void* block)
{
    return VorHeap::GetBlockFlags(block);
}

int VorAllocator::Reserved24(int) { return 0; }
// SetOption stores the value as given, and ClearOption sets it back to 0.
void VorAllocator::SetOption(std::uint32_t value) { option_ = value; }
void VorAllocator::ClearOption() { option_ = 0; }
int VorAllocator::Reserved27(int) { return 0; }
void VorAllocator::Reserved28(int, int, int, int) {}
void VorAllocator::Reserved29(int) {}
void VorAllocator::Reserved30(int) {}

void* VorAllocator::operator new(std::size_t size) noexcept
{
    // Instances come from the default heap under a fixed name rather than from the memory system.
    // noexcept makes a failed allocation yield null.
    return VorHeap::AllocDefault("VorAllocator instance", static_cast<int>(size), 0);
}

void VorAllocator::operator delete(void* block) noexcept
{
    VorHeap::Free(block);
}
