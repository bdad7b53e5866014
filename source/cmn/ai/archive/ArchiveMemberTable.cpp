// The AI classes' member tables.
#include "cmn/ai/archive/ArchiveMemberTable.h"

void ArchiveMemberTable::Register()
{
    // Opens the table only once; later calls keep the first table.
    if (!table_) table_ = DebugArchive::Open(entries_, count_);
}

void ArchiveMemberTable::Release()
{
    // table_ is cleared so that Transfer does nothing and Register can open the table again.
    DebugArchive::Close(table_);
    table_ = nullptr;
}

void ArchiveMemberTable::Transfer(DebugArchive* archive, void* block) const
{
    // Without an archive or an open table nothing is transferred.
    if (archive && table_) archive->TransferWith(table_, block);
}
