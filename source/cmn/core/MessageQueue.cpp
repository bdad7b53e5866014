// The message queue: its pool, listeners and dispatch.
#include "cmn/core/MessageQueue.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cstring>

namespace {

// The pool's messages are aligned with the heap's alternate alignment.
constexpr int kMessagePoolFlags = 0x400;
// Indexes of the free stack are 16-bit.
constexpr int kMaxMessagePool = 0x7FFF;

} // namespace

void SmallBuffer::Init(std::uint16_t newKey)
{
    // Only the links, key and length are reset; old bytes stay in data, hidden by length 0.
    next = nullptr;
    previous = nullptr;
    key = newKey;
    length = 0;
}

void SmallBuffer::SetData(const void* bytes, int size)
{
    // A negative size copies nothing; 100 bytes are cut to 60.
    const int copied = std::clamp(size, 0, kDataSize);
    if (copied > 0) MemCopy(data, bytes, static_cast<std::size_t>(copied));
    length = static_cast<std::uint16_t>(copied);
}

MessageQueue::MessageQueue(int poolSize)
{
    // SetPoolSize begins with FreePool, which here meets only the null members set by the
    // initializers.
    SetPoolSize(poolSize);
}

MessageQueue::~MessageQueue()
{
    FreePool();
    // Each listener is its own allocation, so next is read before the free.
    for (Listener* listener = listenerFirst_; listener;) {
        Listener* next = listener->next;
        MemFree(listener);
        listener = next;
    }
}

void MessageQueue::FreePool()
{
    MemFree(freeStack_);
    MemFree(nodes_);
    freeStack_ = nullptr;
    nodes_ = nullptr;
    poolSize_ = 0;
    top_ = 0;
    queuedFirst_ = nullptr;
    queuedLast_ = nullptr;
}

void MessageQueue::SetPoolSize(int count)
{
    FreePool();
    // With no pool, Queue always fails, because top_ 0 is not below poolSize_ 0.
    if (count < 1) return;
    // The cap keeps every index and poolSize_ inside int16_t; 40000 becomes 32767. It also keeps
    // the byte counts below within an int.
    if (count > kMaxMessagePool) {
        PrintToChannel(kPrintChMemory, "MessageQueue: a pool of %d messages is cut to %d\n", count, kMaxMessagePool);
        count = kMaxMessagePool;
    }
    freeStack_ = static_cast<std::int16_t*>(
        MemAllocNamed(count * static_cast<int>(sizeof(std::int16_t)), "MessageQueue::FreeStack", 0));
    nodes_ = static_cast<SmallBuffer*>(
        MemAllocNamed(count * static_cast<int>(sizeof(SmallBuffer)), "MessageQueue::Pool", kMessagePoolFlags));
    // When either allocation fails, both are released, so there is never half a pool.
    if (!freeStack_ || !nodes_) {
        PrintToChannel(kPrintChMemory, "MessageQueue: no memory for a pool of %d messages\n", count);
        FreePool();
        return;
    }
    // poolSize_ is set only after both allocations succeed, so ResetPool fills exactly the
    // allocated stack.
    poolSize_ = static_cast<std::int16_t>(count);
    ResetPool();
}

void MessageQueue::ResetPool()
{
    // Entries below top_ are indexes in use, and the rest are free. After a reset every index is
    // free in ascending order, so the first Queue takes message 0.
    for (int i = 0; i < poolSize_; ++i) freeStack_[i] = static_cast<std::int16_t>(i);
    top_ = 0;
    queuedFirst_ = nullptr;
    queuedLast_ = nullptr;
}

SmallBuffer* MessageQueue::Queue(std::uint16_t key)
{
    if (top_ >= poolSize_) {
        PrintToChannel(kPrintChSystem, "MessageQueue: all %d messages are in use; message %u is dropped\n",
                       poolSize_, static_cast<unsigned>(key));
        return nullptr;
    }
    // The free index at top_ becomes the newest in-use entry.
    SmallBuffer* node = &nodes_[freeStack_[top_++]];
    node->Init(key);
    // Appended at the tail, so Dispatch delivers messages in queue order.
    node->previous = queuedLast_;
    if (queuedLast_) queuedLast_->next = node;
    else queuedFirst_ = node;
    queuedLast_ = node;
    return node;
}

