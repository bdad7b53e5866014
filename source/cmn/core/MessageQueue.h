// MessageQueue: a queue of short keyed messages from a fixed pool, delivered
// to listeners called in ascending priority; the base of the game event
// manager. SmallBuffer is the message record every listener receives.
#pragma once

#include <cstdint>

struct SmallBuffer {
    static constexpr int kDataSize = 60;

    // Links cleared, key set, no data.
    void              Init(std::uint16_t key);
    // Copies at most kDataSize bytes; the length is what was copied.
    void              SetData(const void* data, int length);
    const void*       Data() const { return data; }
    int               Length() const { return length; }

    SmallBuffer*      next;
    SmallBuffer*      previous;
    unsigned char     data[kDataSize];
    std::uint16_t     key;
    std::uint16_t     length;   // bytes of data used
};

// A listener's result is not used.
using MessageRoutine = void (*)(const SmallBuffer* message);

class MessageQueue {
public:
    // Empty lists and a pool of poolSize messages.
    explicit          MessageQueue(int poolSize);
                      MessageQueue(const MessageQueue&) = delete;
    MessageQueue&     operator=(const MessageQueue&) = delete;

    // The virtual operations, in their slot order.
    // Delivers every queued message to every listener, oldest first. The pool
    // is emptied before the first listener runs, so a message queued by a
    // listener waits for the next Dispatch.
    virtual void      Dispatch();                                     // 0
    // Every message back in the pool; nothing queued.
    virtual void      ResetPool();                                    // 1
    // After every listener of a priority at most the given one, so equal
    // priorities keep their arrival order. False (reported) without memory.
    virtual bool      AddListener(MessageRoutine routine, int priority); // 2
    // The first listener with that routine; nothing when there is none.
    virtual void      RemoveListener(MessageRoutine routine);         // 3
    // Frees the pool and makes one of count messages, all free; queued
    // messages are dropped. A count below 1 leaves no pool.
    virtual void      SetPoolSize(int count);                         // 4
    // Calls every listener with the message at once, in list order.
    virtual void      Broadcast(const SmallBuffer* message);          // 5
    virtual           ~MessageQueue();                                // 6

    // Takes a message from the pool, keyed and empty, and queues it behind
    // the others; the caller may add data before the next Dispatch. Null
    // (reported) when every message of the pool is in use.
    SmallBuffer*      Queue(std::uint16_t key);
    // Gives a message of this pool back; a message that is not one of its
    // messages in use (a second free included) is reported and changes
    // nothing.
    void              FreeNode(SmallBuffer* node);
    // True when a queued message has the key, the length and the same bytes.
    bool              Contains(std::uint16_t key, const void* data, int length) const;

    int               PoolSize() const { return poolSize_; }
    // Messages of the pool in use.
    int               InUse() const { return top_; }
    int               QueuedCount() const;
    int               ListenerCount() const { return listenerCount_; }

private:
    struct Listener {
        Listener*     previous;
        Listener*     next;
        int           priority;
        MessageRoutine routine;
    };

    void              FreePool();
    void              CallListeners(const SmallBuffer* message) const;

    std::int16_t      poolSize_ = 0;
    std::int16_t*     freeStack_ = nullptr;
    std::int16_t      top_ = 0;
    SmallBuffer*      nodes_ = nullptr;
    SmallBuffer*      queuedFirst_ = nullptr;
    SmallBuffer*      queuedLast_ = nullptr;
    Listener*         listenerFirst_ = nullptr;
    Listener*         listenerLast_ = nullptr;
    int               listenerCount_ = 0;
};
