// Events: a signalled state that waiting threads see, reset by the one wait
// that takes it (automatic reset) or only by Reset (manual reset).
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// A wait of this many milliseconds never times out.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

class Event {
public:
    Event(bool manualReset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the milliseconds (0 tests it
    // without blocking); an automatic-reset event is then unsignalled again.
    // Termination requests of the calling thread are honoured here.
    bool Wait(std::uint32_t milliseconds);

private:
    // Takes the signal as a wait does: an automatic-reset event gives it up.
    bool Take();

    std::atomic<std::uint32_t> set_; // 1 while signalled; the futex word
    const bool manualReset_;
};

} // namespace platform
