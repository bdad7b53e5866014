// The header record of the milestone archives.
#include "cmn/ai/milestones/DebugMilestoneHeader.h"

#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/core/archive/XmlDump.h"

#include <cstddef>
#include <iterator>

ArchiveFieldTable* DebugMilestoneHeader::OpenEntry()
{
    static ArchiveField entries[] = {
        {sizeof(std::int32_t), offsetof(DebugMilestoneHeader, tick_), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(DebugMilestoneHeader, count_), kArchiveKindInt32},
    };
    return DebugArchive::Open(entries, static_cast<int>(std::size(entries)));
}

DebugMilestoneHeader::DebugMilestoneHeader() : entry_(OpenEntry()) {}

void DebugMilestoneHeader::Archive(DebugArchive* archive)
{
    if (!entry_ || !archive) return;
    XmlDump::OpenTag(archive, "DebugMilestoneHeader", this);
    archive->Transfer(entry_);
    XmlDump::CloseTag(archive);
}

void DebugMilestoneHeader::Release()
{
    DebugArchive::Close(entry_);
    entry_ = nullptr;
}
