// CPUID through the compiler's intrinsic; the processor count from sysconf.
#include "platform/cpu/CpuId.h"

#include <cpuid.h>
#include <unistd.h>

namespace platform {

CpuIdRegisters CpuId(std::uint32_t leaf)
{
    CpuIdRegisters r{};
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

std::uint32_t ProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

} // namespace platform
