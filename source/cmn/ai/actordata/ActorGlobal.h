// ACTOR_GLOB: the match-wide part of the actor data record, which goes into
// the state archive nested inside the record's own block. The decision-tree
// code keeps its words; the member table that names them is this part's
// archive state, and without one the part is not archived.
#pragma once

#include "cmn/ai/archive/ArchiveMemberTable.h"

#include <cstdint>

class ACTOR_GLOB {
public:
    static constexpr int kWordCount = 8;

    ACTOR_GLOB();
    ACTOR_GLOB(const ACTOR_GLOB&) = delete;
    ACTOR_GLOB& operator=(const ACTOR_GLOB&) = delete;

    // Registers the archive state unless it is.
    void OpenArchive() { archiveState_.Register(); }
    bool HasArchiveState() const { return archiveState_.IsRegistered(); }
    // The tag "ACTOR_GLOB" over the words; nothing without an archive state.
    void Archive(DebugArchive* archive);
    // Gives the archive state up.
    void CloseArchive() { archiveState_.Release(); }

    std::int32_t GetWord(int i) const { return words_[i]; }
    void SetWord(int i, std::int32_t value) { words_[i] = value; }

private:
    static ArchiveField* ArchiveEntries();

    std::int32_t words_[kWordCount] = {};
    ArchiveMemberTable archiveState_;
};
