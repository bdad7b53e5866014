// The match's two simulation tasks, "SimLoop0" (period 2, phase 0) and
// "SimLoop1" (period 2, phase 1), which alternate on the simulation steps so
// that each runs at 30 Hz: "SimLoop0" the AI's thinking, the collisions and
// the rules, "SimLoop1" the countdowns, the user control scan and the
// physics. In reduced simulation each runs only its first updates; halted,
// neither does anything but move the step lock.
#pragma once

#include "cmn/app/framework/Task.h"

class QorSystem;

class SimLoop0 : public SYSTEM::Task {
public:
    SimLoop0(SYSTEM::System& parent, QorSystem& game);
    void              Tick() override;

private:
    QorSystem&        game_;
};

class SimLoop1 : public SYSTEM::Task {
public:
    SimLoop1(SYSTEM::System& parent, QorSystem& game);
    void              Tick() override;

private:
    QorSystem&        game_;
};
