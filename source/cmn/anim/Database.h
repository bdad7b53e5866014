// Dravo::Database: every record of one animation database, a handle per
// record id, and the queries by kind, name, class name or predicate through
// which the game, the AI and the cut-scene scripter find records. Loaded from
// a file image of the "DravoDatabase" format; see Load for its sections.
//
// Lifecycle: constructed, Initialise, RegisterGlobalObjects (or RegisterClass
// of each class), optionally SetCopyNames, loaded once or more, queried,
// Clear, destroyed. Loading again adds, replaces and deletes records by id.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/ParameterTable.h"

#include <cstdint>

namespace Dravo {

class DataStream;
class MemoryStream;
class Record;
class RecordClass;
class VariableContext;

// Why the last load failed.
enum class LoadError {
    None,
    NotInitialised,  // no handle table: Initialise comes first
    NotADatabase,    // the magic is not "DravoDatabase"
    WrongVersion,    // the format fields are not 14 and 0
    BadParameterSets,
    BadModules,      // a module that cannot be read or that the engine refuses
    SlotAssignment,  // not every parameter could be given a slot
    BadDeletions,
    BadDictionary,   // a count, offset or name outside the image
    BadRecordStream, // the record and id counts are missing or impossible
    BadRecordHeader, // a record's class name, id or name cannot be read
    OutOfMemory,
};

using RecordPredicate = bool (*)(const Record* record, void* user);

class Database {
public:
    // The class registry's fixed room.
    static constexpr std::int32_t kClassCapacity = 64;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Clears what the owner did not.
    ~Database() { Clear(); }

    // Room for 64 classes and an empty handle table; the context is not
    // owned and may be null. False when memory runs out.
    bool Initialise(VariableContext* context);
    // Registers every record class of the program, in the documented order,
    // here and in the global class list.
    static void RegisterGlobalObjects(Database& database);
    // Binds every raw animation again by its name, once the animation banks
    // are loaded (those read before found nothing); nothing for null.
    static void InstantiateKind19Records(Database* database);
    // Ignored once 64 classes are registered.
    void RegisterClass(const RecordClass* recordClass);
    void UnregisterClass(const RecordClass* recordClass);
    // Makes Load copy the dictionary out of the image, which the caller may
    // then free; otherwise the image must outlive the database's use of
    // record names.
    void SetCopyNames(bool copy) { copyNames_ = copy; }

    // Reads the image through a memory stream; Load's result.
    bool LoadFile(const void* image, std::uint32_t size);
    // Reads, in order: the header (magic, 14, 0), the optional parameter
    // sets "#PSS", module library "#TLS", deletions "#DEL" and dictionary
    // "#DiS", then the record stream. Header failures close the stream and
    // leave the database as it was; later failures keep the records made so
    // far. Every count and offset is checked against the image. GetLoadError
    // tells why a load failed.
    bool Load(MemoryStream& stream);
    LoadError GetLoadError() const { return loadError_; }
    // Reads the magic; closes the stream when it does not match.
    static bool CheckMagic(DataStream& stream);

    // Destroys every record and handle, unregisters and frees the modules,
    // empties the parameter table and the class registry, forgets the
    // context and the dictionary. Initialise comes again before a new load.
    void Clear();

    // The record of the class named className (after its last '.'), id and
    // header handle, replacing a record of the same id. The id's handle; the
    // existing handle when no class has the name; null for id 0 or an id
    // that cannot have a handle. A record beyond the room reserved for the
    // load is reachable through its handle only: no query finds it.
    Handle* CreateRecord(const char* className, std::uint32_t id, Handle* headerHandle, const char* recordName,
                         Handle* existingHandle);
    // Destroys the handle's record; false when it has none. The handle stays,
    // so every reference to the id remains valid and yields no record.
    bool RemoveRecord(Handle* handle);

    // The handle of the id, made on first request (see HandleTable).
    Handle* GetHandle(std::uint32_t id);
    Handle* FindHandle(std::uint32_t id) const;
    // The record of the id, or null.
    Record* FindRecordById(std::uint32_t id) const;
    // The record's name in the dictionary: the first pair with its id; null
    // when it has none.
    const char* FindRecord(const Record* record) const;

    // Queries append the handles of the matching records to the output, in
    // load order, while it has room; with a filter they test the filter's
    // handles instead. Each returns the number of matches, also those that
    // did not fit. Names compare over at most 64 characters.
    std::int32_t CollectByKindAndSubkind(HandleList& output, int kind, int subkind, const HandleList* filter) const;
    std::int32_t CollectByKind(HandleList& output, int kind, const HandleList* filter) const;
    std::int32_t CollectByKindAndName(HandleList& output, const char* name, int kind, const HandleList* filter) const;
    std::int32_t CountByKind(int kind, const HandleList* filter) const;
    // A record without a dictionary name never matches.
    std::int32_t CollectByName(HandleList& output, const char* name, const HandleList* filter) const;
    std::int32_t CollectByClassName(HandleList& output, const char* className, const HandleList* filter) const;
    std::int32_t CollectByPredicate(HandleList& output, RecordPredicate predicate, void* user,
                                    const HandleList* filter) const;

    std::int32_t RecordCount() const { return records_.Count(); }
    // The record at a load-order index; the first for an index outside
    // them, null when there are none.
    Record* GetRecord(std::int32_t index) const;
    std::int32_t ClassCount() const { return classes_.Count(); }
    HandleTable* GetHandleTable() const { return handles_; }
    VariableContext* GetContext() const { return context_; }
    const ParameterTable& GetParameters() const { return parameters_; }
    std::int32_t UnboundParameterCount() const { return unboundCount_; }
    std::int32_t ModuleCount() const { return modules_.Count(); }

private:
    struct DictionaryEntry {
        std::uint32_t id;
        std::uint32_t order;  // position in the file, the tie-break for one id
        const char* name;
    };
    struct Match;

    bool Fail(LoadError error, const char* what);
    bool ReadModules(DataStream& stream);
    bool ReadDeletions(DataStream& stream);
    bool ReadDictionary(MemoryStream& stream);
    bool ReadRecords(DataStream& stream);
    void FreeModules();
    void FreeDictionary();
    void DestroyRecord(Record* record);
    const RecordClass* FindClass(const char* name) const;
    std::int32_t Collect(HandleList* output, const Match& match, const HandleList* filter) const;

    HandleTable* handles_ = nullptr;
    Array<Record*> records_;           // owned, in load order
    DictionaryEntry* dictionary_ = nullptr;  // sorted by id, then order
    std::int32_t dictionaryCount_ = 0;
    bool copyNames_ = false;
    char* ownedNames_ = nullptr;       // the copied name area, when copying
    Array<const RecordClass*> classes_;
    VariableContext* context_ = nullptr;
    ParameterTable parameters_;
    std::int32_t unboundCount_ = 0;
    Array<std::uint8_t*> modules_;     // images this database registered
    LoadError loadError_ = LoadError::None;
};

// Reads until the raw bytes "#RCE" and after them; false when the stream
// ends first.
bool SkipToRecordEnd(DataStream& stream);

} // namespace Dravo
