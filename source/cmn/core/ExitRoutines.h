// Exit routines: a table of 64 routines run, last registered first, when the
// program ends through ExitProgram. Used from the main thread.
#pragma once

using ExitRoutine = void (*)();

constexpr int kExitRoutineSlots = 64;

// Registers the routine in the first free slot and returns the slot; a
// routine already present keeps its slot. -1 when every slot is taken
// (reported on the debug channel).
int AddExitRoutine(ExitRoutine routine);
void RemoveExitRoutine(ExitRoutine routine);
// Calls the routines from the last slot down to the first, clearing each
// slot before its call.
void RunExitRoutines();
// Runs the exit routines, then ends the program with code 0.
[[noreturn]] void ExitProgram();
