// The frame updater's lists, mode switching and per-frame pass.
#include "cmn/core/FrameUpdater.h"

#include "cmn/core/Print.h"

#include <cassert>
#include <cstring>

FrameUpdater* FrameUpdater::instance_ = nullptr;

namespace {
// Smallest step handed to a task in modes other than 1 and 512.
constexpr float kMinimumDelta = 0.008333334f;
// Step handed in modes 1 and 512 when no time has passed.
constexpr float kZeroDelta = 0.0001f;

// A task is active when its mask shares any bit with the mode.
bool Meets(std::uint32_t taskMask, std::uint32_t mode) { return (taskMask & mode) != 0; }
} // namespace

bool FrameUpdater::Stats::Add(float seconds)
{
    // The first sample sets both minimum and maximum, since their zero starting values are not
    // real samples.
    const bool largest = count == 0 || seconds > maximum;
    if (count == 0 || seconds < minimum) minimum = seconds;
    if (largest) maximum = seconds;
    ++count;
    sum += seconds;
    sumOfSquares += seconds * seconds;
    return largest;
}

void FrameUpdater::Chain::PushFront(Task* task)
{
    task->previous = nullptr;
    task->next = first;
    if (first) first->previous = task;
    else last = task;
    first = task;
    ++count;
}

void FrameUpdater::Chain::InsertBefore(Task* position, Task* task)
{
    task->next = position;
    // A null position appends: the task's predecessor becomes the old tail.
    task->previous = position ? position->previous : last;
    if (task->previous) task->previous->next = task;
    else first = task;
    if (position) position->previous = task;
    else last = task;
    ++count;
}

void FrameUpdater::Chain::Remove(Task* task)
{
    if (task->previous) task->previous->next = task->next;
    else first = task->next;
    if (task->next) task->next->previous = task->previous;
    else last = task->previous;
    task->next = task->previous = nullptr;
    --count;
}

FrameUpdater::FrameUpdater(std::uint32_t modeMask)
    : currentMode_(modeMask), requestedMode_(modeMask)
{
    assert(!instance_);
    // Record 0 is handed out first.
    for (int i = 0; i < kPoolSize; ++i) freeIndices_[i] = kPoolSize - 1 - i;
    freeTop_ = kPoolSize;
    instance_ = this;
    frameTimer_.Start();
    // Only the timers of the mode bits that are set start; the rest stay as constructed until
    // ApplyRequestedMode starts or pauses them.
    for (int bit = 0; bit < kModeTimerCount; ++bit)
        if (modeMask & (1u << bit)) modeTimers_[bit].Start();
}

FrameUpdater::~FrameUpdater()
{
    if (instance_ == this) instance_ = nullptr;
}

const CycleTimer& FrameUpdater::ModeTimer(int bit) const
{
    assert(bit >= 0 && bit < kModeTimerCount);
    return modeTimers_[bit];
}

void FrameUpdater::InsertActiveByPriority(Task* task)
{
    // Before the first task of larger priority, so equal priorities keep the
    // order in which they arrived.
    Task* position = active_.first;
    while (position && position->priority <= task->priority) position = position->next;
    active_.InsertBefore(position, task);
}

FrameUpdater::Task* FrameUpdater::AddTask(Callback callback, const char* name, int priority,
                                          std::uint32_t modeMask)
{
    assert(callback);
    if (!name) name = "";
    if (freeTop_ == 0) {
        PrintToChannel(kPrintChDebug, "FrameUpdater: all %d tasks in use, \"%s\" not added\n",
                       kPoolSize, name);
        return nullptr;
    }
    Task* task = &pool_[freeIndices_[--freeTop_]];
    *task = Task{};
    // strnlen caps the copy at 35 bytes, leaving room for the terminator in the 36-byte name.
    const std::size_t length = strnlen(name, kNameLength);
    std::memcpy(task->name, name, length);
    task->name[length] = '\0';
    task->priority = priority;
    task->callback = callback;
    task->modeMask = modeMask;
    task->enabled = 1;
    task->alive = 1;
    if (Meets(modeMask, currentMode_)) InsertActiveByPriority(task);
    else inactive_.PushFront(task);
    // Starting lastTime at the current total makes the first delta measure from when the task was
    // added.
    task->lastTime = frameTimer_.Total();
    return task;
}

