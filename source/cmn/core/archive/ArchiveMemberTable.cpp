// Member tables of the state archive.
#include "cmn/core/archive/ArchiveMemberTable.h"

#include "cmn/core/archive/XmlDump.h"

void ArchiveMemberTable::Register()
{
    // Open gives null for a count of 0 or less; table_ then stays null and a later call tries
    // again.
    if (!table_) table_ = DebugArchive::Open(entries_, count_);
}

void ArchiveMemberTable::Release()
{
    DebugArchive::Close(table_);
    // Close ignores null, and clearing table_ lets a later Register open the entries again.
    table_ = nullptr;
}

void ArchiveMemberTable::Transfer(DebugArchive* archive, void* block) const
{
    if (archive && table_) archive->TransferWith(table_, block);
}

void ArchiveMemberTable::TransferTagged(DebugArchive* archive, const char* tag, void* block) const
{
    // Checked before OpenTag, so an unregistered table writes no empty tag.
    if (!table_ || !archive) return;
    XmlDump::OpenTag(archive, tag, block);
    Transfer(archive, block);
    XmlDump::CloseTag(archive);
}
