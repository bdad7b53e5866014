// SYSTEM::BlockPool: equal blocks of one allocation, handed out and taken back
// in constant time through a free list that runs through the free blocks.
// The allocation holds one block more than the pool's count, but only count
// blocks are ever out at once: a Take past them gets null.
#pragma once

#include <cstddef>

namespace SYSTEM {

class BlockPool {
public:
    // count + 1 blocks of the block size (raised to hold the free-list link),
    // allocated under the name, which must outlive the pool.
                      BlockPool(int count, int blockSize, const char* name);
                      ~BlockPool();
                      BlockPool(const BlockPool&) = delete;
    BlockPool&        operator=(const BlockPool&) = delete;

    // The head of the free list; null when count blocks are out.
    void*             Take();
    // Puts a block of this pool back in front of the free list.
    void              Give(void* block);

    int               Count() const { return count_; }
    // Blocks that Take can still hand out.
    int               FreeCount() const { return freeCount_; }
    int               BlockSize() const { return blockSize_; }

private:
    void*             head_ = nullptr;
    unsigned char*    end_ = nullptr;
    int               count_;
    int               freeCount_;
    int               blockSize_;
    unsigned char*    area_ = nullptr;
};

} // namespace SYSTEM
