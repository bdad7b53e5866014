// The exit routine table.
#include "cmn/core/ExitRoutines.h"

#include "cmn/core/Print.h"

#include <cassert>
#include <cstdlib>

namespace {
ExitRoutine g_exitRoutines[kExitRoutineSlots];
}

int AddExitRoutine(ExitRoutine routine)
{
    assert(routine);
    int freeSlot = -1;
    for (int i = 0; i < kExitRoutineSlots; ++i) {
        // A match returns its own slot even when a free slot was seen earlier, so one routine
        // never occupies two slots.
        if (g_exitRoutines[i] == routine) return i;
        if (!g_exitRoutines[i] && freeSlot < 0) freeSlot = i;
    }
    if (freeSlot < 0) {
        PrintToChannel(kPrintChDebug, "AddExitRoutine: all %d exit routine slots are taken\n", kExitRoutineSlots);
        return -1;
    }
    g_exitRoutines[freeSlot] = routine;
    return freeSlot;
}

void RemoveExitRoutine(ExitRoutine routine)
{
    for (ExitRoutine& slot : g_exitRoutines)
        if (slot == routine) slot = nullptr;
}

void RunExitRoutines()
{
    for (int i = kExitRoutineSlots - 1; i >= 0; --i) {
        const ExitRoutine routine = g_exitRoutines[i];
        // The slot is emptied before the call, so a routine that ends up calling RunExitRoutines
        // or ExitProgram again is not run a second time, and its own RemoveExitRoutine finds
        // nothing.
        g_exitRoutines[i] = nullptr;
        if (routine) routine();
    }
}

void ExitProgram()
{
    RunExitRoutines();
    std::exit(0);
}
