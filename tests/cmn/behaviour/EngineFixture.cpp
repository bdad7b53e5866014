// The started engine of the behaviour tests.
#include "EngineFixture.h"

#include "cmn/behaviour/ScriptInstance.h"
#include "support/LowMemory.h"

namespace {
// Collects the engine's print text. It is file-level because Capture is a plain function pointer
// with no context.
std::string g_printed;
void Capture(const char* text)
{
    g_printed += text;
}
} // namespace

void* LowAllocator::Alloc(std::size_t size, const char* name)
{
    // A test can set LimitBlocks so Alloc returns null once that many blocks are live. The default
    // is never reached.
    if (live_.size() >= LimitBlocks) return nullptr;
    void* block = lowmem::Alloc(size);
    if (block) {
        // A null name is stored as "". counts_ tallies every allocation by name, while live_ holds
        // only unfreed blocks.
        live_[block] = name ? name : "";
        ++counts_[live_[block]];
    }
    return block;
}

void LowAllocator::Free(void* block)
{
    // An erase count of 0 means a block unknown to this allocator, or freed twice.
    EXPECT_EQ(live_.erase(block), 1u) << "freeing a block the engine does not hold";
    lowmem::Free(block);
}

int LowAllocator::Count(const std::string& name) const
{
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
}

int LowAllocator::Live(const std::string& name) const
{
    int n = 0;
    for (const auto& [block, blockName] : live_) n += blockName == name;
    return n;
}

YOM::EngineConfig EngineTest::DefaultConfig()
{
    YOM::EngineConfig config;
    config.registryMode = 1;
    config.listenerNodes = 1000;
    return config;
}

void EngineTest::SetUp()
{
    Restart(DefaultConfig());
}

void EngineTest::Restart(YOM::EngineConfig config)
{
    // This also runs from SetUp before anything has started, so stopping an idle engine must be
    // accepted. The script engine stops before the core.
    YOM::ScriptEngineShutdown();
    YOM::StopEngineCore();
    config.allocator = &allocator_;
    config.print = Capture;
    ASSERT_TRUE(YOM::StartEngineCore(config));
    ASSERT_TRUE(YOM::ScriptEngineInit(100, 1024));
    // Cleared after start, so start-up output is not returned by TakePrinted.
    g_printed.clear();
}

void EngineTest::TearDown()
{
    YOM::ScriptEngineShutdown();
    YOM::StopEngineCore();
    // Both stops have run, so every engine block must be back.
    EXPECT_EQ(allocator_.Outstanding(), 0u) << "the engine left blocks allocated";
}

std::string EngineTest::TakePrinted()
{
    std::string text;
    // The swap returns the text and leaves the capture empty.
    text.swap(g_printed);
    return text;
}
