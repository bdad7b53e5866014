// What the seed writers of block fuzzers share: their main, which runs each
// seed's writer with a graphics runtime whose registry knows the fuzzer's
// declarations, and the saving of the block a block builder holds,
// unlinked, as a seed file.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/LowMemoryAllocator.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// False when the block cannot be laid out, written or saved.
inline bool SaveBlockSeed(ZkglCore::QfmBuilder& qfm, const std::string& path)
{
    const int size = qfm.ComputeSize();
    if (size <= 0) return false;
    auto* block = static_cast<std::uint8_t*>(ZkglCore::Allocate(size, 128, 0, 0));
    const bool written = qfm.Write(0, block) == 1;
    std::FILE* file = written ? std::fopen(path.c_str(), "wb") : nullptr;
    const bool saved = file && std::fwrite(block, 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
    if (file) std::fclose(file);
    ZkglCore::Free(block, size);
    return saved;
}

// A seed's file name and its writer, given the file's path.
using BlockSeed = std::pair<const char*, std::function<bool(const std::string& path)>>;

// The main of a seed writer, "<program> <folder>": 0 when every seed is
// written, 1 when one is not, 2 for another command line.
inline int WriteBlockSeeds(int argc, char** argv, std::initializer_list<const char*> declarations,
                           const std::vector<BlockSeed>& seeds)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    static LowMemoryAllocator allocator;
    ZkglCore::SetAllocator(&allocator);
    ZkglCore::RegisterStartupData();
    ZkglCore::Runtime::Startup();
    for (const char* text : declarations) ZkglCore::GetTypeRegistry()->ParseText(text);
    bool ok = true;
    for (const auto& [file, write] : seeds) {
        if (!write(std::string(argv[1]) + "/" + file)) {
            std::fprintf(stderr, "cannot write %s\n", file);
            ok = false;
        }
    }
    ZkglCore::Runtime::Shutdown();
    return ok ? 0 : 1;
}
