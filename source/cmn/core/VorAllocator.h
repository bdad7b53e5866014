// VorAllocator: the allocation interface that every subsystem allocates
// through, and the base of the game's own allocators. This class serves one
// block heap; derived allocators override the operations they refine.
#pragma once

#include <cstddef>
#include <cstdint>

class VorMemory;

class VorAllocator {
public:
    // Heap number of an allocator that could not get a heap of its own: it
    // allocates nothing.
    static constexpr int kNoHeap = -1;

    // Serves heap 0; owns nothing.
    VorAllocator();
    // Lays a block heap "MClass" over the given memory, which it does not own.
    VorAllocator(void* memory, int size, int alignment, int alternateAlignment);
    // Takes size bytes with the allocation flags from the current allocator (or
    // from heap 0 before the memory system exists), owns them and lays a block
    // heap "MClass" over them.
    VorAllocator(const char* name, int size, int flags, int alignment, int alternateAlignment);
    VorAllocator(const VorAllocator&) = delete;
    VorAllocator& operator=(const VorAllocator&) = delete;

    // The virtual operations, in their slot order.
    virtual ~VorAllocator();                                                                   // 0
    virtual void* AllocAligned(int size, int alignment, int offset, int flags);                // 1
    virtual void* Alloc(int size, int flags);                                                  // 2
    virtual void* AllocAligned(const char* name, int size, int alignment, int offset, int flags); // 3
    virtual void* Alloc(const char* name, int size, int flags);                                // 4
    virtual void* Alloc(const char* name, int size);                                           // 5: kind-0 flags
    virtual void* AllocUnnamed(int size);                                                      // 6
    virtual void Free(void* block);                                                            // 7
    virtual bool ValidateHeaps();                                                              // 8: true here
    virtual int GetLargestFree();                                                              // 9
    virtual int GetTotalFree();                                                                // 10
    virtual int GetKindFlags(int kind);                                                        // 11
    virtual VorMemory* GetMemorySystem();                                                      // 12
    // Slots 13 and 15 to 20 have no behaviour in this class; derived
    // allocators forward them.
    virtual bool Reserved13();                                                                 // 13: true
    virtual bool IsFragmented();                                                               // 14: false here
    virtual void Reserved15(int value);                                                        // 15
    virtual int Reserved16();                                                                  // 16: 0
    virtual int Reserved17();                                                                  // 17: 0
    virtual bool Reserved18();                                                                 // 18: true
    virtual bool Reserved19(int value);                                                        // 19: false
    virtual bool Reserved20(int value);                                                        // 20: false
    virtual const char* GetBlockName(void* block);                                             // 21
    virtual int GetBlockSize(void* block);                                                     // 22
    virtual int GetBlockFlags(void* block);                                                    // 23
    virtual int Reserved24(int value);                                                         // 24: 0
    virtual void SetOption(std::uint32_t value);                                               // 25
    virtual void ClearOption();                                                                // 26
    virtual int Reserved27(int value);                                                         // 27: 0
    virtual void Reserved28(int a, int b, int c, int d);                                       // 28
    virtual void Reserved29(int value);                                                        // 29
    virtual void Reserved30(int value);                                                        // 30

    int HeapNumber() const { return heapNumber_; }

    // Instances live in heap 0 ("VorAllocator instance"); without heap 0 a
    // new-expression yields null.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    int heapNumber_ = 0;
    void* memory_ = nullptr;       // the memory the heap was laid over
    bool ownsMemory_ = false;
    std::uint32_t option_ = 0;     // written by SetOption; this class does not read it

private:
    void LayHeap(const char* name, void* memory, int size, int alignment, int alternateAlignment);
};
