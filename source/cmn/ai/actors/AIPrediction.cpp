// The actors' motion prediction records in the state archive.
#include "cmn/ai/actors/AIPrediction.h"

#include <cstddef>
#include <iterator>

// The table is built on the first call as a function-local static, so the default value of every
// record's archiveTable member points at this one table.
ArchiveMemberTable& CAIPrediction::ArchiveTable()
{
    // Each entry describes one scalar, so the three angles take three float entries at successive
    // offsets after target and flag.
    static ArchiveField entries[] = {
        {sizeof(CAIObject*), offsetof(CAIPrediction, target), kArchiveKindActor},
        {sizeof(std::uint8_t), offsetof(CAIPrediction, flag), kArchiveKindByte},
        {sizeof(float), offsetof(CAIPrediction, angles), kArchiveKindFloat},
        {sizeof(float), offsetof(CAIPrediction, angles) + sizeof(float), kArchiveKindFloat},
        {sizeof(float), offsetof(CAIPrediction, angles) + 2 * sizeof(float), kArchiveKindFloat},
    };
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void CAIPrediction::RegisterArchiveTable() { ArchiveTable().Register(); }

void CAIPrediction::ReleaseArchiveTable() { ArchiveTable().Release(); }

void CAIPrediction::Archive(DebugArchive* archive)
{
    // A record whose handle ClearArchiveHandle has nulled writes nothing, not even the tag.
    if (archiveTable) archiveTable->TransferTagged(archive, "CAIPrediction", this);
}
