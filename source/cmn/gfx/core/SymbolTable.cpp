// The symbol table: 32 buckets of symbol records; importers form a doubly
// linked list through the run-time fields of their import records.
#include "cmn/gfx/core/SymbolTable.h"

#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"

namespace ZkglCore {

using namespace Qfm;

int SymbolTable::Bucket(String typeName, AssetName assetName)
{
    // The sum of both handles is multiplied and shifted right by 27, leaving the product's top
    // bits as the index into the 32 buckets.
    return static_cast<int>(((typeName.Handle() + assetName.Value()) * 0x9E3779B9u) >> 27);
}

SymbolTable::Symbol* SymbolTable::Find(String typeName, AssetName assetName) const
{
    for (Symbol& symbol : buckets_[Bucket(typeName, assetName)]) {
        if (symbol.typeName == typeName && symbol.assetName == assetName) return &symbol;
    }
    return nullptr;
}

SymbolTable::Symbol* SymbolTable::FindOrCreate(String typeName, AssetName assetName)
{
    if (Symbol* symbol = Find(typeName, assetName)) return symbol;
    GrowableArray<Symbol>& bucket = buckets_[Bucket(typeName, assetName)];
    const Symbol symbol{typeName, assetName, nullptr, nullptr};
    if (!bucket.Add(symbol)) return nullptr;
    // References on both names are added only once the record is stored, so a failed Add leaves
    // the counts as they were; RemoveIfUnused and Clear release them.
    String::Copy(typeName);
    String::Copy(assetName.AsString());
    return &bucket[bucket.Count() - 1];
}

void SymbolTable::RemoveIfUnused(Symbol* symbol)
{
    // A symbol is kept while it has a value or any importer.
    if (symbol->value || symbol->importers) return;
    GrowableArray<Symbol>& bucket = buckets_[Bucket(symbol->typeName, symbol->assetName)];
    String::Release(symbol->typeName);
    String::Release(symbol->assetName.AsString());
    bucket.RemoveAt(static_cast<int>(symbol - bucket.begin()));
}

int SymbolTable::Lookup(String typeName, AssetName assetName, void** value) const
{
    const Symbol* symbol = Find(typeName, assetName);
    *value = symbol ? symbol->value : nullptr;
    // *value is written in every case, and a present symbol whose value is null counts as
    // undefined.
    return *value ? kResultOk : kResultSymbolNotDefined;
}

int SymbolTable::Define(String typeName, AssetName assetName, void* value)
{
    Symbol* symbol = FindOrCreate(typeName, assetName);
    if (!symbol) return kResultOutOfMemory;
    symbol->value = value;
    // The walk starts at the newest import and follows previous links back to the oldest.
    for (std::uint8_t* import = symbol->importers; import; import = LoadAddress(import + kImportPrevious)) {
        WriteImportSlots(import, value);
    }
    // Defining a null value for a symbol without importers creates it and removes it again;
    // kResultOk is returned either way.
    RemoveIfUnused(symbol);
    return kResultOk;
}

void SymbolTable::Undefine(String typeName, AssetName assetName)
{
    Symbol* symbol = Find(typeName, assetName);
    if (!symbol) return;
    symbol->value = nullptr;
    for (std::uint8_t* import = symbol->importers; import; import = LoadAddress(import + kImportPrevious)) {
        WriteImportSlots(import, nullptr);
    }
    RemoveIfUnused(symbol);
}

int SymbolTable::AddImporter(String typeName, AssetName assetName, std::uint8_t* import)
{
    Symbol* symbol = FindOrCreate(typeName, assetName);
    if (!symbol) return kResultOutOfMemory;
    // The new import at once receives the current value, null while undefined, then becomes the
    // newest: its previous is the old newest, whose next now points to it.
    WriteImportSlots(import, symbol->value);
    StoreAddress(import + kImportPrevious, symbol->importers);
    StoreAddress(import + kImportNext, nullptr);
    if (symbol->importers) StoreAddress(symbol->importers + kImportNext, import);
    symbol->importers = import;
    return kResultOk;
}

void SymbolTable::RemoveImporter(String typeName, AssetName assetName, std::uint8_t* import)
{
    // Slots are cleared even when no symbol is found, in which case the links are left untouched.
    WriteImportSlots(import, nullptr);
    Symbol* symbol = Find(typeName, assetName);
    if (!symbol) return;
    std::uint8_t* previous = LoadAddress(import + kImportPrevious);
    std::uint8_t* next = LoadAddress(import + kImportNext);
    if (previous) StoreAddress(previous + kImportNext, next);
    if (next) {
        StoreAddress(next + kImportPrevious, previous);
    } else if (symbol->importers == import) {
        symbol->importers = previous;
    }
    StoreAddress(import + kImportPrevious, nullptr);
    StoreAddress(import + kImportNext, nullptr);
    RemoveIfUnused(symbol);
}

void SymbolTable::Clear()
{
    for (GrowableArray<Symbol>& bucket : buckets_) {
        for (const Symbol& symbol : bucket) {
            // Each symbol's two name references are released; the import records keep their slots
            // and links.
            String::Release(symbol.typeName);
            String::Release(symbol.assetName.AsString());
        }
        bucket.Clear();
    }
}

int SymbolTable::Count() const
{
    int count = 0;
    for (const GrowableArray<Symbol>& bucket : buckets_) count += bucket.Count();
    return count;
}

} // namespace ZkglCore
