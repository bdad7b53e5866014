// Split blocks: one section of a linked block copied into a block of its own,
// with the imports whose slots and the entries whose data lie in it, its
// values turned back into stored form so it links like any block.
#include "cmn/gfx/core/BlockWalker.h"
#include "cmn/gfx/core/MemoryRange.h"
#include "cmn/gfx/core/QfmStrings.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"

#include <initializer_list>

namespace ZkglCore {

using namespace Qfm;

namespace {

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
std::uint32_t Align4(std::uint32_t offset) { return (offset + 3) & ~3u; }

// A byte range of a block. Contains compares in 64 bits, so offset plus size cannot wrap and
// negative positions fall outside.
struct Section {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool Contains(std::int64_t at) const { return at >= offset && at < std::int64_t(offset) + size; }
};

// The section of a block that contains an offset; size 0 when none does.
Section SectionAt(const std::uint8_t* block, std::uint32_t at)
{
    // Sections run from kFirstSection up to the type-name table. Each holds its own size at
    // kSectionSize, which steps to the next.
    const std::uint32_t end = Field32(block, kTypeNames);
    for (std::uint32_t s = Field32(block, kFirstSection); s < end; s += LoadLE32(block + s + kSectionSize)) {
        const Section section{s, LoadLE32(block + s + kSectionSize)};
        if (section.Contains(at)) return section;
    }
    return Section();
}

// Counts the import's slots that lie in the section. Slot positions are stored relative to the
// import, so importAt, the import's own offset in the block, turns them into block offsets.
std::uint32_t SlotsInside(const std::uint8_t* import, std::uint32_t importAt, const Section& section)
{
    std::uint32_t inside = 0;
    const std::uint8_t* slots = import + Relative(import + kSlots);
    for (std::uint32_t s = 0; s < LoadLE32(import + kSlotCount); ++s) {
        if (section.Contains(importAt + Relative(slots + 4 * s))) ++inside;
    }
    return inside;
}

// Points a split block at its parent, and its string table offset at the
// parent's strings when the parent has its own.
void SetParent(std::uint8_t* split, const std::uint8_t* parent)
{
    // The string offset stored below is relative to the split, so it must be written again
    // whenever either block moves, as RetargetSplits does.
    StoreAddress(split + kParent, parent);
    if (Field16(parent, kStringCount) > 0) {
        // Wraps like the 32-bit address arithmetic it stands for.
        StoreLE32(split + kStrings, static_cast<std::uint32_t>(Address(parent) + Field32(parent, kStrings) - Address(split)));
    }
}

} // namespace

// Walks the parent's splits from the newest through kLastSplit; an unlinked parent gives false.
bool TypeRegistry::IsSplitOf(const void* parent, const void* block) const
{
    if (!IsLinked(parent)) return false;
    for (const std::uint8_t* s = LoadAddress(Bytes(parent) + kLastSplit); s; s = LoadAddress(s + kLastSplit)) {
        if (s == block) return true;
    }
    return false;
}

// Copies the section that holds address into a new block chained onto the parent. An address in no
// linked block gives kResultOk with *splitBlock untouched; one in no section gives kResultFailed.
int TypeRegistry::SplitBlockAt(const void* address, void** splitBlock)
{
    std::uint8_t* block = Bytes(FindLinkedBlock(address));
    if (!block) return kResultOk;
    std::uint64_t at = static_cast<const std::uint8_t*>(address) - block;
    // A split block's section is matched to the parent's section it copies.
    if (std::uint8_t* parent = LoadAddress(block + kParent)) {
        if (!SectionAt(block, static_cast<std::uint32_t>(at)).size) return kResultFailed;
        at += static_cast<std::int32_t>(Field32(block, kParentDelta));
        block = parent;
    }
    const Section section = SectionAt(block, static_cast<std::uint32_t>(at));
    if (!section.size) return kResultFailed;

    // Lay out the new block.
    const std::uint32_t sectionAt = kHeaderSize + section.offset % kAlignment;
    // The layout is the header, the section, the type names at the next multiple of 4, the imports
    // followed by their slots, then the entries.
    const std::uint32_t typeNamesAt = Align4(sectionAt + section.size);
    const std::uint32_t typeNameCount = Field16(block, kTypeNameCount);
    const std::uint32_t importsAt = typeNamesAt + 4 * typeNameCount;
    const std::uint8_t* parentImports = block + Field32(block, kImports);
    std::uint32_t importCount = 0, slotCount = 0;
    for (std::uint32_t i = 0; i < Field16(block, kImportCount); ++i) {
        const std::uint32_t inside = SlotsInside(parentImports + i * kImportSize,
                                                 Field32(block, kImports) + i * kImportSize, section);
        // Imports with no slot in the section are left out.
        importCount += inside ? 1 : 0;
        slotCount += inside;
    }
    const std::uint8_t* parentEntries = block + Field32(block, kEntries);
    std::uint32_t entryCount = 0;
    for (std::uint32_t i = 0; i < Field16(block, kEntryCount); ++i) {
        const std::uint8_t* entry = parentEntries + i * kEntrySize;
        // An entry's data position is the entry's own offset plus the relative value it stores.
        if (section.Contains((entry - block) + Relative(entry + kEntryData))) ++entryCount;
    }
    const std::uint32_t entriesAt = importsAt + importCount * kImportSize + 4 * slotCount;
    const std::uint32_t size = entriesAt + entryCount * kEntrySize;

    auto* split = static_cast<std::uint8_t*>(Allocate(static_cast<int>(size), kAlignment, 0, 0));
    if (!split) return kResultOutOfMemory;
    // The parent's header is copied, then everything from kRegistry to the header's end is zeroed
    // before the new fields go in.
    MemZero(split, size);
    MemCopy(split, block, kHeaderSize);
    MemZero(split + kRegistry, kHeaderSize - kRegistry);
    StoreLE32(split + kSize, size);
    StoreLE16(split + kSwapPending, 0);
    StoreLE32(split + kFirstSection, sectionAt);
    StoreLE32(split + kTypeNames, typeNamesAt);
    StoreLE32(split + kImports, importsAt);
    StoreLE32(split + kEntries, entriesAt);
    SetParent(split, block);
    StoreLE16(split + kSectionCount, 1);
    StoreLE16(split + kImportCount, static_cast<std::uint16_t>(importCount));
    StoreLE16(split + kEntryCount, static_cast<std::uint16_t>(entryCount));
    // Lets a later SplitBlockAt on this split map back to the parent.
    StoreLE32(split + kParentDelta, section.offset - sectionAt);
    MemCopy(split + sectionAt, block + section.offset, section.size);
    MemCopy(split + typeNamesAt, block + Field32(block, kTypeNames), 4 * typeNameCount);

    // The imports, with only their slots inside the section, then their slots.
    std::uint32_t slotAt = importsAt + importCount * kImportSize;
    // The kept imports' slots follow all the imports, in import order, each stored relative to its
    // own import.
    std::uint8_t* import = split + importsAt;
    for (std::uint32_t i = 0; i < Field16(block, kImportCount); ++i) {
        const std::uint32_t parentAt = Field32(block, kImports) + i * kImportSize;
        const std::uint8_t* source = block + parentAt;
        if (!SlotsInside(source, parentAt, section)) continue;
        const std::uint32_t importAt = static_cast<std::uint32_t>(import - split);
        StoreLE32(import + kImportType, LoadLE32(source + kImportType));
        StoreLE32(import + kImportAsset, LoadLE32(source + kImportAsset));
        StoreLE32(import + kSlots, slotAt - importAt);
        const std::uint8_t* slots = source + Relative(source + kSlots);
        std::uint32_t kept = 0;
        for (std::uint32_t s = 0; s < LoadLE32(source + kSlotCount); ++s) {
            const std::int64_t location = parentAt + Relative(slots + 4 * s);
            if (!section.Contains(location)) continue;
            // The slot keeps the same distance from sectionAt that it had from section.offset in
            // the parent.
            const auto moved = static_cast<std::uint32_t>(sectionAt + (location - section.offset));
            StoreLE32(split + slotAt, moved - importAt);
            slotAt += 4;
            ++kept;
        }
        StoreLE32(import + kSlotCount, kept);
        import += kImportSize;
    }
    std::uint8_t* entry = split + entriesAt;
    for (std::uint32_t i = 0; i < Field16(block, kEntryCount); ++i) {
        const std::uint8_t* source = parentEntries + i * kEntrySize;
        const std::int64_t data = (source - block) + Relative(source + kEntryData);
        if (!section.Contains(data)) continue;
        StoreLE32(entry + kEntryType, LoadLE32(source + kEntryType));
        StoreLE32(entry + kEntryAsset, LoadLE32(source + kEntryAsset));
        const auto moved = static_cast<std::uint32_t>(sectionAt + (data - section.offset));
        // Entry data is stored relative to the entry, as in the parent.
        StoreLE32(entry + kEntryData, moved - static_cast<std::uint32_t>(entry - split));
        entry += kEntrySize;
    }

    // Back to stored values; the imports' slots are filled again by the link.
    if (!StoreBackSplit(split, block + section.offset, block + section.offset + section.size, sectionAt)) {
        // On failure the block is freed before it is chained, so the parent is unchanged.
        Free(split, static_cast<int>(size));
        return kResultOutOfMemory;
    }
    import = split + importsAt;
    for (std::uint32_t i = 0; i < importCount; ++i) WriteImportSlots(import + i * kImportSize, nullptr);

    // The split becomes the head of the parent's chain. It points back to the previous head
    // through kLastSplit, and that head points forward to it through kNextSplit.
    std::uint8_t* last = LoadAddress(block + kLastSplit);
    StoreAddress(split + kLastSplit, last);
    if (last) StoreAddress(last + kNextSplit, split);
    StoreAddress(block + kLastSplit, split);
    *splitBlock = split;
    return kResultOk;
}

// Prepares a move of size bytes starting at from. Each parent that moves, or has a split that
// moves, goes into parents; linked splits that stay while their parent moves go into outside and
// are unlinked. If an Add or an unlink fails, the splits already unlinked are linked again, both
// lists are cleared and it returns false.
bool TypeRegistry::TakeSplitsForMove(const void* from, std::uint32_t size, GrowableArray<void*>& parents,
                                     GrowableArray<void*>& outside)
{
    bool made = true;
    for (std::uint8_t* block = Bytes(linkedBlocks_); block && made; block = LoadAddress(block + kNextLinked)) {
        // Skips blocks that are themselves splits, and parents without splits.
        if (LoadLE32(block + kParent) || !LoadLE32(block + kLastSplit)) continue;
        const bool moves = Contains(from, size, block);
        bool touched = moves;
        for (std::uint8_t* s = LoadAddress(block + kLastSplit); s && made; s = LoadAddress(s + kLastSplit)) {
            if (Contains(from, size, s)) {
                touched = true;
            } else if (moves && IsLinked(s)) {
                made = outside.Add(s);
            }
        }
        // A failed Add clears made, which ends both loops.
        if (touched && made) made = parents.Add(block);
    }
    for (int i = 0; i < outside.Count() && made; ++i) {
        if (UnlinkDataBlock(outside[i]) != kResultOk) {
            made = false;
            for (int j = 0; j < i; ++j) LinkDataBlock(outside[j]);
        }
    }
    if (!made) {
        parents.Clear();
        outside.Clear();
    }
    return made;
}

// After a move, points each parent's chain at the new addresses and resets every split's parent
// pointer and string offset. It also updates unlinkedParents_ entries that named the old parent
// address.
void TypeRegistry::RetargetSplits(const GrowableArray<void*>& parents, const void* from, std::uint32_t size,
                                  const void* to)
{
    const auto moved = [&](std::uint8_t* b) { return Adjusted(b, from, size, to); };
    for (void* p : parents) {
        std::uint8_t* parent = moved(Bytes(p));
        // The chain is walked through the links as they were, each fixed as it is passed.
        std::uint8_t* s = LoadAddress(parent + kLastSplit);
        StoreAddress(parent + kLastSplit, moved(s));
        while (s) {
            std::uint8_t* split = moved(s);
            s = LoadAddress(split + kLastSplit);
            StoreAddress(split + kLastSplit, moved(s));
            StoreAddress(split + kNextSplit, moved(LoadAddress(split + kNextSplit)));
            SetParent(split, parent);
        }
        for (void*& unlinked : unlinkedParents_) {
            if (unlinked == p) unlinked = parent;
        }
    }
}

// Links non-split blocks first and splits second, so each parent is linked before its splits.
// Every block is tried, and the first failure is returned.
int TypeRegistry::LinkBlocksAt(const GrowableArray<void*>& blocks, const void* from, std::uint32_t size,
                               const void* to)
{
    int result = kResultOk;
    for (const bool splits : {false, true}) {
        for (void* b : blocks) {
            std::uint8_t* block = Adjusted(Bytes(b), from, size, to);
            if ((LoadLE32(block + kParent) != 0) != splits) continue;
            const int linked = LinkDataBlock(block);
            if (Succeeded(result) && !Succeeded(linked)) result = linked;
        }
    }
    return result;
}

} // namespace ZkglCore
