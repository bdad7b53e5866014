// Test fixture: a memory system of its own over a fresh low arena, shut down
// at the end of each test. The arena is never given back, so whatever the
// test framework allocated while it was live stays readable afterwards.
#pragma once

#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"
#include "platform/memory/LowMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

class FreshArena : public testing::Test {
protected:
    static constexpr int kArenaSize = 4 << 20;

    void SetUp() override
    {
        config_.dataHeapSize = kArenaSize;
        config_.arenaBase = platform::ReserveLowMemory(kArenaSize);
        MemInit(config_);
    }
    void TearDown() override { MemShutdown(); }

    static VorAllocator* DefaultAllocator() { return VorMemory::Instance()->GetDefaultAllocator(); }
    static std::uintptr_t Addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

    MemoryConfig config_;
};
