// Fuzz target of the block validator and linker: any bytes are validated,
// linked, searched, split and unlinked without an access outside the block,
// and everything linking took is given back.
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "FuzzedBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Parsed into the fuzzed block's own registry. It gives the linker pointers, strings, asset names,
// integers of several widths, arrays counted by a field (Tree's recursively) and an untyped ptr to
// resolve.
constexpr char kDeclarations[] =
    "Node { i32 id; Node *next; String name; AssetName asset; f32 weight; i16 small; i8 tiny; }"
    "List { i16 count; Node items[count]; }"
    "Tree { i8 n; Tree kids[n]; i32 tail; }"
    "Holder { ptr target; }";

int g_handled = 0;
// Counts each call made through the two Node handlers installed below.
void Handle(void*) { ++g_handled; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs under 96 bytes or over 1 MiB (1u << 20 = 1048576) are skipped before anything is
    // allocated. The minimum also keeps the offset read at byte 16 inside the input.
    if (size < 96 || size > (1u << 20)) return 0;
    FuzzedBlock fuzzed(data, size, kDeclarations);
    ZkglCore::TypeRegistry& registry = fuzzed.Registry();
    std::uint8_t* block = fuzzed.Block();
    const ZkglCore::String node = ZkglCore::String::Intern("Node");
    registry.SetTypeHandlers(node, Handle, Handle);
    // The Intern is paired with a Release, as the type and asset that GetEntry returns are below.
    ZkglCore::String::Release(node);

    // The result is ignored, so Link also sees blocks that validation rejects.
    ZkglCore::QfmFile::Validate(block);
    if (fuzzed.Link()) {
        for (int i = 0; i < ZkglCore::QfmFile::GetEntryCount(block); ++i) {
            ZkglCore::String type;
            ZkglCore::AssetName asset;
            void* entry;
            ZkglCore::QfmFile::GetEntry(block, i, &type, &asset, &entry);
            ZkglCore::String::Release(type);
            ZkglCore::AssetName::Release(asset);
        }
        ZkglCore::QfmFile::FindFirstOfType(block, "Node");
        while (ZkglCore::QfmFile::FindNextOfType(block)) {}
        void* split = nullptr;
        std::uint32_t first;
        // memcpy reads the 4 bytes at offset 16 in native byte order without an aligned access.
        // They are used as an offset from the block's start to where the split is tried.
        std::memcpy(&first, block + 16, 4);
        // A split block is linked and then freed only when SplitBlockAt returns 1 and hands one
        // back. The main block stays linked until the FuzzedBlock goes.
        if (registry.SplitBlockAt(block + first, &split) == 1 && split) {
            registry.LinkDataBlock(split);
            ZkglCore::QfmFile::FreeSplitBlock(split);
        }
    }
    // Leaving the scope destroys fuzzed, which unlinks and frees the block and aborts if a library
    // block is still live.
    return 0;
}
