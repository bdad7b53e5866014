// The header record of the milestone archives.
#include "cmn/ai/milestones/DebugMilestoneHeader.h"

#include <cstddef>

namespace {

// One field per archived member, tick_ and count_; the constructor hands this count to the entry
// together with the table.
constexpr std::int32_t kMilestoneHeaderEntryCount = 2;

}  // namespace

ArchiveField* DebugMilestoneHeader::ArchiveEntries()
{
    // Built once on the first call and shared by every header; each field gives the member's size,
    // its offset within the object and its kind.
    static ArchiveField entries[kMilestoneHeaderEntryCount] = {
        {sizeof(std::int32_t), offsetof(DebugMilestoneHeader, tick_), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(DebugMilestoneHeader, count_), kArchiveKindInt32},
    };
    return entries;
}

DebugMilestoneHeader::DebugMilestoneHeader() : entry_(ArchiveEntries(), kMilestoneHeaderEntryCount)
{
    entry_.Register();
}

void DebugMilestoneHeader::Archive(DebugArchive* archive)
{
    // The entry finds tick_ and count_ through this object's address plus the offsets in the
    // table.
    entry_.TransferTagged(archive, "DebugMilestoneHeader", this);
}
