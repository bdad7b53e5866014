// SYSTEM::DataBuffer: a small owned memory block taken from the system
// allocator (the current allocator while the game runs), and DataBufferPtrs,
// an owned array of such objects.
#pragma once

#include <cstdint>

namespace SYSTEM {

class DataBuffer {
public:
    // Sizes are kept in the low 26 bits of the size word.
    static constexpr std::uint32_t kSizeMask = (1u << 26) - 1;

    DataBuffer() = default;
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // The virtual operations, in their slot order.
    virtual ~DataBuffer();                                        // 0: frees the memory
    // Takes Size() bytes named "SYSTEM::DataBuffer", from the top when fromTop
    // is 1; memory held before is freed first. False when none was given.
    virtual bool Alloc(int flags, int fromTop);                   // 1
    // Copies length bytes to Data() + offset and returns length; a write that
    // does not lie inside the buffer copies nothing and returns 0.
    virtual int Write(int offset, const void* data, int length);  // 2
    virtual bool IsAllocated() const;                             // 3
    virtual void Reserved4();                                     // 4: no operation
    virtual void* Data() const;                                   // 5
    virtual void* At(int offset) const;                           // 6

    // Keeps the upper 6 bits of the size word; the size must fit 26 bits.
    void SetSize(int size);
    int Size() const { return static_cast<int>(sizeWord_ & kSizeMask); }

private:
    void Release();

    unsigned char* memory_ = nullptr;
    std::uint32_t sizeWord_ = 0;
};

} // namespace SYSTEM

// Owns its objects: destroying it deletes every one that is set.
class DataBufferPtrs {
public:
    // count null slots, from the system allocator ("DataBufferPtrs"); no slot
    // when that allocation fails.
    explicit DataBufferPtrs(int count);
    ~DataBufferPtrs();
    DataBufferPtrs(const DataBufferPtrs&) = delete;
    DataBufferPtrs& operator=(const DataBufferPtrs&) = delete;

    SYSTEM::DataBuffer*& operator[](int i);
    int Count() const { return count_; }
    int UsedCount() const { return used_; }
    void SetUsedCount(int used);

private:
    SYSTEM::DataBuffer** objects_ = nullptr;
    int count_ = 0;
    int used_ = 0;
};
