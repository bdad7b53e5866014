// Quib: the sound command interface, through which the game and the sounds
// meet by name. As yet only its allocator, its start and stop and the lock
// it shares with the engine: the module and handle tables come with the
// game's audio.
#pragma once

#include <cstdint>

class ForwardingAllocator;

namespace Quib {

constexpr int kResultAllocatorLocked = -7;

// The allocator the interface takes its memory from; kResultAllocatorLocked
// while running. Not owned.
int SetAllocator(ForwardingAllocator* allocator);
ForwardingAllocator* GetAllocator();
// Makes the lock and runs; 0.
int Init();
// Drops the lock and stops; 0.
int Shutdown();
bool IsRunning();
// The interface's recursive lock, which the engine also takes; nothing
// while the interface does not run.
void Lock();
void Unlock();

} // namespace Quib
