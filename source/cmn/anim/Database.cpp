// Loading the "DravoDatabase" format into records, keeping their handles
// current, and the queries over them.
#include "cmn/anim/Database.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/EngineLibrary.h"
#include "cmn/anim/MemoryStream.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/State.h"

#include "cmn/behaviour/TypeLibrary.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/core/Print.h"

#include <algorithm>
#include <cstring>

namespace Dravo {
namespace {

constexpr char kDatabaseMagic[] = "DravoDatabase";
// 13 characters are compared; the terminating zero is not part of the comparison.
constexpr std::size_t kDatabaseMagicLength = 13;
// The magic is read into a buffer of this size, so a longer string that
// starts with the magic is accepted up to 15 characters.
constexpr std::int32_t kMagicBufferSize = 16;
constexpr std::int32_t kFormatVersion = 14;
constexpr std::int32_t kFormatSecondField = 0;

// The least bytes an item of a counted section can take, to refuse counts
// the image cannot hold before anything is sized by them.
constexpr std::uint32_t kLeastModuleCountBytes = 4;  // a module's size field
constexpr std::uint32_t kLeastUidBytes = 5;          // empty marker string and the id
constexpr std::uint32_t kDictionaryPairBytes = 8;
constexpr std::uint32_t kLeastRecordBytes = 12;      // class name, uid, header handle, name

// A module's library id lies at this offset of its image.
constexpr std::uint32_t kModuleLibraryIdOffset = 12;
// An image must reach past its library id field: at least 16 bytes.
constexpr std::uint32_t kLeastModuleBytes = kModuleLibraryIdOffset + 4;

constexpr std::size_t kNameCompareLength = 64;

// Compares at most the first 64 characters; a null on either side never matches.
bool SameName(const char* a, const char* b) { return a && b && std::strncmp(a, b, kNameCompareLength) == 0; }

bool OfKind(const Record& record, int kind) { return record.GetKind() == kind; }

// Numbers the choosers of every state once all records are read. Test
// classes may make other records of the state's kind.
void PostLoadStates(const Database& database)
{
    // Goes through every record by index, and dynamic_cast picks out the State ones.
    for (std::int32_t i = 0; i < database.RecordCount(); ++i)
        if (auto* state = dynamic_cast<State*>(database.GetRecord(i))) state->PostLoad();
}

} // namespace

// What a query tests of each record; the fields it does not use stay unset.
struct Database::Match {
    // The test receives the whole Match, so one function type serves every query, each reading
    // only the fields it set.
    bool (*test)(const Database& database, const Record& record, const Match& match);
    int kind = 0;
    int subkind = 0;
    const char* name = nullptr;
    RecordPredicate predicate = nullptr;
    void* user = nullptr;
};

// Reserves room for the classes first. The handle table is created once and kept by later calls,
// and the unbound count is reset.
bool Database::Initialise(VariableContext* context)
{
    if (!classes_.Reserve(kClassCapacity, 1)) return false;
    if (!handles_) handles_ = new HandleTable(this);
    if (!handles_) return false;
    context_ = context;
    unboundCount_ = 0;
    return true;
}

// Duplicates are not checked; FindClass returns the first class registered under a name.
void Database::RegisterClass(const RecordClass* recordClass) { classes_.Append(recordClass); }

void Database::UnregisterClass(const RecordClass* recordClass)
{
    const std::int32_t index = classes_.IndexOf(recordClass);
    if (index >= 0) classes_.RemoveAt(index);
}

const RecordClass* Database::FindClass(const char* name) const
{
    // Searches linearly in registration order.
    for (const RecordClass* recordClass : classes_)
        if (SameName(recordClass->GetName(), name)) return recordClass;
    return nullptr;
}

bool Database::LoadFile(const void* image, std::uint32_t size)
{
    MemoryStream stream;
    stream.Open(image, size);
    const bool loaded = Load(stream);
    stream.Close();
    return loaded;
}

// On a mismatch the stream is closed, so Load stops without reading further.
bool Database::CheckMagic(DataStream& stream)
{
    char magic[kMagicBufferSize];
    if (stream.ReadString(magic, sizeof(magic)) != 0 && std::strncmp(magic, kDatabaseMagic, kDatabaseMagicLength) == 0)
        return true;
    stream.Close();
    return false;
}

// Records the error kind for the caller and prints why. It always returns false, so callers return
// its result directly.
bool Database::Fail(LoadError error, const char* what)
{
    loadError_ = error;
    PrintToChannel(kPrintChZkglAnim, "Dravo::Database: load refused: %s\n", what);
    return false;
}

// Sections come in a fixed order: magic, version, optional parameter sets, optional modules,
// engine events, slot assignment, optional deletions, optional dictionary, then the records. Any
// failing step returns through Fail with its error kind.
bool Database::Load(MemoryStream& stream)
{
    loadError_ = LoadError::None;
    if (!handles_) return Fail(LoadError::NotInitialised, "the database is not initialised");
    if (!CheckMagic(stream)) return Fail(LoadError::NotADatabase, "no \"DravoDatabase\" magic");
    std::int32_t version = 0;
    std::int32_t second = 0;
    if (stream.ReadInt32(&version) != 4 || stream.ReadInt32(&second) != 4 || version != kFormatVersion ||
        second != kFormatSecondField) {
        stream.Close();
        return Fail(LoadError::WrongVersion, "the format fields are not 14 and 0");
    }

    const bool hasParameters = stream.ExpectMarker("#PSS");
    if (hasParameters) {
        if (!parameters_.ReadParameterSets(stream))
            return Fail(LoadError::BadParameterSets, "the parameter sets cannot be read");
        stream.ExpectMarker("#PSE");
    }
    const bool hasModules = stream.ExpectMarker("#TLS");
    if (hasModules) {
        if (!ReadModules(stream)) return false;
        stream.ExpectMarker("#TLE");
    }
    LookupEngineEvents();
    // Slots are assigned only when this file brought parameter sets or modules; unboundCount_ is
    // passed to the call by address.
    if ((hasParameters || hasModules) && !parameters_.AssignParameterSlots(context_, &unboundCount_))
        return Fail(LoadError::SlotAssignment, "not every parameter gets a variable slot");
    // Deletions are applied before the records are read, so a deleted id can be defined again by
    // this file.
    if (!ReadDeletions(stream)) return false;
    if (stream.ExpectMarker("#DiS")) {
        if (!ReadDictionary(stream)) return false;
        stream.ExpectMarker("#DiE");
    }
    if (!ReadRecords(stream)) return false;
    // States number their choosers only after every record exists.
    PostLoadStates(*this);
    if (AnimManager* manager = GetAnimManager()) manager->RegisterDatabase(*this);
    return true;
}

void Database::FreeModules()
{
    // Each image is unregistered from the behaviour engine before its memory is freed.
    for (std::uint8_t* image : modules_) {
        YOM::LibraryTable::UnregisterModule(image);
        AnimFree(image);
    }
    modules_.Reserve(0, 1);
}

bool Database::ReadModules(DataStream& stream)
{
    std::int32_t count = 0;
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, kLeastModuleCountBytes))
        return Fail(LoadError::BadModules, "the module count is outside the image");
    // A count of 0 keeps the modules already loaded; any other count frees them and loads the new
    // set.
    if (count == 0) return true;
    FreeModules();
    if (!modules_.Reserve(count, 1)) return Fail(LoadError::OutOfMemory, "no room for the modules");
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t size = 0;
        // Each size must cover the library id field and fit in what the stream has left.
        if (stream.ReadInt32(&size) != 4 || size < static_cast<std::int32_t>(kLeastModuleBytes) ||
            !stream.Holds(1, static_cast<std::uint32_t>(size)))
            return Fail(LoadError::BadModules, "a module's size is outside the image");
        const auto bytes = static_cast<std::uint32_t>(size);
        auto* image = static_cast<std::uint8_t*>(AnimAlloc(bytes, "module", 1));
        if (!image) return Fail(LoadError::OutOfMemory, "no room for a module image");
        stream.Read(bytes, image);
        // A library of that id is already there (this database's own were
        // unregistered above): the module is not loaded twice.
        const std::uint32_t libraryId = LoadLE32(image + kModuleLibraryIdOffset);
        const YOM::TypeLibrary held = YOM::LibraryTable::GetLibrary(libraryId);
        // A library of that id already registered means the new image is freed and skipped without
        // an error.
        if (held && held.Id() == libraryId) {
            AnimFree(image);
            continue;
        }
        if (YOM::LibraryTable::RegisterModule(image, bytes) != YOM::kYomOk) {
            AnimFree(image);
            return Fail(LoadError::BadModules, "the behaviour engine refuses a module");
        }
        modules_.Append(image);
    }
    return true;
}

