// The event ring of the device layer.
#include "cmn/app/input/DeviceEvent.h"

#include <new>

namespace INPUT {

EventRing::EventRing(int size)
{
    if (size < 1) size = 1;
    void* block = LayerAlloc(sizeof(DeviceEvent) * static_cast<std::size_t>(size), "INPUT::DeviceEvent");
    if (!block) return;
    events_ = static_cast<DeviceEvent*>(block);
    // Links each event to the next and the last to the first, e.g. size 3: 0 to 1, 1 to 2, 2 to 0.
    for (int i = 0; i < size; ++i) new (&events_[i]) DeviceEvent{.next = &events_[(i + 1) % size]};
    size_ = size;
    write_ = read_ = events_;
}

EventRing::~EventRing()
{
    LayerFree(events_);
}

bool EventRing::Push(const DeviceEvent& event)
{
    if (!write_) return false;
    // On a full ring the event still overwrites the write slot, which is never read, and write_
    // does not move, so the event is lost.
    DeviceEvent* const next = write_->next;
    *write_ = event;
    write_->next = next;
    if (next == read_) return false;
    write_ = next;
    return true;
}

DeviceEvent* EventRing::NextEvent()
{
    // Equal positions mean the ring is empty.
    if (read_ == write_) return nullptr;
    DeviceEvent* const event = read_;
    read_ = read_->next;
    return event;
}

} // namespace INPUT