void MessageQueue::FreeNode(SmallBuffer* node)
{
    // The indexes below the top are the messages in use; the one given back
    // trades places with the last of them, so the rest stay in use.
    const bool ours = nodes_ && node >= nodes_ && node < nodes_ + poolSize_;
    // A pointer outside nodes_ starts the search at -1 and is reported without being compared.
    int at = ours ? top_ - 1 : -1;
    while (at >= 0 && freeStack_[at] != node - nodes_) --at;
    if (at < 0) {
        PrintToChannel(kPrintChSystem, "MessageQueue: a message given back that is not in use is ignored\n");
        return;
    }
    // Example: in use [3, 1, 2] with top_ 3; freeing 1 (at 1) makes the stack [3, 2, 1] with top_
    // 2.
    --top_;
    freeStack_[at] = freeStack_[top_];
    freeStack_[top_] = static_cast<std::int16_t>(node - nodes_);
    // A message given back while queued leaves the queue.
    if (node->previous) node->previous->next = node->next;
    else if (queuedFirst_ == node) queuedFirst_ = node->next;
    if (node->next) node->next->previous = node->previous;
    else if (queuedLast_ == node) queuedLast_ = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
}

int MessageQueue::QueuedCount() const
{
    int count = 0;
    // Counted by walking the list on every call.
    for (const SmallBuffer* node = queuedFirst_; node; node = node->next) ++count;
    return count;
}

bool MessageQueue::Contains(std::uint16_t key, const void* data, int length) const
{
    for (const SmallBuffer* node = queuedFirst_; node; node = node->next) {
        // A stored length is never negative, so a negative length matches nothing; length 0
        // matches on the key alone.
        if (node->key == key && node->length == length &&
            (length <= 0 || std::memcmp(node->data, data, static_cast<std::size_t>(length)) == 0))
            return true;
    }
    return false;
}

bool MessageQueue::AddListener(MessageRoutine routine, int priority)
{
    auto* listener = static_cast<Listener*>(MemAllocNamed(sizeof(Listener), "MessageQueue::Listener", 0));
    if (!listener) {
        PrintToChannel(kPrintChMemory, "MessageQueue: no memory for a listener\n");
        return false;
    }
    listener->priority = priority;
    listener->routine = routine;
    // The first listener of a higher priority, before which the new one goes.
    Listener* after = listenerFirst_;
    while (after && after->priority <= priority) after = after->next;
    listener->next = after;
    // With no higher priority, the new listener becomes the tail.
    listener->previous = after ? after->previous : listenerLast_;
    if (listener->previous) listener->previous->next = listener;
    else listenerFirst_ = listener;
    if (after) after->previous = listener;
    else listenerLast_ = listener;
    ++listenerCount_;
    return true;
}

void MessageQueue::RemoveListener(MessageRoutine routine)
{
    Listener* listener = listenerFirst_;
    while (listener && listener->routine != routine) listener = listener->next;
    // Only the first match goes; a routine added twice stays once.
    if (!listener) return;
    if (listener->previous) listener->previous->next = listener->next;
    else listenerFirst_ = listener->next;
    if (listener->next) listener->next->previous = listener->previous;
    else listenerLast_ = listener->previous;
    --listenerCount_;
    MemFree(listener);
}

void MessageQueue::CallListeners(const SmallBuffer* message) const
{
    for (const Listener* listener = listenerFirst_; listener;) {
        // Read first: a routine may remove its own listener.
        const Listener* next = listener->next;
        listener->routine(message);
        listener = next;
    }
}

void MessageQueue::Broadcast(const SmallBuffer* message)
{
    // The message need not come from the pool and is not freed here.
    CallListeners(message);
}

void MessageQueue::Dispatch()
{
    SmallBuffer* copies = nullptr;
    SmallBuffer* lastCopy = nullptr;
    for (SmallBuffer* node = queuedFirst_; node;) {
        SmallBuffer* next = node->next;
        // Each message is copied to its own block, so listeners may queue into the emptied pool
        // during delivery without affecting these copies.
        auto* copy = static_cast<SmallBuffer*>(MemAllocNamed(sizeof(SmallBuffer), "MessageQueue::Dispatch", 0));
        if (copy) {
            copy->Init(node->key);
            copy->SetData(node->data, node->length);
            copy->previous = lastCopy;
            if (lastCopy) lastCopy->next = copy;
            else copies = copy;
            lastCopy = copy;
        } else {
            PrintToChannel(kPrintChMemory, "MessageQueue: no memory to deliver message %u\n",
                           static_cast<unsigned>(node->key));
        }
        // FreeNode also unlinks the node, which is why next was read first.
        FreeNode(node);
        node = next;
    }
    // Restores the free stack to ascending order after the frees shuffled it.
    ResetPool();
    for (SmallBuffer* copy = copies; copy;) {
        SmallBuffer* next = copy->next;
        CallListeners(copy);
        // Each copy is freed after every listener has seen it.
        MemFree(copy);
        copy = next;
    }
}