bool Database::ReadDeletions(DataStream& stream)
{
    // The position is saved so that a stream without deletions can be rewound to where the tag
    // began.
    const std::uint32_t start = stream.Tell();
    std::uint8_t tag[4];
    const std::uint32_t got = stream.Read(sizeof(tag), tag);
    // Nothing left to read means the record section is absent, which is an error.
    if (got == 0) return Fail(LoadError::BadRecordStream, "the record stream is missing");
    // Any other four bytes are not a deletion block, so the stream is rewound and loading goes on.
    if (got != sizeof(tag) || std::memcmp(tag, "#DEL", sizeof(tag)) != 0) {
        stream.Seek(start);
        return true;
    }
    std::int32_t count = 0;
    // The count is checked against the stream at 5 bytes per id.
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, kLeastUidBytes))
        return Fail(LoadError::BadDeletions, "the deletion count is outside the image");
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (stream.ReadUID(&id) == 0) return Fail(LoadError::BadDeletions, "a deleted id cannot be read");
        // An id without a handle, or a handle without a record, is ignored by RemoveRecord.
        RemoveRecord(FindHandle(id));
    }
    return true;
}

void Database::FreeDictionary()
{
    AnimFree(dictionary_);
    AnimFree(ownedNames_);
    dictionary_ = nullptr;
    ownedNames_ = nullptr;
    dictionaryCount_ = 0;
}