void FrameUpdater::Update()
{
    ++passCount_;
    inUpdate_ = true;
    frameTimer_.Update();
    for (CycleTimer& timer : modeTimers_) timer.Update();
    const float now = frameTimer_.Total();
    const bool keepsTinySteps = currentMode_ == 1 || currentMode_ == 512;

    const std::uint32_t passStart = CycleTimer::ReadCounter();
    for (Task* task = active_.first; task;) {
        // The next task is read before the call; the lists stay unchanged during the pass, since
        // reaping and mode changes wait until after it.
        Task* next = task->next;
        if (task->enabled && task->alive) {
            float delta = now - task->lastTime;
            // Example: outside modes 1 and 512, a task that ran 0.002 s ago gets 0.008333334; in
            // those two modes only a zero or negative delta is replaced, by 0.0001.
            if (keepsTinySteps) {
                if (delta <= 0.0f) delta = kZeroDelta;
            } else if (delta <= kMinimumDelta) {
                delta = kMinimumDelta;
            }
            task->lastTime = now;
            const std::uint32_t callStart = profiling_ ? CycleTimer::ReadCounter() : 0;
            task->callback(task, now, delta);
            if (profiling_) {
                task->lastDuration = CycleTimer::CyclesToSeconds(CycleTimer::ReadCounter() - callStart);
                task->run.Add(task->lastDuration);
            }
        }
        task = next;
    }
    if (profiling_) {
        const float pass = CycleTimer::CyclesToSeconds(CycleTimer::ReadCounter() - passStart);
        // When this pass is the slowest so far, each active task's latest duration is recorded as
        // its share of it; a task skipped this pass contributes the duration from its last run.
        if (passStats_.Add(pass))
            for (Task* task = active_.first; task; task = task->next)
                task->slowestPassDuration = task->lastDuration;
    }

    for (Task* task = active_.first; task;) {
        Task* next = task->next;
        if (!task->alive) {
            active_.Remove(task);
            // Only active records are reaped; the index goes back on the free stack for AddTask.
            freeIndices_[freeTop_++] = static_cast<int>(task - pool_);
        }
        task = next;
    }
    inUpdate_ = false;
    // A mode a callback requested during the pass is applied here, after both walks.
    if (requestedMode_ != currentMode_) ApplyRequestedMode();
}

void FrameUpdater::SetMode(std::uint32_t modeMask)
{
    requestedMode_ = modeMask;
    // Moving tasks between the lists while the pass walks them would break
    // the walk; the pass applies the request when it ends.
    if (!inUpdate_) ApplyRequestedMode();
}

void FrameUpdater::ApplyRequestedMode()
{
    currentMode_ = requestedMode_;
    for (int bit = 0; bit < kModeTimerCount; ++bit) {
        if (currentMode_ & (1u << bit)) modeTimers_[bit].Start();
        else modeTimers_[bit].Pause();
    }
    // Tasks leaving the active list go to the inactive front; they fail Meets in the second loop,
    // so only tasks that newly meet the mode are inserted by priority.
    for (Task* task = active_.first; task;) {
        Task* next = task->next;
        if (!Meets(task->modeMask, currentMode_)) {
            active_.Remove(task);
            inactive_.PushFront(task);
        }
        task = next;
    }
    for (Task* task = inactive_.first; task;) {
        Task* next = task->next;
        if (Meets(task->modeMask, currentMode_)) {
            inactive_.Remove(task);
            InsertActiveByPriority(task);
        }
        task = next;
    }
}
