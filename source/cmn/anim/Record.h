// Dravo::Record, the base of every object of an animation database, and
// Dravo::RecordClass, the factory that creates the records of one type key.
// A record has its id and a 16-bit kind (its family); it is created by the
// class the file names and filled by its own Read.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>

namespace Dravo {

class DataStream;
class Database;
class Handle;

// Record kinds that the loader and the clients of several families name.
enum RecordKind : std::int16_t {
    kKindNode = 1,
    kKindEvent = 5,
    kKindConstant = 7,
    kKindChooser = 9,
    kKindWarper = 10,
    kKindState = 11,
    kKindTransition = 12,
    kKindConnection = 15,
    kKindAssetGroup = 17,
    kKindRawAnimation = 19,
    kKindStatePreview = 23,
    kKindVariableScript = 24,
    kKindBoneEvent = 25,
    kKindProject = 26,
    kKindScript = 27,
    kKindScriptObject = 28,
    kKindScriptCurve = 29,
};

class Record : public AnimAllocated {
public:
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // The virtual operations, in their slot order.
    virtual ~Record() = default;                                      // 0
    // The record class's own name (not always the type key).
    virtual const char* GetClassName() const = 0;                     // 1
    // Animation nodes (kind 1) answer their node class number.
    virtual int GetSubkind() const { return 0; }                      // 2
    // Reads the body. True when it was read whole; false makes the loader
    // resynchronise at the next end marker, so a body that stopped inside
    // the record does not misparse the records after it.
    virtual bool Read(DataStream& stream, Database& database) = 0;   // 3

    std::uint32_t GetId() const { return id_; }
    std::int16_t GetKind() const { return kind_; }

protected:
    // Makes sure the database has the id's handle. The record name and the
    // header handle are for the classes that keep them.
    Record(const char* recordName, std::uint32_t id, Handle* headerHandle, std::int16_t kind, Database* database);

private:
    std::uint32_t id_;
    std::int16_t kind_;
};

class RecordClass {
public:
    // The virtual operations, in their slot order.
    virtual ~RecordClass() = default;                                  // 0
    // The type key matched against the file's class names.
    virtual const char* GetName() const = 0;                           // 1
    // The class number; kind-table index where the class has one.
    virtual int GetKind() const = 0;                                   // 2
    // A new record from animation memory, or null when it cannot be had.
    virtual Record* Create(const char* recordName, std::uint32_t id, Handle* headerHandle,
                           Database* database) const = 0;              // 3

protected:
    constexpr RecordClass() = default;
};

// The class object of record type R: R is made from the factory's arguments.
template <typename R>
class RecordClassOf final : public RecordClass {
public:
    constexpr RecordClassOf(const char* name, int kind) : name_(name), kind_(kind) {}
    const char* GetName() const override { return name_; }
    int GetKind() const override { return kind_; }
    Record* Create(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database) const override
    {
        return new R(recordName, id, headerHandle, database);
    }

private:
    const char* name_;
    int kind_;
};

} // namespace Dravo
