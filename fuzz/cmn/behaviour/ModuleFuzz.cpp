// Fuzzes the checking, linking and unlinking of compiled behaviour modules
// and script packages. The first byte chooses a module (even) or a package
// (odd); the rest is the image, placed below 4 GB as the engine requires.
#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/behaviour/ScriptPackage.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

// Every engine block is mapped on its own below 4 GB, its size in front.
class LowMappingAllocator : public YOM::Allocator {
public:
    void* Alloc(std::size_t size, const char*) override { return Map(size); }
    void Free(void* block) override { Unmap(block); }

    static void* Map(std::size_t size)
    {
        const std::size_t total = size + 16;
        void* map = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (map == MAP_FAILED) return nullptr;
        std::memcpy(map, &total, sizeof(total));
        return static_cast<std::uint8_t*>(map) + 16;
    }
    static void Unmap(void* block)
    {
        if (!block) return;
        std::uint8_t* map = static_cast<std::uint8_t*>(block) - 16;
        std::size_t total = 0;
        std::memcpy(&total, map, sizeof(total));
        munmap(map, total);
    }
};

LowMappingAllocator g_allocator;

void Quiet(const char*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    YOM::EngineConfig config;
    config.allocator = &g_allocator;
    config.print = Quiet;
    config.registryMode = 1;
    if (!YOM::StartEngineCore(config) || !YOM::ScriptEngineInit(100, 1024)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const bool package = data[0] & 1;
    const std::size_t imageSize = size - 1;
    auto* image = static_cast<std::uint8_t*>(LowMappingAllocator::Map(imageSize));
    if (!image) return 0;
    std::memcpy(image, data + 1, imageSize);
    if (package) {
        if (YOM::LoadScriptPackage(image, imageSize) == YOM::kYomOk) YOM::UnloadScriptPackage(image, imageSize);
    } else if (YOM::LibraryTable::RegisterModule(image, imageSize) == YOM::kYomOk) {
        YOM::LibraryTable::UnregisterModule(image);
    }
    // Nothing may stay registered or created once the image is gone.
    if (YOM::GetRegistry()->FirstChild()) std::abort();
    LowMappingAllocator::Unmap(image);
    return 0;
}
