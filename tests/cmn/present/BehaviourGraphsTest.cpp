// The behaviour graph system's start: the script engine, with the built-in
// node libraries bound over the started engine core.
#include "cmn/present/BehaviourGraphs.h"

#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/EngineConfig.h"
#include "cmn/behaviour/TypeLibrary.h"
#include "support/LowMemory.h"

#include <gtest/gtest.h>

namespace {

// The engine keeps 4-byte pointer slots: its memory lies below 4 GB.
class LowEngineMemory : public YOM::Allocator {
public:
    void* Alloc(std::size_t size, const char*) override { return lowmem::Alloc(size); }
    void Free(void* block) override { lowmem::Free(block); }
};

// The colour library's "SetColour_Byte_".
constexpr std::uint32_t kColourFunction = 0x7338E3;

TEST(BehaviourGraphs, StartBindsTheBuiltInLibrariesAndTheEngineTeardownUnbindsThem)
{
    LowEngineMemory memory;
    YOM::EngineConfig config;
    config.allocator = &memory;
    config.registryMode = 1;
    ASSERT_TRUE(YOM::StartEngineCore(config));
    EXPECT_FALSE(YOM::FindFunctionRecord(kColourFunction));

    ASSERT_TRUE(InitBehaviourGraphs());
    EXPECT_TRUE(YOM::FindFunctionRecord(kColourFunction));

    ShutdownBehaviourGraphs();
    YOM::StopEngineCore();
    ASSERT_TRUE(YOM::StartEngineCore(config));
    EXPECT_FALSE(YOM::FindFunctionRecord(kColourFunction)) << "a library outlived the engine";
    YOM::StopEngineCore();
}

} // namespace
