// INPUT::CUpdateQueue: the lock-guarded ring of update frames between the pad
// actions, which push one a tick, and the controller-state table, which reads
// them one a simulation step. A queue may have several readers; a frame is
// given back once the slowest reader has passed it.
#pragma once

#include "cmn/app/input/UpdateFrame.h"
#include "cmn/core/CriticalSection.h"

#include <cstdint>

namespace INPUT {

class CUpdateQueue {
public:
    // Room for capacity frames. Its blocks come from the top of the current
    // allocator's heap.
                      CUpdateQueue(int capacity, int readers);
    virtual           ~CUpdateQueue();
                      CUpdateQueue(const CUpdateQueue&) = delete;
    CUpdateQueue&     operator=(const CUpdateQueue&) = delete;

    // Frames queued.
    virtual int       Count();
    // Empty, every reader at the start.
    virtual void      Reset();
    virtual const UpdateFrame* Peek() { return PeekReader(0); }
    virtual bool      Pop() { return AdvanceReader(0); }
    // False, and the frame is lost, when the queue is full.
    virtual bool      Push(const UpdateFrame& frame);
    virtual bool      HasRoom(int frames);

    // The reader's next frame, null when it has read them all.
    const UpdateFrame* PeekReader(int reader);
    // False when the reader has read every frame.
    bool              AdvanceReader(int reader);

private:
    UpdateFrame*      frames_ = nullptr;
    std::int32_t*     readers_ = nullptr;
    int               free_ = 0;
    int               size_ = 0;
    int               readerCount_ = 0;
    int               write_ = 0;
    int               tail_ = 0;
    CriticalSection   lock_;
};

} // namespace INPUT
