// A built-in module of the engine: written with the module writer at engine
// start, copied into engine memory (registration links pointers into it, so
// it must stay writable and below 4 GB) and registered like any module.
#pragma once

#include "cmn/behaviour/ImageWriter.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cstdint>

namespace YOM {

class BuiltInModule {
public:
    // Registers a copy of the image allocated under the name, replacing the
    // one registered before. False, with nothing left allocated, when the
    // copy cannot be allocated or registered.
    bool Register(const ImageBytes& bytes, const char* allocationName);
    // Unregisters the module and frees its image; nothing when none is held.
    void Unregister();
    bool IsRegistered() const { return image_ != nullptr; }
    // The module's library while the table holds it (a module registered
    // later under the same id replaces it there); else empty.
    TypeLibrary Library() const;

private:
    std::uint8_t* image_ = nullptr;
};

} // namespace YOM
