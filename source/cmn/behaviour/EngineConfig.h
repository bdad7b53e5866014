// The configuration record the game passes at engine start.
#pragma once

#include "cmn/behaviour/EngineHost.h"

namespace YOM {

struct EngineConfig {
    Allocator* allocator = nullptr; // null: the program's default allocator
    PrintFunction print = nullptr;  // null: standard output
    int registryMode = 0;           // 1: the compact registry
    // Pool counts, in the record's order.
    int instances = 60;
    int smallStates = 60;
    int mediumStates = 30;
    int largeStates = 9;
    int listenerNodes = 100;
};

} // namespace YOM
