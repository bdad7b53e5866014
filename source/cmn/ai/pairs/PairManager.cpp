// The pair manager of two-actor interactions.
#include "cmn/ai/pairs/PairManager.h"

#include "cmn/ai/actors/AIObject.h"

CPairManager* g_pairManager = nullptr;

namespace {

// The kind of the pairs whose first participant leads the move.
constexpr std::int32_t kLeadingPairKind = 1;

// A null actor is answered for slot 0.
std::int32_t ActorSlotOf(const CAIObject* actor) { return actor ? actor->GetSlot() : 0; }

}  // namespace

CPairManager::CPairManager(std::int32_t entries, std::int32_t records)
    : entryCount_(entries), entries_(new CPairEntry[entries])
{
    // The qualified calls bind to this class's own functions rather than dispatching virtually.
    // ResetAll then gives each entry its own slot number.
    CPairManager::AllocateRecords(records);
    ResetAll();
}

CPairManager::~CPairManager()
{
    // Qualified here too. The entries are freed with delete[] to match their array new.
    CPairManager::FreeRecords();
    delete[] entries_;
}

void CPairManager::Reset()
{
    // Read first, since FreeRecords sets the count to 0.
    const std::int32_t count = recordCount_;
    FreeRecords();
    AllocateRecords(count);
    // The old records are gone: no entry may keep a link to one.
    for (std::int32_t i = 0; i < entryCount_; ++i) entries_[i].Reset();
}

CPairRecord* CPairManager::GetRecordAt(std::int32_t index)
{
    return index >= 0 && index < recordCount_ ? &records_[index] : nullptr;
}

void CPairManager::AllocateRecords(std::int32_t count)
{
    // A fresh vector of default-constructed records. Pointers into the old vector no longer point
    // at records.
    records_ = std::vector<CPairRecord>(static_cast<std::size_t>(count));
    recordCount_ = count;
}

void CPairManager::FreeRecords()
{
    records_ = std::vector<CPairRecord>();
    recordCount_ = 0;
}

CPairEntry* CPairManager::EntryAt(std::int32_t slot) const
{
    // The entries live behind a pointer, so this const method can hand out a mutable entry.
    return slot >= 0 && slot < entryCount_ ? &entries_[slot] : nullptr;
}

const CPairEntry* CPairManager::GetEntry(std::int32_t slot) const { return EntryAt(slot); }

const CPairEntry* CPairManager::EntryOf(const CAIObject* actor) const
{
    return EntryAt(ActorSlotOf(actor));
}

bool CPairManager::HasEntryAt(std::int32_t slot) const
{
    const CPairEntry* entry = EntryAt(slot);
    return entry && entry->record;
}

CPairRecord* CPairManager::GetRecord(const CAIObject* actor) const
{
    const CPairEntry* entry = EntryOf(actor);
    return entry ? entry->record : nullptr;
}

CPairRecord* CPairManager::GetRecordForRole(const CAIObject* actor, PairRole role) const
{
    const CPairEntry* entry = EntryOf(actor);
    CPairRecord* record = entry ? entry->record : nullptr;
    // The record counts only when the actor's role in it equals role; otherwise the result is
    // null.
    return record && record->RoleOf(entry) == role ? record : nullptr;
}

std::int32_t CPairManager::GetPartnerSlot(std::int32_t slot) const
{
    const CPairEntry* entry = EntryAt(slot);
    if (!entry || !entry->record) return -1;
    const CPairEntry* partner = entry->record->PartnerOf(entry);
    return partner ? partner->slot : -1;
}

bool CPairManager::IsLeadingPair(const CAIObject* actor) const
{
    const CPairRecord* record = GetRecordForRole(actor, kPairRoleFirst);
    return record && record->GetKind() == kLeadingPairKind;
}

const TwoPlayerAnimEntry* CPairManager::GetPairData(const CAIObject* actor) const
{
    const CPairRecord* record = GetRecord(actor);
    return record ? record->GetData() : nullptr;
}

