// SymbolTable: the values exported by linked blocks under (type name, asset
// name), and the import records of blocks waiting for them. Defining a symbol
// writes its value into every slot of every waiting import.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class SymbolTable {
public:
    static constexpr int kBuckets = 32;

    SymbolTable() = default;
    ~SymbolTable() { Clear(); }
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    // kResultOk and the value; kResultSymbolNotDefined when the symbol is
    // absent or undefined.
    int Lookup(String typeName, AssetName assetName, void** value) const;
    // Creates the symbol when absent and stores the value; kResultOk, or
    // kResultOutOfMemory.
    int Define(String typeName, AssetName assetName, void* value);
    // The value becomes null and every waiting import's slots 0; a symbol with
    // no importers left is removed.
    void Undefine(String typeName, AssetName assetName);
    // Adds an import record of a linked block: its slots receive the value
    // (when defined) and it waits for later definitions. kResultOk, or
    // kResultOutOfMemory.
    int AddImporter(String typeName, AssetName assetName, std::uint8_t* import);
    // Takes an import record off its symbol and writes 0 into its slots.
    void RemoveImporter(String typeName, AssetName assetName, std::uint8_t* import);
    void Clear();

    int Count() const;
    static int Bucket(String typeName, AssetName assetName);

private:
    struct Symbol {
        String typeName;
        AssetName assetName;
        void* value;
        std::uint8_t* importers;  // the last import record waiting for it
    };

    Symbol* Find(String typeName, AssetName assetName) const;
    Symbol* FindOrCreate(String typeName, AssetName assetName);
    void RemoveIfUnused(Symbol* symbol);

    mutable GrowableArray<Symbol> buckets_[kBuckets];
};

} // namespace ZkglCore
