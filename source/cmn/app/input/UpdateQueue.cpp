// The update queue.
#include "cmn/app/input/UpdateQueue.h"

#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"

#include <cstring>

namespace INPUT {

namespace {
constexpr const char* kUpdateQueueName = "INPUT::CUpdateQueue";
}

CUpdateQueue::CUpdateQueue(int capacity, int readers)
{
    // One slot more than the capacity is always left empty, so a reader whose position equals
    // write_ has read everything. Capacity 10 gives 11 slots and 10 free; a capacity of 0 or less
    // gives 1 slot and 0 free, so every Push fails.
    size_ = (capacity > 0 ? capacity : 0) + 1;
    readerCount_ = readers > 0 ? readers : 1;
    frames_ = static_cast<UpdateFrame*>(
        MemAllocNamed(static_cast<int>(sizeof(UpdateFrame)) * size_, kUpdateQueueName, VorHeap::kFromTop));
    readers_ = static_cast<std::int32_t*>(
        MemAllocNamed(static_cast<int>(sizeof(std::int32_t)) * readerCount_, kUpdateQueueName, VorHeap::kFromTop));
    // Without its blocks the queue stays empty and full.
    if (!frames_ || !readers_) size_ = 1;
    lock_.Init();
    // Reset takes the lock, so it must come after lock_.Init.
    Reset();
}

CUpdateQueue::~CUpdateQueue()
{
    lock_.Delete();
    MemFree(frames_);
    MemFree(readers_);
}

int CUpdateQueue::Count()
{
    CriticalSectionLock hold(lock_);
    // The slot that is kept empty is not counted: 11 slots with 7 free hold 3 frames.
    return size_ - free_ - 1;
}

void CUpdateQueue::Reset()
{
    CriticalSectionLock hold(lock_);
    free_ = size_ - 1;
    write_ = tail_ = 0;
    if (readers_) std::memset(readers_, 0, sizeof(std::int32_t) * static_cast<std::size_t>(readerCount_));
}

bool CUpdateQueue::HasRoom(int frames)
{
    CriticalSectionLock hold(lock_);
    return free_ >= frames;
}

bool CUpdateQueue::Push(const UpdateFrame& frame)
{
    CriticalSectionLock hold(lock_);
    // A full queue refuses the frame and leaves the ring as it was.
    if (free_ < 1) return false;
    frames_[write_] = frame;
    --free_;
    write_ = (write_ + 1) % size_;
    return true;
}

const UpdateFrame* CUpdateQueue::PeekReader(int reader)
{
    CriticalSectionLock hold(lock_);
    // A reader at write_ has read every frame, so it gets null.
    if (reader < 0 || reader >= readerCount_ || !readers_ || readers_[reader] == write_) return nullptr;
    return &frames_[readers_[reader]];
}

bool CUpdateQueue::AdvanceReader(int reader)
{
    CriticalSectionLock hold(lock_);
    if (reader < 0 || reader >= readerCount_ || !readers_ || readers_[reader] == write_) return false;
    const int old = readers_[reader];
    readers_[reader] = (old + 1) % size_;
    // With one reader, each advance gives its slot back at once.
    if (readerCount_ == 1) {
        ++free_;
        return true;
    }
    // With several readers, only a reader leaving tail_ can free a slot, and only when no other
    // reader is still at that frame; the last of them to leave moves tail_ on by one.
    if (old != tail_) return true;
    for (int r = 0; r < readerCount_; ++r) {
        if (r != reader && readers_[r] == old) return true;   // another reader still holds the frame
    }
    tail_ = readers_[reader];
    ++free_;
    return true;
}

} // namespace INPUT
