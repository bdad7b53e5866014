// Data buffers: memory through the allocation entry points, so it comes from
// and goes back to the system allocator while that is current.
#include "cmn/core/DataBuffer.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"

#include <cassert>
#include <climits>
#include <cstddef>

namespace SYSTEM {

DataBuffer::~DataBuffer()
{
    // The memory is freed with the buffer.
    Release();
}

bool DataBuffer::Alloc(int flags, int fromTop)
{
    // Any earlier block and its contents are given up first.
    Release();
    // Only a value of exactly 1 asks for the top of the heap.
    if (fromTop == 1) flags |= VorHeap::kFromTop;
    // The size comes from the size word, so SetSize must come before Alloc.
    memory_ = static_cast<unsigned char*>(MemAllocNamed(Size(), "SYSTEM::DataBuffer", flags));
    return memory_ != nullptr;
}

int DataBuffer::Write(int offset, const void* data, int length)
{
    // Zero or a negative length is returned unchanged, and nothing is written.
    if (length <= 0) return length;
    // Comparing against Size() - offset avoids overflowing offset + length. With size 100, offset
    // 90 and length 20, the check fails because 20 > 10, so nothing is written and 0 is returned.
    if (!memory_ || offset < 0 || offset > Size() || length > Size() - offset) return 0;
    MemCopy(memory_ + offset, data, static_cast<std::size_t>(length));
    return length;
}

bool DataBuffer::IsAllocated() const
{
    return memory_ != nullptr;
}

void DataBuffer::Reserved4() {}

void* DataBuffer::Data() const
{
    return memory_;
}

void* DataBuffer::At(int offset) const
{
    // An offset equal to the size is accepted and points one past the end.
    assert(offset >= 0 && offset <= Size());
    return memory_ + offset;
}

void DataBuffer::SetSize(int size)
{
    assert(size >= 0 && static_cast<std::uint32_t>(size) <= kSizeMask);
    // Bits outside kSizeMask are kept, and no memory is reallocated.
    sizeWord_ = (sizeWord_ & ~kSizeMask) | (static_cast<std::uint32_t>(size) & kSizeMask);
}

void DataBuffer::Release()
{
    MemFree(memory_);
    // Cleared, so a later Release or the destructor passes null rather than the freed block.
    memory_ = nullptr;
}

} // namespace SYSTEM

DataBufferPtrs::DataBufferPtrs(int count)
{
    assert(count >= 0);
    const std::size_t bytes = sizeof(SYSTEM::DataBuffer*) * static_cast<std::size_t>(count > 0 ? count : 0);
    // MemAllocNamed takes an int, so the byte count is worked out in size_t and refused above
    // INT_MAX.
    if (bytes == 0 || bytes > INT_MAX) return;
    objects_ = static_cast<SYSTEM::DataBuffer**>(MemAllocNamed(static_cast<int>(bytes), "DataBufferPtrs", 0));
    if (!objects_) return;
    // Empty slots are null, so the destructor's delete skips them.
    for (int i = 0; i < count; ++i) objects_[i] = nullptr;
    // count_ is set only after the array exists.
    count_ = count;
}

DataBufferPtrs::~DataBufferPtrs()
{
    // The array owns its buffers: each stored pointer is deleted here.
    for (int i = 0; i < count_; ++i) delete objects_[i];
    MemFree(objects_);
}

SYSTEM::DataBuffer*& DataBufferPtrs::operator[](int i)
{
    assert(i >= 0 && i < count_);
    // The reference lets a caller store a buffer into the slot, which the destructor then deletes.
    return objects_[i];
}

void DataBufferPtrs::SetUsedCount(int used)
{
    assert(used >= 0 && used <= count_);
    // used_ never exceeds the number of slots.
    used_ = used;
}
