// ObjectPool: the descriptor of one kind of fixed-size record of the library.
// Records are allocated one by one; count, stride and block size describe the
// memory a pool of that count would take.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include <new>
#include <utility>

namespace ZkglCore {

class ObjectPool {
public:
    void Init(int count, int recordSize, int alignment);
    void* Allocate() const;
    void Free(void* record) const;

    // A record of type T from the pool's memory, or null. Its size on this
    // machine is sizeof(T), which may exceed the record size described.
    template <typename T, typename... Args>
    T* New(Args&&... args) const
    {
        const int alignment = static_cast<int>(alignof(T)) > alignment_ ? static_cast<int>(alignof(T)) : alignment_;
        void* memory = ZkglCore::Allocate(static_cast<int>(sizeof(T)), alignment, 0, 0);
        return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
    }
    template <typename T>
    void Delete(T* record) const
    {
        record->~T();
        ZkglCore::Free(record, static_cast<int>(sizeof(T)));
    }

    int Count() const { return count_; }
    int RecordSize() const { return recordSize_; }
    int Alignment() const { return alignment_; }
    int Stride() const { return stride_; }
    int BlockSize() const { return blockSize_; }

private:
    int count_ = 0;
    int recordSize_ = 0;
    int alignment_ = 0;
    int stride_ = 0;
    int blockSize_ = 0;
};

// The record pools of the library, set up by the start-up registrations.
struct LibraryPools {
    ObjectPool treeNodes;
    ObjectPool dataObjects;
    ObjectPool listCells;
    ObjectPool variableBindings;
};
LibraryPools& GetLibraryPools();

} // namespace ZkglCore
