// TypeRegistry: the declared types, the symbol table, and the binary object
// blocks linked against them. Linking turns a block's stored offsets into
// pointers and interned strings in place, swaps byte order where the block
// asks, binds its exported and imported symbols and runs the per-type
// handlers; unlinking reverses it. Linked blocks record the registry in a
// 4-byte field, so a registry lives in library memory (made with new).
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/SymbolTable.h"
#include "cmn/gfx/core/TypeDescription.h"

#include <cstdint>

namespace ZkglCore {

class TypeRegistry : public LibraryObject {
public:
    TypeRegistry() = default;
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // kResultOk at the end of the text; kResultFailed on a syntax error; a
    // member's result code as it is. Declarations before the error stay
    // declared.
    int ParseDeclarations(const char* text, int length);
    int ParseText(const char* text);
    // The scalar types and "ExternalVariable"; kResultOk.
    int RegisterBuiltinTypes();

    TypeDescription* Find(String name) const;
    // Declares a type of a name not yet declared; null without memory.
    TypeDescription* Declare(String name, int alignment);
    // kResultOk; kResultTypeNotDeclared when the type is not declared.
    int SetTypeHandlers(String name, TypeHandler link, TypeHandler unlink);

    // Validates the block and links it (kResultOk); a linked block gives
    // kResultOk at once.
    int LinkDataBlock(void* block);
    // kResultOk, also for null or a block that is not linked.
    int UnlinkDataBlock(void* block);
    // The linked block after the given one (the first for null), or null.
    void* NextLinkedBlock(const void* block) const;
    // The linked block whose memory holds the address, or null.
    void* FindLinkedBlock(const void* address) const;
    // Unlinks every block, empties the symbol table, destroys every type;
    // kResultOk.
    int UnlinkAll();
    // A split block holding the section of a linked block that contains the
    // address (kResultOk); kResultFailed when the address is in such a block
    // but in none of its sections; kResultOk with nothing made when no linked
    // block contains it.
    int SplitBlockAt(const void* address, void** splitBlock);

    // A move of the memory [from, from + size) carries split chains along.
    // Before the copy: the linked parents whose chain the memory holds (the
    // parent or one of its split blocks lies in it), and the linked split
    // blocks outside it whose parent moves, unlinked into outside, for their
    // values point into the parent. False, with nothing unlinked, when that
    // cannot be done. After the copy: every such chain names the blocks at
    // their new places.
    bool TakeSplitsForMove(const void* from, std::uint32_t size, GrowableArray<void*>& parents,
                           GrowableArray<void*>& outside);
    void RetargetSplits(const GrowableArray<void*>& parents, const void* from, std::uint32_t size, const void* to);
    // Links the blocks where a move of [from, from + size) to `to` put them,
    // every parent before the split blocks; 1, or the first failure.
    int LinkBlocksAt(const GrowableArray<void*>& blocks, const void* from, std::uint32_t size, const void* to);

    SymbolTable& Symbols() { return symbols_; }

private:
    friend class TypeDescription;

    void RecomputeWithoutHandlers();
    bool IsLinked(const void* block) const;
    bool IsSplitOf(const void* parent, const void* block) const;
    // Turns the live values of a section copied into a split block back into
    // stored ones; false without memory.
    bool StoreBackSplit(std::uint8_t* split, const std::uint8_t* begin, const std::uint8_t* end,
                        std::uint32_t copiedAt) const;

    TypeDescription* types_ = nullptr;
    void* linkedBlocks_ = nullptr;
    // Blocks with split blocks that this registry unlinked: their last-split
    // field is its own, where a block as loaded must have none.
    GrowableArray<void*> unlinkedParents_;
    SymbolTable symbols_;
};

} // namespace ZkglCore
