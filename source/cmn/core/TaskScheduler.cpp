// Task lists and the scheduler that advances them.
#include "cmn/core/TaskScheduler.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

// Set by Create and cleared by Destroy, so Instance returns null before Create, after Destroy, and
// when the allocation in Create fails.
TaskScheduler* TaskScheduler::instance_ = nullptr;

TaskList::TaskList(int capacity)
{
    assert(capacity >= 0);
    if (capacity <= 0) return;
    // The size is computed in size_t and checked against INT32_MAX because MemAllocNamed takes an
    // int. A larger request leaves steps_ null and takes the failure path below.
    const std::size_t bytes = sizeof(TaskStep*) * static_cast<std::size_t>(capacity);
    if (bytes <= static_cast<std::size_t>(INT32_MAX))
        steps_ = static_cast<TaskStep**>(MemAllocNamed(static_cast<int>(bytes), "TaskList", 0));
    if (!steps_) {
        PrintToChannel(kPrintChDebug, "TaskList: cannot allocate %d steps\n", capacity);
        return;
    }
    // Every slot is zeroed so the destructor can delete all capacity_ entries, including those
    // past count_ that were never filled.
    MemZero(steps_, bytes);
    // This is set only after success, so a failed allocation keeps capacity 0 and Add refuses
    // every step.
    capacity_ = capacity;
}

TaskList::~TaskList()
{
    for (int i = 0; i < capacity_; ++i) delete steps_[i];
    MemFree(steps_);
}

bool TaskList::Add(TaskStep* step)
{
    if (count_ >= capacity_) {
        PrintToChannel(kPrintChDebug, "TaskList: full at %d steps, step refused\n", capacity_);
        return false;
    }
    steps_[count_++] = step;
    return true;
}

// Runs at most one step per call. A finished step is deleted and its slot nulled so the destructor
// does not delete it again.
void TaskList::Run(float elapsedSeconds)
{
    while (current_ < count_ && !steps_[current_]) ++current_;
    if (current_ >= count_) return;
    TaskStep* step = steps_[current_];
    step->Step(elapsedSeconds);
    if (step->Progress() >= 1.0f) {
        delete step;
        steps_[current_] = nullptr;
        ++current_;
    }
}

float TaskList::Progress() const
{
    if (IsDone()) return 100.0f;
    // Not finished, so count_ > 0.
    const float done = static_cast<float>(current_);
    const TaskStep* step = steps_[current_];
    const float partial = step ? step->Progress() : 0.0f;
    // With 4 steps, 1 done and the current one at 0.5, this gives (1 + 0.5) / 4 = 0.375.
    return (done + partial) / static_cast<float>(count_);
}

void* TaskScheduler::operator new(std::size_t size) noexcept
{
    // Because this is noexcept, a failed allocation makes the new expression in Create yield null
    // instead of throwing.
    return MemAllocNamed(static_cast<int>(size), "TaskScheduler", 0);
}

void TaskScheduler::operator delete(void* block) noexcept { MemFree(block); }

void TaskScheduler::Create(EventPoster postEvent)
{
    assert(!instance_);
    instance_ = new TaskScheduler(postEvent);
}

void TaskScheduler::Destroy()
{
    delete instance_;
    instance_ = nullptr;
}

TaskScheduler::~TaskScheduler()
{
    while (oldest_) {
        TaskList* list = oldest_;
        Unlink(list);
        delete list;
    }
}

void TaskScheduler::AddList(TaskList* list)
{
    assert(list && !list->newer_ && !list->older_ && list != oldest_);
    list->older_ = newest_;
    if (newest_) newest_->newer_ = list;
    else oldest_ = list;
    newest_ = list;
    ++listCount_;
}

void TaskScheduler::Unlink(TaskList* list)
{
    if (list->older_) list->older_->newer_ = list->newer_;
    else oldest_ = list->newer_;
    if (list->newer_) list->newer_->older_ = list->older_;
    else newest_ = list->older_;
    list->newer_ = list->older_ = nullptr;
    --listCount_;
}

void TaskScheduler::Update(float elapsedSeconds)
{
    if (!oldest_) return;
    // Every list runs before any is deleted. The second pass saves newer first because deleting
    // the list destroys its link.
    for (TaskList* list = oldest_; list; list = list->newer_) list->Run(elapsedSeconds);
    for (TaskList* list = oldest_; list;) {
        TaskList* newer = list->newer_;
        if (list->IsDone()) {
            Unlink(list);
            delete list;
        }
        list = newer;
    }
    // An empty scheduler returns at the top, so the event is posted only in the frame the last
    // lists were removed.
    if (!oldest_ && postEvent_) postEvent_(kAllListsDoneEvent, false);
}

float TaskScheduler::Progress() const
{
    // Finished lists report 100.0 and never lower the minimum, so with no lists the result stays
    // 1.0.
    float progress = 1.0f;
    for (const TaskList* list = oldest_; list; list = list->newer_)
        progress = std::min(progress, list->Progress());
    return progress;
}
