// The timer callback table. A lock guards the entries, so two adds never
// take the same one; it is let go while a routine runs, so that routine may
// add, remove or service callbacks itself.
#include "cmn/core/TimerCallbacks.h"

#include "cmn/core/Print.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TickTimer.h"

#include <cassert>

namespace {

TimerCallbackTable& ProgramTable()
{
    static TimerCallbackTable table(GetTotalTimerTicks);
    return table;
}

// Due once the total count has reached the due tick, across the 32-bit wrap.
bool IsDue(std::uint32_t now, std::uint32_t due)
{
    return static_cast<std::int32_t>(now - due) >= 0;
}

} // namespace

TimerCallbackTable::TimerCallbackTable(TickSource totalTicks) : totalTicks_(totalTicks) {}

int TimerCallbackTable::Add(TimerCallback routine, int period, std::uint32_t delay, void* user)
{
    assert(routine);
    if (period == -1) period = 0;
    else if (period == 0) period = 1;

    std::lock_guard lock(mutex_);
    int slot = -1;
    for (int i = 0; i < kTimerCallbackEntries && slot < 0; ++i)
        if (entries_[i].routine == routine) slot = i;
    for (int i = 0; i < kTimerCallbackEntries && slot < 0; ++i)
        if (!entries_[i].routine) slot = i;
    if (slot < 0) {
        PrintToChannel(kPrintChDebug, "AddTimerCallback: all %d timer callback entries are taken\n",
                       kTimerCallbackEntries);
        return -1;
    }
    Entry& entry = entries_[slot];
    // A routine re-registered from inside its own call stays busy until
    // that call returns.
    if (entry.routine != routine) entry.busy = 0;
    entry.user = user;
    entry.period = period;
    entry.routine = routine;
    entry.nextDue = totalTicks_() + delay;
    ++entry.serial;
    return slot;
}

void TimerCallbackTable::Remove(TimerCallback routine)
{
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
        if (entry.routine != routine) continue;
        entry.routine = nullptr;
        entry.busy = 0;
        ++entry.serial;
    }
}

void TimerCallbackTable::Service()
{
    std::unique_lock lock(mutex_);
    const std::uint32_t now = totalTicks_();
    for (Entry& entry : entries_) {
        if (!entry.routine || entry.busy || !IsDue(now, entry.nextDue)) continue;
        const TimerCallback routine = entry.routine;
        void* const user = entry.user;
        const std::uint32_t serial = entry.serial;
        const std::uint32_t late = now - entry.nextDue;
        entry.busy = 1;
        lock.unlock();
        routine(user, late);
        lock.lock();
        // The entry may have been freed, taken by another routine or
        // re-registered during the call; only its own, unchanged
        // registration is rescheduled by the period.
        if (entry.routine != routine) continue;
        entry.busy = 0;
        if (entry.serial == serial) entry.nextDue = totalTicks_() + static_cast<std::uint32_t>(entry.period);
    }
}

int AddTimerCallback(TimerCallback routine, int period, std::uint32_t delay, void* user)
{
    return ProgramTable().Add(routine, period, delay, user);
}

void RemoveTimerCallback(TimerCallback routine)
{
    ProgramTable().Remove(routine);
}

void ServiceTimerCallbacks()
{
    if (IsCurrentThread(nullptr)) ProgramTable().Service();
}
