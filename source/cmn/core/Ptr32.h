// Ptr32<T>: a 4-byte pointer slot, as kept in file images and fixed-layout
// records that are fixed up in place. It holds the real address of its target;
// every heap, the code and the static data lie below 4 GB, so the address fits.
// Storing one that does not is a programming error and stops the program.
#pragma once

#include <cstddef>
#include <cstdint>

// Reports an address that does not fit a 4-byte slot and stops the program.
[[noreturn]] void Ptr32Overflow(const void* address);

template <typename T>
class Ptr32 {
public:
    Ptr32() = default;
    Ptr32(std::nullptr_t) {}
    Ptr32(T* p) { Set(p); }

    Ptr32& operator=(T* p) { Set(p); return *this; }
    Ptr32& operator=(std::nullptr_t) { slot_ = 0; return *this; }

    T* Get() const { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slot_)); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return slot_ != 0; }

    // The raw slot, for fix-ups that turn a stored offset into an address.
    std::uint32_t Raw() const { return slot_; }
    void SetRaw(std::uint32_t raw) { slot_ = raw; }

private:
    void Set(T* p) {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        if (address > UINT32_MAX) Ptr32Overflow(p);
        slot_ = static_cast<std::uint32_t>(address);
    }

    std::uint32_t slot_ = 0;
};

static_assert(sizeof(Ptr32<int>) == 4);
