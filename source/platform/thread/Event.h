// Events: a signalled state that waiting threads see, reset by the one wait
// that takes it (automatic reset) or only by Reset (manual reset).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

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
    std::mutex mutex_;
    std::condition_variable signalled_;
    const bool manualReset_;
    bool set_;
};

} // namespace platform
