// 4-byte pointer slots: code and static data lie below 4 GB.
#include "cmn/core/Ptr32.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include <unistd.h>

namespace {
int g_staticTarget = 42;
void CodeMarker() {}
}

TEST(MemoryModel, CodeAndStaticDataLieBelow4GB)
{
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(&g_staticTarget), UINT32_MAX);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(&CodeMarker), UINT32_MAX);
}

TEST(Ptr32, HoldsTheRealAddressInFourBytes)
{
    Ptr32<int> slot = &g_staticTarget;
    static_assert(sizeof(slot) == 4);
    EXPECT_EQ(slot.Get(), &g_staticTarget);
    EXPECT_EQ(*slot, 42);
    slot = nullptr;
    EXPECT_FALSE(slot);
}

TEST(Ptr32DeathTest, StoringAnAddressAbove4GBStopsTheProgram)
{
    int* high = reinterpret_cast<int*>(std::uintptr_t{1} << 33);
    // Fatal errors print on the console; send it to stderr, where the death
    // test reads.
    EXPECT_EXIT({ dup2(2, 1); Ptr32<int> slot = high; (void)slot; }, testing::KilledBySignal(SIGABRT),
                "does not fit a 4-byte pointer slot");
}
