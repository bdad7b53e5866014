// The actor data record, its per-frame indices and their archive tables.
#include "cmn/ai/actordata/ActorData.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/archive/XmlDump.h"

#include <cassert>
#include <cstddef>
#include <iterator>

// Its constructor runs ResetActorFrameData, so the record starts in the reset state.
ActorData g_actorData;

namespace {

// The five blocks plus the count, the three words and the index make ten rows, one per line of the
// table below.
constexpr int kActorDataEntryCount = ActorData::kBlockCount + 5;

}  // namespace

// The entries and the table are function-local statics built on the first call and shared by every
// ADFRAME. Their offsets are applied to whichever object is transferred.
ArchiveMemberTable& ADFRAME::ArchiveTable()
{
    static ArchiveField entries[] = {
        {sizeof(std::int32_t), offsetof(ADFRAME, first), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ADFRAME, second), kArchiveKindInt32},
    };
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void ADFRAME::RegisterArchiveTable() { ArchiveTable().Register(); }

void ADFRAME::ReleaseArchiveTable() { ArchiveTable().Release(); }

void ADFRAME::Archive(DebugArchive* archive)
{
    ArchiveTable().TransferTagged(archive, "ADFRAME", this);
}

ArchiveField* ActorData::ArchiveEntries()
{
    // Each 16-bit word has its own entry, at words_ plus 0, 2 and 4 bytes. The lists, parts, frame
    // and match-wide part are not in this table.
    static ArchiveField entries[kActorDataEntryCount] = {
        {sizeof(block36_), offsetof(ActorData, block36_), kArchiveKindBlock},
        {sizeof(block24_), offsetof(ActorData, block24_), kArchiveKindBlock},
        {sizeof(block160_), offsetof(ActorData, block160_), kArchiveKindBlock},
        {sizeof(block8_), offsetof(ActorData, block8_), kArchiveKindBlock},
        {sizeof(block288_), offsetof(ActorData, block288_), kArchiveKindBlock},
        {sizeof(std::int32_t), offsetof(ActorData, count_), kArchiveKindInt32},
        {sizeof(std::int16_t), offsetof(ActorData, words_), kArchiveKindInt16},
        {sizeof(std::int16_t), offsetof(ActorData, words_) + sizeof(std::int16_t), kArchiveKindInt16},
        {sizeof(std::int16_t), offsetof(ActorData, words_) + 2 * sizeof(std::int16_t), kArchiveKindInt16},
        {sizeof(std::int32_t), offsetof(ActorData, index_), kArchiveKindInt32},
    };
    return entries;
}

ActorData::ActorData() : archiveTable_(ArchiveEntries(), kActorDataEntryCount) { ResetActorFrameData(this); }

std::uint8_t* ActorData::GetBlock(int i)
{
    // The pointers are listed in the order of kBlockSizes, so GetBlock(i) pairs with
    // kBlockSizes[i]; for example, GetBlock(4) is the 288-byte block. The assert is compiled out
    // under NDEBUG.
    std::uint8_t* const blocks[kBlockCount] = {block36_, block24_, block160_, block8_, block288_};
    assert(i >= 0 && i < kBlockCount);
    return blocks[i];
}

void ActorData::RegisterArchiveTables()
{
    archiveTable_.Register();
    global_.OpenArchive();
}

void ActorData::Archive(DebugArchive* archive)
{
    // The match-wide part is archived before the tag closes, so its block nests inside "AD".
    XmlDump::OpenTag(archive, "AD", this);
    archiveTable_.Transfer(archive, this);
    global_.Archive(archive);
    XmlDump::CloseTag(archive);
}

void ActorData::ReleaseArchiveTables()
{
    archiveTable_.Release();
    global_.CloseArchive();
}

void ResetActorFrameData(ActorData* record)
{
    // Each block is cleared by its own entry in kBlockSizes, which keeps the cleared length equal
    // to the array's size.
    for (int i = 0; i < ActorData::kBlockCount; ++i) MemZero(record->GetBlock(i), ActorData::kBlockSizes[i]);
    record->lists_[0].Init();
    record->lists_[1].Init();
    record->count_ = 0;
    record->words_[0] = -1;
    record->words_[1] = record->words_[2] = 0;
    record->index_ = -1;
    // A part with no reset installed is left untouched.
    for (ActorDataPart& part : record->parts_)
        if (part.reset) part.reset(&part);
    record->frame_.first = record->frame_.second = -1;
}
