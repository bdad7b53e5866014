// Linking and unlinking of binary object blocks: the check pass that proves a
// block can be linked before anything in it changes, the fix-up pass (byte
// swapping, offsets to pointers, references to interned strings), symbol
// binding, the handler passes, and the reverse of it all.
#include "cmn/gfx/core/BlockWalker.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/QfmStrings.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/StringTable.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglCore {

using namespace Qfm;

namespace {

// The parts of a block the passes need, read once.
struct BlockContext {
    // The block's first byte; every offset the passes use counts from here.
    std::uint8_t* block;
    std::uint32_t size;
    // The parent a split block points to, null otherwise; stored pointers may name bytes there,
    // bounded by parentSize.
    std::uint8_t* parent;
    std::uint32_t parentSize;
    StringRegion strings;
    // True only while the block is in the other byte order and its swap is still pending;
    // LinkDataBlock clears the pending flag once the block has passed its checks.
    bool swap;

    explicit BlockContext(void* b)
        : block(Bytes(b)), size(Field32(b, kSize)), parent(LoadAddress(block + kParent)),
          parentSize(parent ? Field32(parent, kSize) : 0), strings(StringsOf(b)),
          swap(Field16(b, kByteOrder) == 1 && Field16(b, kSwapPending) == 1)
    {
    }

    // The address a stored pointer names, or null when it names nothing in
    // the block or its parent.
    std::uint8_t* Target(std::uint32_t v) const
    {
        // A stored value below the block size is an offset into the block; one at
        // kSplitPointerBias or above is an offset into the parent, so kSplitPointerBias + 0x10
        // with a parent of 0x100 bytes gives parent + 0x10.
        if (v < size) return block + v;
        if (parent && v >= kSplitPointerBias && v - kSplitPointerBias < parentSize) return parent + (v - kSplitPointerBias);
        return nullptr;
    }
};

// Marks of the check pass, one byte per block byte.
// kValueStart: the first byte of a relocated value.
enum Mark : std::uint8_t { kWritten = 1, kRelocated = 2, kCountRead = 4, kValueStart = 8 };

// Proves what the fix-up pass will do: every value it reads and writes lies
// in its section, every pointer and string reference names something real,
// no byte is written twice and no count changes after it was read.
class CheckVisitor {
public:
    // marks must hold one zeroed byte per block byte and outlive the visitor.
    CheckVisitor(const BlockContext& context, std::uint8_t* marks) : context_(context), marks_(marks) {}

    // Turned off for plain sub-entries, whose references the fix-up pass relocates only while it
    // swaps.
    void SetFixing(bool fixing) { fixing_ = fixing; }

    // Every member is visited so that every value the fix-up pass may touch gets checked.
    bool Descend(const TypeDescription&) const { return true; }
    bool Structure(const TypeDescription&, std::uint32_t) const { return true; }

    bool Scalar(const TypeDescription& type, std::uint32_t offset)
    {
        const int size = type.Size();
        const bool relocate = IsReference(type.Kind()) && (fixing_ || context_.swap);
        const bool swap = context_.swap && Swaps(size);
        // Values the fix-up pass leaves alone get no mark and may overlap anything.
        if (!relocate && !swap) return true;
        for (int i = 0; i < size; ++i) {
            // A byte already written would be swapped or relocated twice; a byte marked kCountRead
            // holds a count or layout the fix-up pass reads, which must not change under it.
            if (marks_[offset + i] & (kWritten | kCountRead)) return false;
            marks_[offset + i] |= relocate ? (kWritten | kRelocated) : kWritten;
        }
        if (!relocate) return true;
        // The start mark lets the import check tell a slot that is one value from a slot that
        // straddles two.
        marks_[offset] |= kValueStart;
        std::uint32_t v = LoadLE32(context_.block + offset);
        // The value is read as the fix-up pass will see it, after its swap.
        if (context_.swap) v = SwapBytes(v, 4);
        // A null reference stays null and needs no target.
        if (v == 0) return true;
        switch (type.Kind()) {
        case kKindPtr: return context_.Target(v) != nullptr;
        // String references must be even and name a text among the block's strings.
        case kKindString: return (v & 1) == 0 && context_.strings.Text(v);
        // Asset names take an odd value as a hashed id as it stands and need a text only for an
        // even one.
        default: return (v & 1) || context_.strings.Text(v);
        }
    }

    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count)
    {
        const int size = CountSize(kind);
        count = 0;
        // Members of a non-count type count nothing, and no byte is marked.
        if (size == 0) return true;
        int written = 0;
        for (int i = 0; i < size; ++i) {
            // A count that will become an address or a String handle cannot be read as a count.
            if (marks_[offset + i] & kRelocated) return false;
            if (marks_[offset + i] & kWritten) ++written;
        }
        std::uint32_t raw = LoadSized(context_.block + offset, size);
        // When the fix-up pass swaps every byte of the count first, the count is read in its
        // swapped order.
        if (written == size && context_.swap && Swaps(size)) {
            raw = SwapBytes(raw, size);  // the fix-up pass swaps it before it reads it
        } else if (written != 0) {
            return false;
        } else {
            // Unwritten counts are marked so that no value checked later may be written over them.
            for (int i = 0; i < size; ++i) marks_[offset + i] |= kCountRead;
        }
        count = CountValue(kind, raw);
        return true;
    }

private:
    const BlockContext& context_;
    std::uint8_t* marks_;
    bool fixing_ = true;
};