// The block is checked whole before anything is kept, and the image is never
// written: the dictionary is a table of its own whose names point into the
// image, or into a copy of the name area.
bool Database::ReadDictionary(MemoryStream& stream)
{
    std::int32_t count = 0;
    if (stream.ReadInt32(&count) != 4 || count < 0)
        return Fail(LoadError::BadDictionary, "the dictionary count cannot be read");
    // Pairs start at a 4-byte boundary of the stream position: position 14 needs 2 bytes of
    // padding, position 16 needs none.
    const std::uint32_t padding = (4 - stream.Tell() % 4) % 4;
    if (stream.Remaining() < padding) return Fail(LoadError::BadDictionary, "the dictionary ends in its padding");
    stream.Skip(padding);
    // Each pair is 8 bytes, the id and then the name offset, both little-endian.
    if (!stream.Holds(count, kDictionaryPairBytes))
        return Fail(LoadError::BadDictionary, "the dictionary count is outside the image");

    const std::uint8_t* image = stream.GetBuffer();
    const std::uint32_t pairsAt = stream.Tell();
    // Name offsets are relative to namesAt, the first byte after the pairs.
    const std::uint32_t namesAt = pairsAt + static_cast<std::uint32_t>(count) * kDictionaryPairBytes;
    const std::uint32_t namesRoom = stream.Size() - namesAt;
    auto nameOffset = [&](std::int32_t pair) {
        return static_cast<std::int32_t>(LoadLE32(image + pairsAt + pair * kDictionaryPairBytes + 4));
    };
    // The block ends after the last pair's name.
    std::uint32_t blockLength = 0;
    // The block length comes from the last pair's name: its offset, its length and the terminator.
    // A last offset of 20 with a 5-character name gives 26.
    if (count > 0) {
        const std::int32_t last = nameOffset(count - 1);
        const void* end = last < 0 || static_cast<std::uint32_t>(last) >= namesRoom
                              ? nullptr
                              : std::memchr(image + namesAt + last, 0, namesRoom - static_cast<std::uint32_t>(last));
        if (!end) return Fail(LoadError::BadDictionary, "the last dictionary name is outside the image");
        blockLength = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(end) - (image + namesAt)) + 1;
    }
    // Every offset must start inside the block and reach a terminator within it; nothing is
    // allocated before this check passes.
    for (std::int32_t pair = 0; pair < count; ++pair) {
        const std::int32_t offset = nameOffset(pair);
        if (offset < 0 || static_cast<std::uint32_t>(offset) >= blockLength ||
            !std::memchr(image + namesAt + offset, 0, blockLength - static_cast<std::uint32_t>(offset)))
            return Fail(LoadError::BadDictionary, "a dictionary name is outside the dictionary");
    }

    DictionaryEntry* entries = nullptr;
    char* names = nullptr;
    if (count > 0) {
        const std::uint64_t entryBytes = std::uint64_t{static_cast<std::uint32_t>(count)} * sizeof(DictionaryEntry);
        if (entryBytes <= UINT32_MAX)
            entries = static_cast<DictionaryEntry*>(AnimAlloc(static_cast<std::uint32_t>(entryBytes), "dictionary", 1));
        // With copyNames_ the name area is copied and the entries point into the copy. Otherwise
        // they point into the image, which must then outlive the dictionary.
        if (copyNames_) names = static_cast<char*>(AnimAlloc(blockLength, "dictionary names", 1));
        if (!entries || (copyNames_ && !names)) {
            AnimFree(entries);
            AnimFree(names);
            return Fail(LoadError::OutOfMemory, "no room for the dictionary");
        }
        if (names) std::memcpy(names, image + namesAt, blockLength);
        const char* base = names ? names : reinterpret_cast<const char*>(image + namesAt);
        // The order field keeps the file position.
        for (std::int32_t pair = 0; pair < count; ++pair)
            entries[pair] = DictionaryEntry{LoadLE32(image + pairsAt + pair * kDictionaryPairBytes),
                                            static_cast<std::uint32_t>(pair), base + nameOffset(pair)};
        // Sorted by id for the binary search in FindRecord. Among equal ids, file order is kept,
        // so the first pair of an id in the file is the one found.
        std::sort(entries, entries + count, [](const DictionaryEntry& a, const DictionaryEntry& b) {
            return a.id != b.id ? a.id < b.id : a.order < b.order;
        });
    }
    // The old dictionary is freed only once the new one is complete, so a failure keeps the
    // previous one.
    FreeDictionary();
    dictionary_ = entries;
    ownedNames_ = names;
    dictionaryCount_ = count;
    // Leaves the stream just past the last name.
    stream.Seek(namesAt + blockLength);
    return true;
}

