// The match-wide part of the actor data record.
#include "cmn/ai/actordata/ActorGlobal.h"

#include <cstddef>

namespace {

constexpr int kActorGlobEntryCount = ACTOR_GLOB::kWordCount;

}  // namespace

ArchiveField* ACTOR_GLOB::ArchiveEntries()
{
    static ArchiveField entries[kActorGlobEntryCount];
    for (int i = 0; i < kActorGlobEntryCount; ++i)
        entries[i] = {sizeof(std::int32_t), static_cast<std::uint16_t>(offsetof(ACTOR_GLOB, words_) + i * sizeof(std::int32_t)),
                      kArchiveKindInt32};
    return entries;
}

ACTOR_GLOB::ACTOR_GLOB() : archiveState_(ArchiveEntries(), kActorGlobEntryCount) {}

void ACTOR_GLOB::Archive(DebugArchive* archive)
{
    archiveState_.TransferTagged(archive, "ACTOR_GLOB", this);
}
