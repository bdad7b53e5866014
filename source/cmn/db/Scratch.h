// A working buffer for the length of one operation: on the stack when it is
// small, else from a heap through the memory hooks.
#pragma once

#ifndef QOR_DB_SOURCES
#error "cmn/db/Scratch.h is internal to the database engine"
#endif

#include "cmn/db/MemoryHooks.h"

#include <cstddef>
#include <cstdint>

class Q7DB_Scratch {
public:
    Q7DB_Scratch(void* heap, std::size_t size) : heap_(heap)
    {
        if (size <= sizeof local_) {
            data_ = local_;
        } else {
            void* block = nullptr;
            if (Q7DB_Alloc(heap, size, &block) == 0) data_ = static_cast<std::uint8_t*>(block);
        }
    }
    ~Q7DB_Scratch()
    {
        if (data_ != local_) Q7DB_Free(heap_, data_);
    }
    Q7DB_Scratch(const Q7DB_Scratch&) = delete;
    Q7DB_Scratch& operator=(const Q7DB_Scratch&) = delete;

    // Null when the heap had no room.
    std::uint8_t* Data() const { return data_; }

private:
    void* heap_;
    std::uint8_t* data_ = nullptr;
    alignas(8) std::uint8_t local_[512];
};
