// The processor-path flags and their selection.
#include "cmn/core/math/ProcessorPaths.h"

#include "cmn/core/Cpu.h"

namespace ZK::Math {

namespace {
ProcessorPaths g_paths = {1, 0, 0, 0};
}

const ProcessorPaths& GetProcessorPaths()
{
    return g_paths;
}

int SelectProcessorPaths(std::uint32_t features)
{
    // Clearing first means a later call drops any flag an earlier call set.
    g_paths = {0, 0, 0, 0};
    if (features & kCpuFeatureSse2) g_paths.sse2 = 1;
    if (features & kCpuFeatureSse) {
        g_paths.sse = 1;
    } else if (features & kCpuFeature3dNow) {
        g_paths.extended = 1;
    } else {
        g_paths.plain = 1;
    }
    return 1;
}

}  // namespace ZK::Math