// Swaps byte order and turns stored offsets into pointers and Strings.
class LinkVisitor {
public:
    explicit LinkVisitor(const BlockContext& context) : context_(context) {}

    // Members of plain types need a visit only to swap them.
    bool Descend(const TypeDescription& type) const { return context_.swap || !type.IsPlain(); }
    bool Structure(const TypeDescription&, std::uint32_t) const { return true; }

    bool Scalar(const TypeDescription& type, std::uint32_t offset) const
    {
        std::uint8_t* at = context_.block + offset;
        const int size = type.Size();
        // The swap comes before the reference is read, so the value loaded below is in native
        // order.
        if (context_.swap && Swaps(size)) {
            if (size == 4) {
                StoreLE32(at, SwapBytes(LoadLE32(at), 4));
            } else {
                StoreLE16(at, static_cast<std::uint16_t>(SwapBytes(LoadLE16(at), 2)));
            }
        }
        if (!IsReference(type.Kind())) return true;
        const std::uint32_t v = LoadLE32(at);
        if (v == 0) return true;
        if (type.Kind() == kKindPtr) {
            // The check pass proved this target exists.
            StoreAddress(at, context_.Target(v));
        } else if ((v & 1) == 0) {
            StoreLE32(at, String::Intern(context_.strings.Text(v)).Handle());
        }
        return true;
    }

    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count) const
    {
        return ReadNativeCount(context_.block, kind, offset, count);
    }

private:
    const BlockContext& context_;
};

// The reference of a String's text among a block's strings: its own table
// (or its parent's) searched from the first text, or the loaded table's offset.
std::uint32_t ReferenceOf(const BlockContext& context, String string)
{
    // A loaded string table answers directly; without a table or strings the reference is 0, which
    // stores a null.
    if (context.strings.table) return static_cast<std::uint32_t>(StringTable::OffsetOf(context.strings.table, string));
    if (!context.strings.base) return 0;
    const std::uint8_t* owner = context.parent ? context.parent : context.block;
    // Texts start at offset 4 and each takes its length plus NUL, padded to even: "ab" at 4 takes
    // three bytes and one pad, so the next text is at 8.
    std::uint32_t reference = 4;
    for (std::uint32_t i = 0; i < Field16(owner, kStringCount); ++i) {
        const char* text = context.strings.Text(reference);
        if (!text) return 0;
        if (std::strcmp(text, string.Text()) == 0) return reference;
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
        reference += length + 1 + ((length + 1) & 1);
    }
    // A text not found among the strings gives 0.
    return 0;
}

// Turns live values back into stored ones. Unlinking releases the Strings;
// making a split block does not (the copy never held references), and there
// pointers into the copied section move with it.
class StoreVisitor {
public:
    StoreVisitor(const BlockContext& context, bool release) : context_(context), release_(release) {}

    // For a split block: the copied section's place in the parent, and in the copy.
    void MoveSection(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t copiedAt)
    {
        sectionBegin_ = begin;
        sectionEnd_ = end;
        copiedAt_ = copiedAt;
    }

