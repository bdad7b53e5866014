// ANIM::AnimSetUp: the block the animation system is created from, part of
// the game's set-up record.
#pragma once

#include <cstdint>

class VorAllocator;

namespace ANIM {

struct AnimSetUp {
    // The three sizes of the character animation runtime, in the block's
    // order; the runtime is given them first, third, second.
    enum RuntimeSize : int { kRuntimeNodes = 0, kRuntimeInstances = 1, kRuntimeVectors = 2, kRuntimeSizeCount = 3 };

    std::int32_t      skeletonSlots;
    std::int32_t      bankSlots;
    std::int32_t      runtimeSizes[kRuntimeSizeCount];
    // The evaluator plug-ins the runtime's type table makes room for.
    std::int32_t      typeCount;
    // Becomes the animation allocator; null: the program's current one.
    VorAllocator*     allocator;
};

} // namespace ANIM
