// The tick timer: a thread of its own, woken by a waitable timer at absolute
// due times that advance by whole periods, so that it only counts ticks and
// its long-run rate is exact (a late wake-up is followed by early ones). The
// game runs it at 60 Hz. Counts are written by the timer thread only and read
// anywhere; the deadline and last-call mark belong to the main thread.
#pragma once

#include <atomic>
#include <cstdint>

// Starts the timer thread at the rate in Hz (restarting a running timer) and
// returns the rate; 0 when the rate is not positive or above 10 MHz, or when
// no timer thread can be made (reported on the debug channel).
int StartTickTimer(int rate);
// Ends the timer thread (at its next expiry at the latest) and closes the
// timer. The counts stay as they are.
void StopTickTimer();

// Ticks since the last start or ResetTimerTicks.
std::uint32_t GetTimerTicks();
// The count GetTimerTicks reads, for readers that keep its address.
const std::atomic<std::uint32_t>& TimerTickCounter();
// Ticks since the first start; never reset.
std::uint32_t GetTotalTimerTicks();
// The rate in Hz, 0 while no timer thread runs.
int GetTimerRate();

// Ticks since the previous call of this operation (or the reset).
std::uint32_t GetTicksSinceLastCall();
// Clears the tick count, the last-call mark and the deadline.
void ResetTimerTicks();

// Sets the deadline to the tick count plus the ticks and returns it.
std::uint32_t SetTickDeadline(std::uint32_t ticks);
// True once the tick count has reached the deadline.
bool TickDeadlinePassed();

// Serves the timer callbacks and yields until the ticks have passed; returns
// how many ticks more than asked had passed. With the timer stopped (or
// stopping during the wait) it sleeps as SleepTicks does instead, returning 0.
std::uint32_t WaitTicks(std::uint32_t ticks);
// The same, until the deadline.
void WaitTickDeadline();

// Sleeps the ticks (alertable), at 100 Hz while the timer is stopped.
void SleepTicks(std::uint32_t ticks);
// Ticks x 1000 / rate milliseconds, at 100 Hz while the timer is stopped
// (capped below an endless wait).
std::uint32_t TicksToMilliseconds(std::uint32_t ticks);