    bool Descend(const TypeDescription& type) const { return !type.IsPlain(); }
    bool Structure(const TypeDescription&, std::uint32_t) const { return true; }

    bool Scalar(const TypeDescription& type, std::uint32_t offset) const
    {
        if (!IsReference(type.Kind())) return true;
        std::uint8_t* at = context_.block + offset;
        const std::uint32_t v = LoadLE32(at);
        if (v == 0) return true;
        if (type.Kind() == kKindPtr) {
            const std::uint8_t* target = LoadAddress(at);
            // A pointer into the copied section is rebased into the copy: begin + 0x20 with
            // copiedAt 0x100 is stored as 0x120.
            if (sectionBegin_ && target >= sectionBegin_ && target < sectionEnd_) {
                StoreLE32(at, copiedAt_ + static_cast<std::uint32_t>(target - sectionBegin_));
            } else if (!sectionBegin_ && target >= context_.block && target < context_.block + context_.size) {
                StoreLE32(at, static_cast<std::uint32_t>(target - context_.block));
            } else {
                // Any other pointer becomes a parent offset plus kSplitPointerBias, the inverse of
                // BlockContext::Target; without a parent it is an offset from the block.
                const std::uint8_t* base = context_.parent ? context_.parent : context_.block;
                StoreLE32(at, static_cast<std::uint32_t>(target - base) + (context_.parent ? kSplitPointerBias : 0));
            }
        } else if ((v & 1) == 0) {
            const String string = String::FromHandle(v);
            // The reference is found before the release, since ReferenceOf compares the String's
            // text.
            StoreLE32(at, ReferenceOf(context_, string));
            if (release_) String::Release(string);
        }
        return true;
    }

    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count) const
    {
        return ReadNativeCount(context_.block, kind, offset, count);
    }

private:
    const BlockContext& context_;
    bool release_;
    const std::uint8_t* sectionBegin_ = nullptr;
    const std::uint8_t* sectionEnd_ = nullptr;
    std::uint32_t copiedAt_ = 0;
};

// Calls the link or unlink handler of every instance whose type has one.
class HandlerVisitor {
public:
    HandlerVisitor(std::uint8_t* block, bool link) : block_(block), link_(link) {}

    // Types marked without handlers are skipped along with all their members.
    bool Descend(const TypeDescription& type) const { return !type.WithoutHandlers(); }
    bool Structure(const TypeDescription& type, std::uint32_t offset) const { return Call(type, offset); }
    bool Scalar(const TypeDescription& type, std::uint32_t offset) const { return Call(type, offset); }
    bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count) const
    {
        return ReadNativeCount(block_, kind, offset, count);
    }

private:
    bool Call(const TypeDescription& type, std::uint32_t offset) const
    {
        const TypeHandler handler = link_ ? type.LinkHandler() : type.UnlinkHandler();
        if (handler) handler(block_ + offset);
        return true;
    }

    std::uint8_t* block_;
    bool link_;
};

// The type description of every entry of a block's type-name table.
class TypeArray {
public:
    // At least one slot is allocated, so a block without type names still gets an array; Made
    // reports whether that allocation succeeded.
    TypeArray(const TypeRegistry& registry, const void* block)
        : count_(Field16(block, kTypeNameCount)),
          types_(static_cast<const TypeDescription**>(
              Allocate(static_cast<int>(sizeof(TypeDescription*)) * (count_ ? count_ : 1), 16, 0, 0)))
    {
        if (!types_) return;
        for (int i = 0; i < count_; ++i) {
            String name;
            QfmFile::GetTypeName(block, i, &name);
            types_[i] = registry.Find(name);
            String::Release(name);
            // A name the registry lacks leaves a null entry, and LinkDataBlock refuses the block
            // for it.
            if (!types_[i]) undeclared_ = true;
        }
    }
    ~TypeArray()
    {
        // Freed with the same size it was allocated with.
        if (types_) Free(types_, static_cast<int>(sizeof(TypeDescription*)) * (count_ ? count_ : 1));
    }
    TypeArray(const TypeArray&) = delete;
    TypeArray& operator=(const TypeArray&) = delete;

