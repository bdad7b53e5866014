// The frame updater: at most 16 named per-frame callbacks, each active while
// its mode mask meets the current mode, run in ascending priority once per
// front-end frame with a guaranteed minimum time step, and optionally timed.
// It never allocates: its task records live in the object and are recycled.
#pragma once

#include "cmn/core/CycleTimer.h"

#include <cstdint>

class FrameUpdater {
public:
    static constexpr int kPoolSize = 16;
    static constexpr int kModeTimerCount = 11;  // mode bits 0 to 10
    static constexpr int kNameLength = 35;      // longer names are cut

    // Durations in seconds.
    struct Stats {
        std::int32_t count = 0;
        float sum = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
        float sumOfSquares = 0.0f;
        // Adds one duration; true when it is the largest so far.
        bool Add(float seconds);
    };

    struct Task;
    using Callback = void (*)(Task* task, float nowSeconds, float deltaSeconds);

    // One record of the pool. Callers may clear `enabled` to skip the task,
    // or `alive` to return it to the pool at the end of the next update.
    struct Task {
        Task* next;
        Task* previous;
        std::int32_t enabled;
        std::int32_t priority;  // smaller runs first
        Callback callback;
        std::uint32_t modeMask;
        float lastTime;  // frame timer total when the task last ran
        Stats run;
        float lastDuration;
        float slowestPassDuration;  // its duration in the slowest pass so far
        char name[kNameLength + 1];
        std::uint8_t alive;
    };

    // Becomes the program-wide instance and starts the frame timer and the
    // timers of the mode bits set in `modeMask`.
    explicit FrameUpdater(std::uint32_t modeMask);
    ~FrameUpdater();
    FrameUpdater(const FrameUpdater&) = delete;
    FrameUpdater& operator=(const FrameUpdater&) = delete;

    static FrameUpdater* Instance() { return instance_; }

    // Null, with a report, when all 16 records are in use.
    Task* AddTask(Callback callback, const char* name, int priority, std::uint32_t modeMask);
    void Update();
    // Switches the mode at once, or at the end of the update when a callback
    // asks for it during one.
    void SetMode(std::uint32_t modeMask);
    void SetProfiling(bool on) { profiling_ = on; }

    std::uint32_t Mode() const { return currentMode_; }
    int PassCount() const { return passCount_; }
    const Stats& PassStats() const { return passStats_; }
    const CycleTimer& FrameTimer() const { return frameTimer_; }
    const CycleTimer& ModeTimer(int bit) const;
    int ActiveCount() const { return active_.count; }
    int InactiveCount() const { return inactive_.count; }
    // Walk with Task::next.
    const Task* FirstActive() const { return active_.first; }
    const Task* FirstInactive() const { return inactive_.first; }

private:
    struct Chain {
        int count = 0;
        Task* first = nullptr;
        Task* last = nullptr;
        void PushFront(Task* task);
        void InsertBefore(Task* position, Task* task);  // null: at the end
        void Remove(Task* task);
    };

    void InsertActiveByPriority(Task* task);
    void ApplyRequestedMode();

    static FrameUpdater* instance_;

    Chain active_;
    Chain inactive_;
    Task pool_[kPoolSize] = {};
    int freeIndices_[kPoolSize];
    int freeTop_;
    CycleTimer frameTimer_;
    CycleTimer modeTimers_[kModeTimerCount];
    bool inUpdate_ = false;
    bool profiling_ = false;
    std::uint32_t currentMode_;
    std::uint32_t requestedMode_;
    int passCount_ = 0;
    Stats passStats_;
};
