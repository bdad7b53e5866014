// The framework's calls into the layers above it: the shell's message pump,
// its display rectangle and the input stack. Each layer installs its routines before a game runs
// (the shell's game object does, and test fixtures), so that the framework
// depends on neither; a routine that is not installed is skipped.
#pragma once

#include <cstdint>

namespace YOM {
class Listener;
}

namespace SYSTEM {

class System;

// Takes at most one window message; its result is not used.
using MessagePumpRoutine = int (*)();
// The part of the window the game draws into.
using DisplayRectRoutine = void (*)(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height);

struct InputServices {
    void (*create)(System& context) = nullptr;  // Game::Start, in the context system
    void (*tick)() = nullptr;                   // once per elapsed simulation tick
    void (*destroy)() = nullptr;                // Game::Shutdown
    // The input system while it exists, else null: the global event
    // emitter's listener, which passes device commands to the devices.
    YOM::Listener* (*eventListener)() = nullptr;
};

// Null removes the pump.
void SetMessagePump(MessagePumpRoutine pump);
MessagePumpRoutine GetMessagePump();
// Null removes the source.
void SetDisplayRectSource(DisplayRectRoutine source);
DisplayRectRoutine GetDisplayRectSource();
// An empty record removes the input stack.
void SetInputServices(const InputServices& services);
const InputServices& GetInputServices();

} // namespace SYSTEM
