// GameSetUpRecord: the record that parameterises the framework, filled by
// the program's start-up and copied by the game object. It holds what the
// framework reads so far.
#pragma once

#include "cmn/core/VorMemory.h"

#include <cstdint>

namespace Fsm {
class FileHandler;
}

// What the render system and the scene system are created from.
struct RenderCreationRecord {
    const char*       sceneConfigFile = nullptr;   // the scene system's parameter file
    Fsm::FileHandler* archive = nullptr;           // stored by the framework's core set-up
};

struct GameSetUpRecord {
    std::int32_t      tickRate = 60;
    MemoryConfig      memory{0, 0x2000000, 16, 128, nullptr, nullptr};
    RenderCreationRecord render;
    // While set, the game's PreRender hook and the frame's begin and end are
    // skipped and only the render passes run.
    bool              renderSuspended = false;
    // While above 0 nothing renders; every elapsed tick lowers it by one.
    std::int32_t      renderSkipTicks = 0;
};
