// A started behaviour engine for each test: allocations come from memory
// below 4 GB and are counted by name, and the engine's print channel is
// captured.
#pragma once

#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/EngineHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

class LowAllocator : public YOM::Allocator {
public:
    void* Alloc(std::size_t size, const char* name) override;
    void Free(void* block) override;

    // Blocks allocated and not yet freed.
    std::size_t Outstanding() const { return live_.size(); }
    int Count(const std::string& name) const;
    // Live blocks under that name.
    int Live(const std::string& name) const;
    std::size_t LimitBlocks = ~std::size_t{0};

private:
    std::map<void*, std::string> live_;
    std::map<std::string, int> counts_;
};

class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the engine again with another configuration.
    void Restart(YOM::EngineConfig config);
    static YOM::EngineConfig DefaultConfig();

    // The engine channel's text since the last call.
    static std::string TakePrinted();

    LowAllocator allocator_;
};
