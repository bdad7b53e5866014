// DebugMilestoneHeader: the header record of a milestone archive: the tick
// the milestone was taken at and the milestone count, written under the tag
// "DebugMilestoneHeader" through the one archive entry the record holds.
#pragma once

#include "cmn/ai/archive/ArchiveMemberTable.h"

#include <cstdint>

class DebugMilestoneHeader {
public:
    // Opens the record's entry.
    DebugMilestoneHeader();
    ~DebugMilestoneHeader() { Release(); }
    DebugMilestoneHeader(const DebugMilestoneHeader&) = delete;
    DebugMilestoneHeader& operator=(const DebugMilestoneHeader&) = delete;

    // Nothing once the entry is released.
    void Archive(DebugArchive* archive);
    // Returns the entry to the archive.
    void Release() { entry_.Release(); }
    bool HasEntry() const { return entry_.IsRegistered(); }

    void Set(std::int32_t tick, std::int32_t count)
    {
        tick_ = tick;
        count_ = count;
    }
    std::int32_t GetTick() const { return tick_; }
    std::int32_t GetCount() const { return count_; }

private:
    static ArchiveField* ArchiveEntries();

    std::int32_t tick_ = 0;
    std::int32_t count_ = 0;
    ArchiveMemberTable entry_;
};
