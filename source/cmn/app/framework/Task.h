// SYSTEM::Task: work that its system's Step runs on every period-th
// simulation step, offset by its phase.
#pragma once

#include "cmn/app/framework/NamedNode.h"

namespace SYSTEM {

class System;

struct TaskSchedule {
    int               priority = 0;
    int               period = 1;   // simulation steps between ticks, at least 1
    int               phase = 0;    // steps before the first tick
};

// A task of period p and phase f ticks on steps f+1, f+1+p, f+1+2p, ...
// (counting from 1), so two tasks of period 2 and phases 0 and 1 alternate.
class Task : public NamedNode {
public:
                      Task(System& parent, const char* name, const TaskSchedule& schedule);
                      Task(System& parent, const char* name, int priority);
                      ~Task() override;

    virtual void      Tick() = 0;

    System*           GetParent() const { return parent_; }
    int               GetPeriod() const { return period_; }
    int               GetPhase() const { return phase_; }

private:
    friend class System;

    System*           parent_;
    int               period_;
    int               phase_;
    int               countdown_;   // steps until the next tick
};

} // namespace SYSTEM