bool Database::ReadRecords(DataStream& stream)
{
    std::int32_t recordCount = 0;
    std::uint32_t highestId = 0;
    if (stream.ReadInt32(&recordCount) != 4 || stream.ReadUInt32(&highestId) != 4)
        return Fail(LoadError::BadRecordStream, "the record and id counts cannot be read");
    // At least 12 bytes per record.
    if (!stream.Holds(recordCount, kLeastRecordBytes))
        return Fail(LoadError::BadRecordStream, "the record count is outside the image");
    // Room for the records already loaded as well, so that records a later
    // file adds are found by the queries too.
    const std::int64_t room = std::int64_t{records_.Count()} + recordCount;
    // The array only grows, reserved to the old count plus the new one; a sum past INT32_MAX is
    // refused.
    if (room > records_.Capacity() && (room > INT32_MAX || !records_.Reserve(static_cast<std::int32_t>(room), 1)))
        return Fail(LoadError::OutOfMemory, "no room for the records");
    // Ids 0 to highestId need highestId + 1 handle slots.
    if (std::uint64_t{highestId} + 1 > HandleTable::kMaxSlots)
        return Fail(LoadError::BadRecordStream, "the highest id is beyond what a handle table holds");
    if (std::uint64_t{highestId} + 1 > handles_->Capacity() && !handles_->Grow(std::uint64_t{highestId} + 1))
        return Fail(LoadError::OutOfMemory, "no room for a handle of every id");

    // Records are read until the stream runs out, not up to recordCount. A record that cannot be
    // read is skipped to its end marker.
    while (stream.IsGood()) {
        stream.ExpectMarker("#RCS");
        char className[kStringBufferSize];
        char recordName[kStringBufferSize];
        std::uint32_t id = 0;
        if (stream.ReadString(className, sizeof(className)) == 0)
            return Fail(LoadError::BadRecordHeader, "a record's class name cannot be read");
        if (stream.ReadUID(&id) == 0) return Fail(LoadError::BadRecordHeader, "a record's id cannot be read");
        Handle* headerHandle = ReadHandle(stream, *this);
        if (stream.ReadString(recordName, sizeof(recordName)) == 0)
            return Fail(LoadError::BadRecordHeader, "a record's name cannot be read");
        // A record with the same id is replaced. The old one is destroyed and its handle reused,
        // so holders of the handle see the new record.
        Handle* existing = FindHandle(id);
        RemoveRecord(existing);
        const Handle* handle = CreateRecord(className, id, headerHandle, recordName, existing);
        Record* record = handle ? handle->Get() : nullptr;
        // When the class is unknown or the body fails to read, the stream moves past the next #RCE
        // so the following record can still be read.
        if (record && record->Read(stream, *this))
            stream.ExpectMarker("#RCE");
        else
            SkipToRecordEnd(stream);
    }
    return true;
}

