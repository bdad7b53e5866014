// GuardedVorAllocator: a VorAllocator for tests and fuzz targets whose every
// block is its own mapping below 4 GB that ends at an inaccessible page, so
// 4-byte pointer slots hold its blocks under any sanitizer and an overrun past
// a block or a use after free faults at once. It counts its live blocks, and
// can refuse blocks above a size, as an arena of limited size would. Header
// only: the support library does not link the core library it derives from.
#pragma once

#include "cmn/core/VorAllocator.h"
#include "platform/memory/LowMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <sys/mman.h>
#include <unistd.h>

class GuardedVorAllocator : public VorAllocator {
public:
    GuardedVorAllocator() = default;
    ~GuardedVorAllocator() override
    {
        for (const auto& [block, mapping] : blocks_) platform::ReleaseLowMemory(mapping.base, mapping.size);
    }

    using VorAllocator::Alloc;
    // The block ends, rounded up to 16 bytes, where the inaccessible page
    // begins.
    void* Alloc(const char*, int size, int) override
    {
        if (size <= 0 || (largest_ != 0 && static_cast<std::size_t>(size) > largest_)) return nullptr;
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t rounded = (static_cast<std::size_t>(size) + 15) & ~std::size_t{15};
        const std::size_t usable = (rounded + page - 1) / page * page;
        const std::size_t total = usable + page;
        auto* base = static_cast<std::uint8_t*>(platform::ReserveLowMemory(total));
        if (!base) return nullptr;
        if (mprotect(base + usable, page, PROT_NONE) != 0) {
            platform::ReleaseLowMemory(base, total);
            return nullptr;
        }
        void* block = base + usable - rounded;
        blocks_[block] = Mapping{base, total};
        return block;
    }
    void Free(void* block) override
    {
        if (!block) return;
        const auto found = blocks_.find(block);
        if (found == blocks_.end()) {
            std::fprintf(stderr, "GuardedVorAllocator: freed a block it did not give\n");
            std::abort();
        }
        platform::ReleaseLowMemory(found->second.base, found->second.size);
        blocks_.erase(found);
    }

    int Live() const { return static_cast<int>(blocks_.size()); }
    // Blocks larger than this are refused (null); 0 refuses none.
    void SetLargestBlock(std::size_t bytes) { largest_ = bytes; }

private:
    struct Mapping {
        void* base;
        std::size_t size;
    };
    std::map<void*, Mapping> blocks_;
    std::size_t largest_ = 0;
};
