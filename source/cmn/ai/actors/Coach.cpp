// The bench coaches.
#include "cmn/ai/actors/Coach.h"

#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/core/archive/XmlDump.h"

#include <cstddef>
#include <iterator>

tCoach::tCoach(std::uint8_t slot) : tThinkingBiped(slot) { kind_ = kActorKindCoach; }

void tCoach::SetNets(bool attacksPositiveEnd)
{
    // The two lookups always take opposite indexes, so a coach never attacks and defends the same
    // net.
    nets_.attackNet = GetNet(attacksPositiveEnd ? 1 : 0);
    nets_.defendNet = GetNet(attacksPositiveEnd ? 0 : 1);
}

ArchiveMemberTable& tCoach::ArchiveTable()
{
    // Sizes and offsets are relative to ArchivedNets, so Transfer takes the address of nets_
    // rather than of the coach; the static table is built on first use and shared by all coaches.
    static ArchiveField entries[] = {
        {sizeof(tNet*), offsetof(ArchivedNets, attackNet), kArchiveKindActor},
        {sizeof(tNet*), offsetof(ArchivedNets, defendNet), kArchiveKindActor},
    };
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void tCoach::RegisterArchiveTable() { ArchiveTable().Register(); }

void tCoach::ReleaseArchiveTable() { ArchiveTable().Release(); }

void tCoach::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tCoach", this);
    tThinkingBiped::Archive(archive);
    ArchiveTable().Transfer(archive, &nets_);
    XmlDump::CloseTag(archive);
}