Handle* Database::CreateRecord(const char* className, std::uint32_t id, Handle* headerHandle, const char* recordName,
                               Handle* existingHandle)
{
    // Only the part after the last dot names the class, so "a.b.Blend" looks up "Blend".
    const char* dot = std::strrchr(className, '.');
    const RecordClass* recordClass = FindClass(dot ? dot + 1 : className);
    // An unknown class gives back the existing handle, already emptied by ReadRecords, with no
    // record.
    if (!recordClass) return existingHandle;
    // Id 0 never gets a record.
    if (!handles_ || id == 0) return nullptr;
    // Ids the file did not announce get their slot now.
    if (id >= handles_->Capacity() && !handles_->Grow(std::uint64_t{id} + 1)) return nullptr;
    Handle* handle = handles_->GetOrCreate(id);
    if (!handle) return nullptr;
    // Clears any record the handle still holds before the new one is installed.
    RemoveRecord(handle);
    Record* record = recordClass->Create(recordName, id, headerHandle, this);
    // If the class makes no record, the handle is returned empty.
    if (!record) return handle;
    handle->target_ = record;
    records_.Append(record);
    return handle;
}

void Database::DestroyRecord(Record* record)
{
    // The animation manager is told before the record's memory is freed.
    AnimManager::RecordDestroyed(record);
    delete record;
}

bool Database::RemoveRecord(Handle* handle)
{
    // False for a null handle or a handle without a record.
    if (!handle || !handle->target_) return false;
    Record* record = handle->target_;
    handle->target_ = nullptr;
    const std::int32_t index = records_.IndexOf(record);
    if (index >= 0) records_.RemoveAt(index);
    DestroyRecord(record);
    return true;
}

void Database::Clear()
{
    parameters_.Clear();
    FreeModules();
    for (std::int32_t i = records_.Count() - 1; i >= 0; --i) {
        Record* record = *records_.At(i);
        // Each record's handle is emptied before the record is destroyed, so no handle keeps
        // pointing at the freed record.
        if (Handle* handle = FindHandle(record->GetId())) handle->target_ = nullptr;
        DestroyRecord(record);
    }
    records_.Reserve(0, 1);
    if (handles_) {
        // What is left are records made beyond the room of the array.
        for (std::int64_t id = 1; id <= handles_->Highest(); ++id)
            RemoveRecord(handles_->Find(static_cast<std::uint32_t>(id)));
        delete handles_;
        handles_ = nullptr;
    }
    // Classes, the variable context and the dictionary are dropped too, and the handle table is
    // deleted, so Initialise must run again before the next Load.
    classes_.Reserve(0, 1);
    context_ = nullptr;
    unboundCount_ = 0;
    FreeDictionary();
}

// GetHandle creates the handle on demand, while FindHandle only looks one up.
Handle* Database::GetHandle(std::uint32_t id) { return handles_ ? handles_->GetOrCreate(id) : nullptr; }

Handle* Database::FindHandle(std::uint32_t id) const { return handles_ ? handles_->Find(id) : nullptr; }

Record* Database::FindRecordById(std::uint32_t id) const
{
    const Handle* handle = FindHandle(id);
    return handle ? handle->Get() : nullptr;
}

Record* Database::GetRecord(std::int32_t index) const
{
    // A null result from At means the index is out of range.
    Record** record = records_.At(index);
    return record ? *record : nullptr;
}

