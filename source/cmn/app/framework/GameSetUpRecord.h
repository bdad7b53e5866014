// GameSetUpRecord: the record that parameterises the framework, filled by
// the program's start-up and copied by the game object. Its defaults are the
// game's values.
#pragma once

#include "cmn/app/framework/AnimSetUp.h"
#include "cmn/core/VorMemory.h"

#include <cstdint>

class VorAllocator;

namespace Fsm {
class FileHandler;
}

// What the render system and the scene system are created from.
struct RenderCreationRecord {
    static constexpr int kDeviceWordCount = 14;

    // The device settings, read by the scene system alone.
    std::int32_t      deviceWords[kDeviceWordCount] = {1, 0, 0, 1, 1, 64, 0, 1, 1, 0, 0, 0, 0, 0};
    std::int32_t      flag = 0;
    const char*       sceneConfigFile = nullptr;   // the scene system's parameter file
    Fsm::FileHandler* archive = nullptr;           // stored by the framework's core set-up
    VorAllocator*     bigBlockHeap = nullptr;      // stored by the game object's heaps
    VorAllocator*     systemAllocator = nullptr;
};

struct GameSetUpRecord {
    static constexpr int kBehaviourRateCount = 5;

    std::int32_t      tickRate = 60;
    std::int32_t      furtherRates[2] = {60, 60};
    std::int32_t      reserved = 0;
    const char*       sceneFile = "scene.scn";
    // The behaviour engine's start: its allocator (null: the default one),
    // start mode and pool counts (instances, small, medium and large states,
    // listener nodes).
    VorAllocator*     behaviourAllocator = nullptr;
    std::int32_t      behaviourStartMode = 0;
    std::int32_t      behaviourRates[kBehaviourRateCount] = {60, 60, 30, 9, 100};
    // The animation system's set-up block: 3 skeletons, 10 banks, 256 node
    // records, 128 state instances, 1 vector, 10 plug-ins.
    ANIM::AnimSetUp   anim{3, 10, {256, 128, 1}, 10, nullptr};
    MemoryConfig      memory{0, 0x2000000, 16, 128, nullptr, nullptr};
    RenderCreationRecord render;
    bool              tickFlag = false;
    // Passed to "SystemContext", which does not read them.
    bool              contextFlags[2] = {false, false};
    // While set, the game's PreRender hook and the frame's begin and end are
    // skipped and only the render passes run.
    bool              renderSuspended = false;
    // While above 0 nothing renders; every elapsed tick lowers it by one.
    std::int32_t      renderSkipTicks = 0;
};
