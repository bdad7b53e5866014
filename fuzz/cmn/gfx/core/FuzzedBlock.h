// A fuzzer's input as a binary object block: copied into library memory at
// 128-byte alignment, its size field never claiming more than the input,
// with a type registry of its own that knows the built-in types and the
// fuzzer's declarations, or linked with a registry that stays (the graphics
// runtime's). Everything is given back (the block unlinked) when the object
// goes, and a library block left behind then stops the fuzzer.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"

#include "support/LowMemoryAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class FuzzedBlock {
public:
    FuzzedBlock(const std::uint8_t* data, std::size_t size, const char* declarations) : size_(static_cast<int>(size))
    {
        ZkglCore::SetAllocator(&Allocator());
        registry_ = new ZkglCore::TypeRegistry;
        registry_->RegisterBuiltinTypes();
        registry_->ParseText(declarations);
        CopyIn(data, size);
    }
    // Allocator() must be the library's allocator already.
    FuzzedBlock(const std::uint8_t* data, std::size_t size, ZkglCore::TypeRegistry& registry)
        : size_(static_cast<int>(size)), registry_(&registry), ownsRegistry_(false), liveBefore_(Allocator().LiveBlocks())
    {
        CopyIn(data, size);
    }
    ~FuzzedBlock()
    {
        if (linked_) registry_->UnlinkDataBlock(block_);
        if (ownsRegistry_) delete registry_;
        ZkglCore::Free(block_, size_);
        if (Allocator().LiveBlocks() != liveBefore_) std::abort();
    }
    FuzzedBlock(const FuzzedBlock&) = delete;
    FuzzedBlock& operator=(const FuzzedBlock&) = delete;

    ZkglCore::TypeRegistry& Registry() { return *registry_; }
    std::uint8_t* Block() { return block_; }
    // Links the block with the registry; it is unlinked with the object.
    bool Link()
    {
        linked_ = registry_->LinkDataBlock(block_) == 1;
        return linked_;
    }

    static LowMemoryAllocator& Allocator()
    {
        static LowMemoryAllocator allocator;
        return allocator;
    }

private:
    void CopyIn(const std::uint8_t* data, std::size_t size)
    {
        block_ = static_cast<std::uint8_t*>(ZkglCore::Allocate(size_, 128, 0, 0));
        MemCopy(block_, data, size);
        std::uint32_t claimed;
        std::memcpy(&claimed, block_ + 8, 4);
        if (claimed > size) std::memcpy(block_ + 8, &size, 4);
    }

    int size_;
    ZkglCore::TypeRegistry* registry_;
    bool ownsRegistry_ = true;
    int liveBefore_ = 0;
    std::uint8_t* block_ = nullptr;
    bool linked_ = false;
};