// Looks up the record's name in the dictionary by id, by binary search; null for a null record or
// an id without an entry.
const char* Database::FindRecord(const Record* record) const
{
    if (!record) return nullptr;
    const DictionaryEntry* begin = dictionary_;
    const DictionaryEntry* end = dictionary_ + dictionaryCount_;
    const DictionaryEntry* found = std::lower_bound(
        begin, end, record->GetId(), [](const DictionaryEntry& entry, std::uint32_t id) { return entry.id < id; });
    return found != end && found->id == record->GetId() ? found->name : nullptr;
}

// With a filter, only its handles are tested, and null or empty handles are passed over; otherwise
// every record is tested. A null output only counts the matches.
std::int32_t Database::Collect(HandleList* output, const Match& match, const HandleList* filter) const
{
    std::int32_t found = 0;
    auto consider = [&](Handle* handle, const Record* record) {
        if (!record || !match.test(*this, *record, match)) return;
        ++found;
        if (output) output->Append(handle);
    };
    if (filter) {
        for (Handle* handle : *filter) consider(handle, handle ? handle->Get() : nullptr);
    } else {
        for (const Record* record : records_) consider(FindHandle(record->GetId()), record);
    }
    return found;
}

std::int32_t Database::CollectByKindAndSubkind(HandleList& output, int kind, int subkind,
                                               const HandleList* filter) const
{
    Match match{[](const Database&, const Record& record, const Match& m) {
        return OfKind(record, m.kind) && record.GetSubkind() == m.subkind;
    }};
    match.kind = kind;
    match.subkind = subkind;
    return Collect(&output, match, filter);
}

std::int32_t Database::CollectByKind(HandleList& output, int kind, const HandleList* filter) const
{
    Match match{[](const Database&, const Record& record, const Match& m) { return OfKind(record, m.kind); }};
    match.kind = kind;
    return Collect(&output, match, filter);
}

std::int32_t Database::CountByKind(int kind, const HandleList* filter) const
{
    Match match{[](const Database&, const Record& record, const Match& m) { return OfKind(record, m.kind); }};
    match.kind = kind;
    return Collect(nullptr, match, filter);
}

std::int32_t Database::CollectByKindAndName(HandleList& output, const char* name, int kind,
                                            const HandleList* filter) const
{
    Match match{[](const Database& database, const Record& record, const Match& m) {
        // The name comes from the dictionary, not from the record itself.
        return OfKind(record, m.kind) && SameName(database.FindRecord(&record), m.name);
    }};
    match.kind = kind;
    match.name = name;
    return Collect(&output, match, filter);
}

std::int32_t Database::CollectByName(HandleList& output, const char* name, const HandleList* filter) const
{
    Match match{[](const Database& database, const Record& record, const Match& m) {
        return SameName(database.FindRecord(&record), m.name);
    }};
    match.name = name;
    return Collect(&output, match, filter);
}

std::int32_t Database::CollectByClassName(HandleList& output, const char* className, const HandleList* filter) const
{
    Match match{[](const Database&, const Record& record, const Match& m) {
        // Compares the record's class name, not its dictionary name.
        return SameName(record.GetClassName(), m.name);
    }};
    match.name = className;
    return Collect(&output, match, filter);
}

std::int32_t Database::CollectByPredicate(HandleList& output, RecordPredicate predicate, void* user,
                                          const HandleList* filter) const
{
    // The predicate is called directly, so it must be non-null; user is passed through as given.
    Match match{[](const Database&, const Record& record, const Match& m) { return m.predicate(&record, m.user); }};
    match.predicate = predicate;
    match.user = user;
    return Collect(&output, match, filter);
}

// Scans byte by byte for "#RCE" and leaves the stream just after it; returns false when the stream
// ends first.
bool SkipToRecordEnd(DataStream& stream)
{
    for (;;) {
        std::uint8_t byte = 0;
        if (stream.Read(1, &byte) != 1) return false;
        if (byte != '#') continue;
        // The three bytes after a '#' are consumed whatever they are.
        std::uint8_t rest[3];
        const std::uint32_t got = stream.Read(sizeof(rest), rest);
        if (got < sizeof(rest)) return false;
        if (std::memcmp(rest, "RCE", sizeof(rest)) == 0) return true;
    }
}

} // namespace Dravo
