// Tasks: their schedule and registration in the parent's task list.
#include "cmn/app/framework/Task.h"

#include "cmn/app/framework/System.h"

#include <cassert>

namespace SYSTEM {

// The countdown starts at the phase, so a task of phase 2 waits two steps before its first tick,
// while one of phase 0 ticks on the first step.
Task::Task(System& parent, const char* name, const TaskSchedule& schedule)
    : NamedNode(name), parent_(&parent), period_(schedule.period), phase_(schedule.phase), countdown_(schedule.phase)
{
    assert(schedule.period >= 1 && schedule.phase >= 0);
    // The task registers itself in the parent's task list at the schedule's priority; the
    // destructor removes it through the same parent.
    parent.taskList_.Insert(*this, this, schedule.priority);
}

// Period 1 and phase 0 make the task tick on every step.
Task::Task(System& parent, const char* name, int priority) : Task(parent, name, TaskSchedule{priority, 1, 0}) {}

Task::~Task()
{
    // This goes through the parent kept at construction, so the system must outlive each of its
    // tasks.
    parent_->taskList_.Remove(*this);
}

} // namespace SYSTEM
