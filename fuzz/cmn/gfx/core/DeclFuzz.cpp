// Fuzz target of the type declaration parser: any text parses to a result
// code without reading past its length, and every type it made is released.
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/LowMemoryAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LowMemoryAllocator allocator;
    ZkglCore::SetAllocator(&allocator);
    auto* registry = new ZkglCore::TypeRegistry;
    registry->RegisterBuiltinTypes();
    registry->ParseDeclarations(reinterpret_cast<const char*>(data), static_cast<int>(size));
    delete registry;
    if (allocator.LiveBlocks() != 0) std::abort();
    return 0;
}
