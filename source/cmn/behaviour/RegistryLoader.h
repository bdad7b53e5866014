// The loader of compiled registry files (AI profiles and ".ymc" files): binds
// every value of the file to a data object of a registry folder and writes the
// file's values into them.
#pragma once

#include "cmn/behaviour/EngineHost.h"

#include <cstddef>
#include <cstdint>

namespace YOM {

class RegistryFolder;

class RegistryLoader : public EngineAllocated<"RegistryLoader"> {
public:
    // Paths are built in a buffer of this size, terminator included.
    static constexpr std::size_t kPathBufferSize = 512;

    RegistryLoader() = default;
    ~RegistryLoader();
    RegistryLoader(const RegistryLoader&) = delete;
    RegistryLoader& operator=(const RegistryLoader&) = delete;

    // Keeps a copy of the file. False, reported, for a file whose records do
    // not lie inside it or whose paths do not fit the path buffer.
    bool Load(const std::uint8_t* bytes, std::size_t size);

    // Mode 0: every value must exist in the folder already, else the program
    // stops. Then each value is created (taking a reference).
    void Bind(RegistryFolder* folder, int mode);
    // Writes the file's values into the bound objects.
    void Refresh();
    // Drops the references taken by Bind.
    void Unbind();

private:
    struct Value {
        const char* path;
        std::uint8_t flags;
        std::uint32_t type;
        const std::uint8_t* bytes;
    };
    template <typename Visit>
    bool Walk(std::uint64_t group, std::uint64_t end, char* path, std::size_t used, int depth, const Visit& visit) const;
    template <typename Visit>
    bool ForEachValue(const Visit& visit) const;

    std::uint8_t* file_ = nullptr;
    std::size_t size_ = 0;
    RegistryFolder* folder_ = nullptr;
};

} // namespace YOM
