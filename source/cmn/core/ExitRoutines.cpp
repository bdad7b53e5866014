// The exit routine table.
#include "cmn/core/ExitRoutines.h"

#include "cmn/core/Print.h"

#include <cassert>
#include <cstdlib>

namespace {
ExitRoutine exitRoutines[EXIT_ROUTINE_SLOTS];
}

int AddExitRoutine(ExitRoutine routine)
{
    assert(routine);
    int freeSlot = -1;
    for (int i = 0; i < EXIT_ROUTINE_SLOTS; ++i) {
        if (exitRoutines[i] == routine) return i;
        if (!exitRoutines[i] && freeSlot < 0) freeSlot = i;
    }
    if (freeSlot < 0) {
        PrintToChannel(PRINT_CH_DEBUG, "AddExitRoutine: all %d exit routine slots are taken\n", EXIT_ROUTINE_SLOTS);
        return -1;
    }
    exitRoutines[freeSlot] = routine;
    return freeSlot;
}

void RemoveExitRoutine(ExitRoutine routine)
{
    for (ExitRoutine& slot : exitRoutines)
        if (slot == routine) slot = nullptr;
}

void RunExitRoutines()
{
    for (int i = EXIT_ROUTINE_SLOTS - 1; i >= 0; --i) {
        const ExitRoutine routine = exitRoutines[i];
        exitRoutines[i] = nullptr;
        if (routine) routine();
    }
}

void ExitProgram()
{
    RunExitRoutines();
    std::exit(0);
}
