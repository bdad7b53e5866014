// The choosers that place their entries on a line: "LinearChooserRecord"
// blends the two entries around its input's value (or takes one), and
// "AngleChooserRecord" does the same but always answers with an end entry
// when the value lies beyond the keys.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Chooser.h"

namespace Dravo {

class LinearChooser : public Chooser {
public:
    // Entries ascend by key; a boundary lies between its key and the next.
    struct Entry {
        Handle* handle;
        float key;
        float boundary;
    };

    LinearChooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Chooser(recordName, id, headerHandle, database, 0, 1, 1)
    {
    }
    const char* GetClassName() const override { return "LinearChooser"; }
    // The base body and the (handle, key, boundary) entries.
    bool Read(DataStream& stream, Database& database) override;
    AnimNodeRecord* Choose() const override;

    const Array<Entry>& GetEntries() const { return entries_; }

protected:
    // True when a value beyond the keys still chooses the nearest end.
    virtual bool ChoosesOutside() const { return Always(); }

private:
    Array<Entry> entries_;
};

class AngleChooser final : public LinearChooser {
public:
    using LinearChooser::LinearChooser;
    const char* GetClassName() const override { return "AngleChooser"; }

protected:
    bool ChoosesOutside() const override { return true; }
};

} // namespace Dravo
