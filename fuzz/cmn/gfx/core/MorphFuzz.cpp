// Fuzz target of morph blocks: any bytes are validated and linked against
// the morph record declarations; a linked block's morph is checked against
// the block, and a morph that passes is read whole: its target names and,
// for every stream header, its entries and its stored values, decoded when
// they are run-length coded, without an access outside the block;
// everything linking took is given back.
#include "cmn/gfx/core/MorphRecords.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/GfxRecordDeclarations.h"

#include "FuzzedBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Decoded values are read up to this many bytes a header.
constexpr std::size_t kMorphReadLimit = 1 << 20;

// Every byte the check let through, summed so the reads happen.
std::uint32_t ReadMorph(const ZkglRend::Morph& morph)
{
    std::vector<std::uint8_t> values;
    std::uint32_t sum = morph.headerCount;
    for (std::uint32_t t = 0; t < morph.GetTargetCount(); ++t) sum += morph.GetTargetName(t).Value();
    for (std::uint32_t h = 0; h < morph.headerCount; ++h) {
        const ZkglRend::MorphStreamHeader& header = *morph.GetHeader(h);
        for (std::uint32_t e = 0; e < header.entryCount; ++e) sum += header.entries[e].target;
        const std::int64_t size = ZkglRend::ReadMorphValues(header, nullptr, 0);
        if (size < 0) std::abort();  // the check lets no unreadable header through
        values.assign(static_cast<std::size_t>(size) < kMorphReadLimit ? static_cast<std::size_t>(size) : kMorphReadLimit, 0);
        ZkglRend::ReadMorphValues(header, values.data(), values.size());
        for (std::uint8_t byte : values) sum += byte;
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 96 || size > (1u << 20)) return 0;
    FuzzedBlock fuzzed(data, size, kGfxMorphDeclarations);
    ZkglRend::Morph* morph = nullptr;
    if (fuzzed.Link() && ZkglRend::FindMorph(fuzzed.Block(), &morph) == 1) {
        volatile std::uint32_t sink = ReadMorph(*morph);
        (void)sink;
    }
    return 0;
}
