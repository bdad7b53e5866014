// The match-wide part of the actor data record.
#include "cmn/ai/actordata/ActorGlobal.h"

#include <cstddef>

namespace {

// One 32-bit entry per word, eight in all.
constexpr int kActorGlobEntryCount = ACTOR_GLOB::kWordCount;

}  // namespace

ArchiveField* ACTOR_GLOB::ArchiveEntries()
{
    // The rows are filled in the constructor of a function-local static, so the loop runs only on
    // the first call. Entry i sits at words_ + 4 * i; for example, entry 3 is at words_ + 12.
    struct Entries {
        ArchiveField field[kActorGlobEntryCount];
        Entries()
        {
            for (int i = 0; i < kActorGlobEntryCount; ++i)
                field[i] = {sizeof(std::int32_t),
                            static_cast<std::uint16_t>(offsetof(ACTOR_GLOB, words_) + i * sizeof(std::int32_t)),
                            kArchiveKindInt32};
        }
    };
    static Entries entries;
    return entries.field;
}

ACTOR_GLOB::ACTOR_GLOB() : archiveState_(ArchiveEntries(), kActorGlobEntryCount) {}

void ACTOR_GLOB::Archive(DebugArchive* archive)
{
    archiveState_.TransferTagged(archive, "ACTOR_GLOB", this);
}