    bool Made() const { return types_ != nullptr; }
    bool Undeclared() const { return undeclared_; }
    const TypeDescription* const* Types() const { return types_; }

private:
    int count_;
    const TypeDescription** types_;
    bool undeclared_ = false;
};

// With all false, sub-entries marked plain are skipped.
template <typename Visitor>
bool WalkFixed(const std::uint8_t* block, const TypeArray& types, Visitor& visitor, bool all)
{
    return ForEachSubEntry(block, types.Types(), [&](const SubEntryInstances& sub) {
        return (!all && sub.plain) || WalkInstances(visitor, sub);
    });
}

template <typename Visitor>
bool WalkHandlers(const std::uint8_t* block, const TypeArray& types, Visitor& visitor)
{
    return ForEachSubEntry(block, types.Types(), [&](const SubEntryInstances& sub) {
        // Sub-entries whose type has no handlers are skipped whole.
        return sub.type->WithoutHandlers() || WalkInstances(visitor, sub);
    });
}

// The fix-up pass reads the section headers and sub-entry records while it
// writes the instances: no value it writes may lie on them.
void MarkLayout(const std::uint8_t* block, std::uint8_t* marks)
{
    // Each section header and its sub-entry records are marked kCountRead, so the scalar check
    // refuses any value that would be written over them.
    const std::uint32_t end = LoadLE32(block + kTypeNames);
    for (std::uint32_t at = LoadLE32(block + kFirstSection); at < end; at += LoadLE32(block + at + kSectionSize)) {
        MemSet(marks + at, kCountRead, kSectionHeaderSize);
        const std::uint32_t subEntries = at + LoadLE32(block + at + kSubEntries);
        MemSet(marks + subEntries, kCountRead, kSubEntrySize * LoadLE16(block + at + kSubEntryCount));
    }
}

// The run of the check pass over every instance, then over the import slots.
bool CheckInstances(const BlockContext& context, const TypeArray& types, std::uint8_t* marks)
{
    MarkLayout(context.block, marks);
    CheckVisitor check(context, marks);
    const bool instances = ForEachSubEntry(context.block, types.Types(), [&](const SubEntryInstances& sub) {
        // Instances are used in place through their fields.
        const int alignment = sub.type->Alignment() > 1 ? sub.type->Alignment() : 1;
        if (sub.count && (sub.first % alignment || sub.stride % alignment)) return false;
        check.SetFixing(!sub.plain);
        return WalkInstances(check, sub);
    });
    if (!instances) return false;
    // A slot may share a value's place only where that value is a null pointer.
    const std::uint8_t* imports = context.block + Field32(context.block, kImports);
    for (std::uint32_t i = 0; i < Field16(context.block, kImportCount); ++i) {
        const std::uint8_t* import = imports + i * kImportSize;
        const std::uint8_t* slots = import + Relative(import + kSlots);
        for (std::uint32_t s = 0; s < LoadLE32(import + kSlotCount); ++s) {
            // A slot's stored offset counts from its import record.
            const auto at = static_cast<std::uint32_t>((import - context.block) + Relative(slots + 4 * s));
            const bool touched = (marks[at] | marks[at + 1] | marks[at + 2] | marks[at + 3]) != 0;
            if (!touched) continue;
            if (marks[at] & kCountRead || LoadLE32(context.block + at) != 0) return false;
            // The slot must be that value, not straddle two.
            if ((marks[at] & kValueStart) == 0) return false;
            // Every byte of the slot must belong to relocated values.
            if ((marks[at] & marks[at + 1] & marks[at + 2] & marks[at + 3] & kRelocated) == 0) return false;
        }
    }
    return true;
}

int CheckBlock(const BlockContext& context, const TypeArray& types)
{
    // One mark byte per block byte, zeroed, and freed before the check's answer is returned.
    std::uint8_t* marks = static_cast<std::uint8_t*>(AllocateNamed(static_cast<int>(context.size), "QfmCheck", 0));
    if (!marks) return kResultOutOfMemory;
    MemZero(marks, context.size);
    const bool ok = CheckInstances(context, types, marks);
    Free(marks, static_cast<int>(context.size));
    // Any failed check reports the block as malformed.
    return ok ? kResultOk : kResultBlockMalformed;
}

