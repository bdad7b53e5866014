// Processor identification: the x86-64 baseline that CPUID reports.
#include "platform/cpu/CpuId.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Every x86-64 processor has CPUID, SSE and SSE2 and an extended leaf 1.
TEST(PlatformCpuId, ReportsTheX86_64Baseline)
{
    const platform::CpuIdRegisters leaf0 = platform::CpuId(0);
    EXPECT_GE(leaf0.eax, 1u);
    const std::uint32_t vendorWords[] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
    for (std::uint32_t word : vendorWords)
        for (int byte = 0; byte < 4; ++byte)
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(word >> (8 * byte))));

    const std::uint32_t edx = platform::CpuId(1).edx;
    EXPECT_TRUE(edx & (1u << 25)) << "SSE";
    EXPECT_TRUE(edx & (1u << 26)) << "SSE2";
    EXPECT_GE(platform::CpuId(0x80000000).eax, 0x80000001u);
    EXPECT_GE(platform::ProcessorCount(), 1u);
}

} // namespace
