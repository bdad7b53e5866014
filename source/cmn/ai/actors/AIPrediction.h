// CAIPrediction: the motion prediction every actor keeps (the object whose
// motion is predicted, a flag and three angles), archived under the tag
// "CAIPrediction" through its class's member table.
#pragma once

#include "cmn/ai/archive/ArchiveMemberTable.h"

#include <cstdint>

class CAIObject;

class CAIPrediction {
public:
    static void RegisterArchiveTable();
    // Gives the class's table up: no record archives until it is registered
    // again.
    static void ReleaseArchiveTable();
    // This record stops archiving; the class's table stays.
    void ClearArchiveHandle() { archiveTable = nullptr; }
    // The tag "CAIPrediction" over the members, while this record keeps the
    // table and the table is registered.
    void Archive(DebugArchive* archive);

    CAIObject* target = nullptr;
    std::uint8_t flag = 0;
    float angles[3] = {};  // radians in [0, 2 pi)
    // The class's table while this record archives, else null.
    ArchiveMemberTable* archiveTable = &ArchiveTable();

private:
    static ArchiveMemberTable& ArchiveTable();
};