// The type name is interned; an asset value of 0 or an odd one is kept as the null name or a
// hashed id, an even one names a text that is interned. The destructor releases both, so each key
// lives only for one visit.
struct SymbolKey {
    String typeName;
    AssetName assetName;
    SymbolKey(const void* block, std::uint32_t typeReference, std::uint32_t asset)
        : typeName(String::Intern(QfmFile::GetString(block, typeReference)))
    {
        assetName = (asset == 0 || (asset & 1)) ? AssetName::FromValue(asset)
                                                : AssetName::FromValue(String::Intern(QfmFile::GetString(block, asset)).Handle());
    }
    ~SymbolKey()
    {
        String::Release(typeName);
        AssetName::Release(assetName);
    }
    SymbolKey(const SymbolKey&) = delete;
    SymbolKey& operator=(const SymbolKey&) = delete;
};

template <typename Visit>
void ForEachBlockEntry(std::uint8_t* block, Visit visit)
{
    std::uint8_t* entries = block + Field32(block, kEntries);
    for (std::uint32_t i = 0; i < Field16(block, kEntryCount); ++i) {
        std::uint8_t* entry = entries + i * kEntrySize;
        // Each entry's data lies at an offset relative to its own data field.
        const SymbolKey key(block, LoadLE32(entry + kEntryType), LoadLE32(entry + kEntryAsset));
        visit(key, entry + Relative(entry + kEntryData));
    }
}

template <typename Visit>
void ForEachImport(std::uint8_t* block, Visit visit)
{
    std::uint8_t* imports = block + Field32(block, kImports);
    for (std::uint32_t i = 0; i < Field16(block, kImportCount); ++i) {
        std::uint8_t* import = imports + i * kImportSize;
        const SymbolKey key(block, LoadLE32(import + kImportType), LoadLE32(import + kImportAsset));
        visit(key, import);
    }
}

} // namespace

// Puts a split copy back in stored form without releasing Strings, moving pointers into begin to
// end over to copiedAt; false only when the type array cannot be made, and the walk's own answer
// is not returned.
bool TypeRegistry::StoreBackSplit(std::uint8_t* split, const std::uint8_t* begin, const std::uint8_t* end,
                                  std::uint32_t copiedAt) const
{
    const TypeArray types(*this, split);
    if (!types.Made()) return false;
    const BlockContext context(split);
    StoreVisitor store(context, false);
    store.MoveSection(begin, end, copiedAt);
    WalkFixed(split, types, store, false);
    return true;
}

// A linear search of the linked list for the block whose bytes contain the address.
void* TypeRegistry::FindLinkedBlock(const void* address) const
{
    const auto* at = static_cast<const std::uint8_t*>(address);
    for (std::uint8_t* block = Bytes(linkedBlocks_); block; block = LoadAddress(block + kNextLinked)) {
        if (at >= block && at < block + Field32(block, kSize)) return block;
    }
    return nullptr;
}

bool TypeRegistry::IsLinked(const void* block) const
{
    for (std::uint8_t* b = Bytes(linkedBlocks_); b; b = LoadAddress(b + kNextLinked)) {
        if (b == block) return true;
    }
    return false;
}

// A null block gives the head of the list, so callers can walk it from the start.
void* TypeRegistry::NextLinkedBlock(const void* block) const
{
    return block ? LoadAddress(Bytes(block) + kNextLinked) : linkedBlocks_;
}

