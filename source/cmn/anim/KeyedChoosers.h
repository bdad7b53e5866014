// The choosers that pick by a number: "IndexChooserRecord" plays up to three
// children of its conductor by index with weights from its inputs,
// "IDChooserRecord" the entry whose id equals an input, and
// "BranchChooserRecord" the entry whose id equals the branch id that the
// playing state instance gives the animation manager.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Chooser.h"

namespace Dravo {

class IndexChooserRecord final : public Chooser {
public:
    // The header handle is the conductor that owns the chooser.
    IndexChooserRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Chooser(recordName, id, headerHandle, database, 1, 0, 1), target_(headerHandle)
    {
    }
    const char* GetClassName() const override { return "IndexChooserRecord"; }
    bool Read(DataStream& stream, Database& database) override { return ReadChooserBody(stream, database); }
    // Inputs (index, weight) x 3: each pair with an index of 0 or more
    // plays that child (the first child for an index beyond the list).
    AnimNodeRecord* Choose() const override;

private:
    Handle* target_;
};

class IDChooserRecord : public Chooser {
public:
    struct Entry {
        std::int32_t id;
        Handle* handle;
    };

    IDChooserRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : IDChooserRecord(recordName, id, headerHandle, database, 1)
    {
    }
    const char* GetClassName() const override { return "IDChooserRecord"; }
    // The base body, the default handle and the (id, handle) entries.
    bool Read(DataStream& stream, Database& database) override;
    // The first entry whose id is the key, else the default; nothing for a
    // null handle.
    AnimNodeRecord* Choose() const override;

    Handle* GetDefault() const { return default_; }
    const Array<Entry>& GetEntries() const { return entries_; }

protected:
    IDChooserRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database,
                    std::int32_t inputCount)
        : Chooser(recordName, id, headerHandle, database, 1, 0, inputCount)
    {
    }
    // Input 0's integer value.
    virtual std::int32_t GetKey() const;

private:
    Handle* default_ = nullptr;
    Array<Entry> entries_;
};

class BranchChooserRecord final : public IDChooserRecord {
public:
    BranchChooserRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : IDChooserRecord(recordName, id, headerHandle, database, 0)
    {
    }
    const char* GetClassName() const override { return "BranchChooserRecord"; }

protected:
    // The context's branch id.
    std::int32_t GetKey() const override;
};

} // namespace Dravo
