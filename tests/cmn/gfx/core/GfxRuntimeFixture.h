// A clean graphics runtime for each test: library memory that counts its
// blocks, the start-up registrations, the runtime with no defer frames and no
// move callback, a 64 KB arena of library memory at a page boundary for
// ranges, names interned for the test, and a log of block releases. The
// test ends with every block given back.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/String.h"
#include "cmn/gfx/core/TypeName.h"

#include "support/LowMemoryAllocator.h"

#include "GfxTestMemory.h"
#include "GfxTestNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct ReleaseCall {
    void* pointer;
    std::uint32_t size;
    void* user;
    bool operator==(const ReleaseCall&) const = default;
};

class GfxRuntimeFixture : public testing::Test {
protected:
    static constexpr int kArenaSize = 65536;

    void SetUp() override
    {
        ZkglCore::RegisterStartupData();
        ZkglCore::Runtime::SetDeferFrames(0);
        ZkglCore::Runtime::SetMoveCallback(nullptr);
        ASSERT_EQ(ZkglCore::Runtime::Startup(), ZkglCore::kResultOk);
        arena = static_cast<std::uint8_t*>(ZkglCore::Allocate(kArenaSize, 4096, 0, 0));
        ASSERT_NE(arena, nullptr);
        Released().clear();
    }
    void TearDown() override
    {
        for (ZkglCore::String s : names) ZkglCore::String::Release(s);
        EXPECT_EQ(ZkglCore::Runtime::Shutdown(), ZkglCore::kResultOk);
        EXPECT_EQ(ZkglCore::GetRuntime(), nullptr);
        ZkglCore::Free(arena, kArenaSize);
        ZkglCore::ReleaseStartupData();
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    }

    ZkglCore::String Name(const char* text)
    {
        names.push_back(ZkglCore::String::Intern(text));
        return names.back();
    }
    static ZkglCore::Runtime& Rt() { return *ZkglCore::GetRuntime(); }

    // A release routine that logs its calls.
    static std::vector<ReleaseCall>& Released()
    {
        static std::vector<ReleaseCall> calls;
        return calls;
    }
    static void LogRelease(void* pointer, std::uint32_t size, void* user) { Released().push_back({pointer, size, user}); }

    // A block of one section holding one instance of the type, built from the
    // instance's memory with the runtime's type registry.
    std::vector<std::uint8_t> OneInstanceBlock(const char* type, const void* instance)
    {
        ZkglCore::QfmBuilder builder(ZkglCore::GetTypeRegistry());
        builder.AddSection(0, 0);
        EXPECT_EQ(builder.AddInstance(0, Name(type), instance), ZkglCore::kResultOk);
        const int size = builder.ComputeSize();
        EXPECT_GT(size, 0);
        if (size <= 0) return {};
        LibraryCopy block(std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0), 128);
        EXPECT_EQ(builder.Write(0, block.Data()), ZkglCore::kResultOk);
        return block.Bytes();
    }

    ScopedLowMemory memory;
    std::uint8_t* arena = nullptr;
    std::vector<ZkglCore::String> names;
};