// Checks everything before changing anything, then swaps and relocates values, binds symbols, runs
// link handlers and puts the block at the head of the list.
int TypeRegistry::LinkDataBlock(void* block)
{
    const int header = CheckHeader(block);
    if (header != kResultOk) return header;
    std::uint8_t* bytes = Bytes(block);
    // A registry field already set means the block is linked; that counts as success only when it
    // is linked here.
    if (LoadLE32(bytes + kRegistry)) return IsLinked(block) ? kResultOk : kResultBlockMalformed;
    // A parent must be a block linked here that lists this one among its splits.
    std::uint8_t* parent = LoadAddress(bytes + kParent);
    if (parent && !IsSplitOf(parent, block)) return kResultBlockMalformed;
    // A block with splits but no parent is accepted only when it was unlinked from this registry.
    if (!parent && LoadLE32(bytes + kLastSplit) && !unlinkedParents_.Holds(block)) return kResultBlockMalformed;
    const int layout = CheckLayout(block, parent);
    if (layout != kResultOk) return layout;

    const TypeArray types(*this, block);
    if (!types.Made()) return kResultFailed;
    if (types.Undeclared()) return kResultTypeNotDeclared;
    const BlockContext context(block);
    const int checked = CheckBlock(context, types);
    // Up to here the block is unchanged, so a refusal leaves it as loaded.
    if (checked != kResultOk) return checked;

    // The pending flag is cleared while context keeps swap set for this link, so a later link of
    // the same bytes does not swap them again.
    if (context.swap) StoreLE16(bytes + kSwapPending, 0);
    LinkVisitor link(context);
    // Plain sub-entries are walked only when the block is being swapped.
    WalkFixed(bytes, types, link, context.swap);

    // Symbols are bound after the fix-up pass, so entries name linked data.
    ForEachBlockEntry(bytes, [&](const SymbolKey& key, void* data) { symbols_.Define(key.typeName, key.assetName, data); });
    ForEachImport(bytes, [&](const SymbolKey& key, std::uint8_t* import) {
        symbols_.AddImporter(key.typeName, key.assetName, import);
    });

    // Link handlers run last, after values and symbols are in place.
    HandlerVisitor handlers(bytes, true);
    WalkHandlers(bytes, types, handlers);

    // A parent being linked again leaves the list of unlinked parents.
    for (int i = 0; i < unlinkedParents_.Count(); ++i) {
        if (unlinkedParents_[i] == block) {
            unlinkedParents_.RemoveAt(i);
            break;
        }
    }
    // The block goes at the head of the doubly linked list, and its registry field marks it as
    // linked.
    StoreAddress(bytes + kRegistry, this);
    StoreAddress(bytes + kPreviousLinked, nullptr);
    StoreAddress(bytes + kNextLinked, linkedBlocks_);
    if (linkedBlocks_) StoreAddress(Bytes(linkedBlocks_) + kPreviousLinked, block);
    linkedBlocks_ = block;
    return kResultOk;
}

// Undoes a link in reverse order: handlers, symbols, stored values, then the list.
int TypeRegistry::UnlinkDataBlock(void* block)
{
    // A null or unlinked block needs nothing done.
    if (!block || !IsLinked(block)) return kResultOk;
    std::uint8_t* bytes = Bytes(block);
    const TypeArray types(*this, block);
    if (!types.Made()) return kResultFailed;
    // Its split blocks stay: remember that it may be linked again with them
    // (without memory for that, it cannot).
    if (!LoadLE32(bytes + kParent) && LoadLE32(bytes + kLastSplit)) unlinkedParents_.Add(block);

    HandlerVisitor handlers(bytes, false);
    WalkHandlers(bytes, types, handlers);

    ForEachBlockEntry(bytes, [&](const SymbolKey& key, void*) { symbols_.Undefine(key.typeName, key.assetName); });
    ForEachImport(bytes, [&](const SymbolKey& key, std::uint8_t* import) {
        symbols_.RemoveImporter(key.typeName, key.assetName, import);
    });

    const BlockContext context(block);
    StoreVisitor store(context, true);
    // Pointers and Strings go back to stored references and the Strings are released; byte order
    // is not restored, and the pending swap flag stays cleared.
    WalkFixed(bytes, types, store, false);

    std::uint8_t* previous = LoadAddress(bytes + kPreviousLinked);
    std::uint8_t* next = LoadAddress(bytes + kNextLinked);
    if (previous) {
        StoreAddress(previous + kNextLinked, next);
    } else {
        linkedBlocks_ = next;
    }
    if (next) StoreAddress(next + kPreviousLinked, previous);
    // Clearing the registry field lets a later LinkDataBlock link the block afresh.
    StoreLE32(bytes + kRegistry, 0);
    StoreLE32(bytes + kNextLinked, 0);
    StoreLE32(bytes + kPreviousLinked, 0);
    return kResultOk;
}

} // namespace ZkglCore
