// Timer callbacks: routines called on the main thread at tick granularity,
// each with a period and a next due tick of the total tick count. A routine
// is called with its user value and how many ticks late the call is.
#pragma once

#include <cstdint>
#include <mutex>

using TimerCallback = void (*)(void* user, std::uint32_t ticksLate);

constexpr int kTimerCallbackEntries = 16;

// Registers the routine, or re-registers it in the entry it already has,
// due first after delay ticks. Period -1 runs it at every service pass once
// due, 0 once per tick, n every n ticks. Returns the entry, or -1 when all
// entries are taken (reported on the debug channel).
int AddTimerCallback(TimerCallback routine, int period, std::uint32_t delay, void* user);
// Frees the routine's entry; nothing when it has none.
void RemoveTimerCallback(TimerCallback routine);
// Runs the due callbacks; does nothing unless called on the main thread
// (RecordCurrentThread).
void ServiceTimerCallbacks();

// One table of callbacks over a source of the total tick count; the functions
// above use the program-wide one over the tick timer. Adds and removes may
// come from any thread and from inside a callback; a callback is never
// re-entered by a service pass that it starts itself.
class TimerCallbackTable {
public:
    using TickSource = std::uint32_t (*)();

    explicit TimerCallbackTable(TickSource totalTicks);

    int Add(TimerCallback routine, int period, std::uint32_t delay, void* user);
    void Remove(TimerCallback routine);
    // Runs the due callbacks, on whatever thread calls it.
    void Service();

private:
    struct Entry {
        TimerCallback routine;  // null: the entry is free
        void* user;
        std::int32_t period;
        std::uint32_t nextDue;
        std::uint32_t busy;     // its call is in progress
        std::uint32_t serial;   // changes with every add and remove
    };

    std::mutex mutex_;
    Entry entries_[kTimerCallbackEntries] = {};
    TickSource totalTicks_;
};
