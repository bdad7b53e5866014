// CPairManager: the match's table of two-actor interactions. One entry per
// actor slot links the actor to the pair record it takes part in (null when
// none); a fixed set of pair records is shared by all. Entry 0 answers for a
// null actor.
#pragma once

#include "cmn/ai/pairs/PairRecord.h"

#include <cstdint>
#include <vector>

class CAIObject;

struct CPairEntry {
    void Reset() { record = nullptr; }

    std::int32_t slot;
    CPairRecord* record;
};

class CPairManager {
public:
    // What the match creates it with.
    static constexpr std::int32_t kEntryCount = 47;
    static constexpr std::int32_t kRecordCount = 12;

    CPairManager(std::int32_t entries, std::int32_t records);
    virtual ~CPairManager();
    CPairManager(const CPairManager&) = delete;
    CPairManager& operator=(const CPairManager&) = delete;

    // Rebuilds the records for the same count; every entry loses its link.
    virtual void Reset();
    // Null outside the records.
    virtual CPairRecord* GetRecordAt(std::int32_t index);
    virtual void AllocateRecords(std::int32_t count);
    virtual void FreeRecords();

    std::int32_t GetEntryCount() const { return entryCount_; }
    std::int32_t GetRecordCount() const { return recordCount_; }
    // Null for a slot outside the entries.
    const CPairEntry* GetEntry(std::int32_t slot) const;

    bool HasEntry(const CAIObject* actor) const { return GetRecord(actor) != nullptr; }
    bool HasEntryAt(std::int32_t slot) const;
    CPairRecord* GetRecord(const CAIObject* actor) const;
    // The actor's record when its role there is the one asked for.
    CPairRecord* GetRecordForRole(const CAIObject* actor, PairRole role) const;
    // The other participant's slot; -1 without a record or a partner.
    std::int32_t GetPartnerSlot(std::int32_t slot) const;
    // The first of two participants of a record of kind 1.
    bool IsLeadingPair(const CAIObject* actor) const;
    // The data of the actor's record; null without one.
    const TwoPlayerAnimEntry* GetPairData(const CAIObject* actor) const;
    // The actor's animation number in its record as its first or second
    // participant; nothing without a record.
    void SetFirstAnimation(const CAIObject* actor, std::int32_t animation);
    void SetSecondAnimation(const CAIObject* actor, std::int32_t animation);

    // Pairs the two actors in a free record with the kind, active flag and
    // data; when they are paired with each other already, the flag set
    // renews them. False when either is paired elsewhere or no record is
    // free.
    bool Pair(const CAIObject* first, const CAIObject* second, std::int32_t kind, bool active,
              const TwoPlayerAnimEntry* data);
    // Unlinks the actor's pairing, unless only an inactive one may go and
    // the actor's is active; false when refused or there was none.
    bool ReleaseActor(const CAIObject* actor, bool onlyIfInactive);

    // A free record with the slot as its only participant; null when the slot
    // is linked already or no record is free.
    CPairRecord* LinkSingle(std::int32_t slot);
    // A free record with the two slots as first and second; null when either
    // is linked already, both are one slot, or no record is free.
    CPairRecord* LinkPair(std::int32_t first, std::int32_t second);
    // Takes the slot and its partner out of their record and resets the
    // record; false when the slot had none.
    bool Unlink(std::int32_t slot);
    // Takes the slot out of its record, leaving the links and the record as
    // they are; false when the slot had none.
    bool Detach(std::int32_t slot);
    // Every entry unlinked and numbered by its position; every record reset.
    void ResetAll();
    // The first record without participants, in index order; null when none.
    CPairRecord* FindFreeRecord();

private:
    CPairEntry* EntryAt(std::int32_t slot) const;
    const CPairEntry* EntryOf(const CAIObject* actor) const;

    std::int32_t recordCount_ = 0;
    std::int32_t entryCount_;
    CPairEntry* entries_;
    // Not an array new: the sanitizer's mark on an array's count word would
    // outlive the block in the program's own heaps.
    std::vector<CPairRecord> records_;
};

// The match's pair manager; null outside a match.
extern CPairManager* g_pairManager;
