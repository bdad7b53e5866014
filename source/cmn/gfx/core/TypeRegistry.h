// TypeRegistry: the declared types, the symbol table, and the binary object
// blocks linked against them. Linking turns a block's stored offsets into
// pointers and interned strings in place, swaps byte order where the block
// asks, binds its exported and imported symbols and runs the per-type
// handlers; unlinking reverses it. Linked blocks record the registry in a
// 4-byte field, so a registry lives in library memory (made with new).
#pragma once

#include "cmn/gfx/core/Allocation.h"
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
    // Unlinks every block, empties the symbol table, destroys every type;
    // kResultOk.
    int UnlinkAll();
    // A split block holding the section of a linked block that contains the
    // address (kResultOk); kResultFailed when the address is in such a block
    // but in none of its sections; kResultOk with nothing made when no linked
    // block contains it.
    int SplitBlockAt(const void* address, void** splitBlock);

    SymbolTable& Symbols() { return symbols_; }

private:
    void RecomputeWithoutHandlers();
    void* FindLinkedBlock(const void* address) const;
    bool IsLinked(const void* block) const;
    bool IsSplitOf(const void* parent, const void* block) const;
    // Turns the live values of a section copied into a split block back into
    // stored ones; false without memory.
    bool StoreBackSplit(std::uint8_t* split, const std::uint8_t* begin, const std::uint8_t* end,
                        std::uint32_t copiedAt) const;

    TypeDescription* types_ = nullptr;
    void* linkedBlocks_ = nullptr;
    SymbolTable symbols_;
};

} // namespace ZkglCore
