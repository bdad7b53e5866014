// Record pool descriptors and the library's pools.
#include "cmn/gfx/core/ObjectPool.h"

#include "cmn/gfx/core/Allocation.h"

#include <cassert>

namespace ZkglCore {

void ObjectPool::Init(int count, int recordSize, int alignment)
{
    assert(alignment > 0);
    count_ = count;
    recordSize_ = recordSize;
    alignment_ = alignment;
    // An already aligned size still grows by one alignment step.
    stride_ = recordSize + alignment - recordSize % alignment;
    blockSize_ = count * stride_ + count * 4 + alignment - (count * 4 + 20) % alignment + 20;
}

void* ObjectPool::Allocate() const { return ZkglCore::Allocate(recordSize_, alignment_, 0, 0); }

void ObjectPool::Free(void* record) const { ZkglCore::Free(record, recordSize_); }

LibraryPools& GetLibraryPools()
{
    static LibraryPools pools;
    return pools;
}

} // namespace ZkglCore