void CPairManager::SetFirstAnimation(const CAIObject* actor, std::int32_t animation)
{
    if (CPairRecord* record = GetRecord(actor)) record->SetFirstAnimation(animation);
}

void CPairManager::SetSecondAnimation(const CAIObject* actor, std::int32_t animation)
{
    if (CPairRecord* record = GetRecord(actor)) record->SetSecondAnimation(animation);
}

bool CPairManager::Pair(const CAIObject* first, const CAIObject* second, std::int32_t kind, bool active,
                        const TwoPlayerAnimEntry* data)
{
    CPairRecord* record = GetRecord(first);
    // If the two are already paired, an inactive request returns true and changes nothing, while
    // an active one renews kind, flag and data. Two null actors both map to slot 0, which LinkPair
    // refuses.
    if (record && GetPartnerSlot(ActorSlotOf(first)) == ActorSlotOf(second)) {
        if (!active) return true;
    } else {
        record = LinkPair(ActorSlotOf(first), ActorSlotOf(second));
        if (!record) return false;
    }
    record->SetActive(active);
    record->SetKind(kind);
    record->SetData(data);
    return true;
}

bool CPairManager::ReleaseActor(const CAIObject* actor, bool onlyIfInactive)
{
    const CPairRecord* record = GetRecord(actor);
    // Unlink answers false when the actor has no record.
    if (onlyIfInactive && record && record->IsActive()) return false;
    return Unlink(ActorSlotOf(actor));
}

CPairRecord* CPairManager::LinkSingle(std::int32_t slot)
{
    CPairEntry* entry = EntryAt(slot);
    // A slot that is already linked is refused rather than moved.
    if (!entry || entry->record) return nullptr;
    CPairRecord* record = FindFreeRecord();
    if (!record) return nullptr;
    record->Set(entry);
    entry->record = record;
    return record;
}

CPairRecord* CPairManager::LinkPair(std::int32_t first, std::int32_t second)
{
    CPairEntry* a = EntryAt(first);
    CPairEntry* b = EntryAt(second);
    if (!a || !b || a == b || a->record || b->record) return nullptr;
    CPairRecord* record = FindFreeRecord();
    if (!record) return nullptr;
    record->Set(a, b);
    a->record = b->record = record;
    return record;
}

bool CPairManager::Unlink(std::int32_t slot)
{
    CPairEntry* entry = EntryAt(slot);
    if (!entry) return false;
    CPairRecord* record = entry->record;
    // The link is cleared before the record is checked, so the slot ends unlinked either way.
    entry->Reset();
    if (!record) return false;
    record->Remove(entry);
    // After the slot's removal, any participant GetFirst still reports is the partner. It is taken
    // out and unlinked before the record is reset.
    if (CPairEntry* partner = record->GetFirst()) {
        record->Remove(partner);
        partner->Reset();
    }
    record->Reset();
    return true;
}

bool CPairManager::Detach(std::int32_t slot)
{
    CPairEntry* entry = EntryAt(slot);
    if (!entry || !entry->record) return false;
    // The entry keeps its link, so HasEntryAt and LinkPair still see it as linked.
    entry->record->Remove(entry);
    return true;
}

void CPairManager::ResetAll()
{
    // Entry i gets slot i, so the slots GetPartnerSlot returns match the indices EntryAt takes.
    for (std::int32_t i = 0; i < entryCount_; ++i) entries_[i] = {i, nullptr};
    for (std::int32_t i = 0; i < recordCount_; ++i) records_[i].Reset();
}

CPairRecord* CPairManager::FindFreeRecord()
{
    for (std::int32_t i = 0; i < recordCount_; ++i) {
        CPairRecord* record = GetRecordAt(i);
        // A record is free when it has no participants. The search takes the lowest such index.
        if (record && record->Count() == 0) return record;
    }
    return nullptr;
}
