// ArchiveMemberTable: the member table through which one AI class writes its
// members into the state archive. The class keeps one for the whole run,
// registered on first use; its entries name members of a block of the
// class, so the positions are offsets within that block.
#pragma once

#include "cmn/core/archive/DebugArchive.h"

#include <cstdint>

// The kinds of the AI's member entries.
inline constexpr std::uint8_t kArchiveKindByte = 0;
inline constexpr std::uint8_t kArchiveKindInt16 = 1;
inline constexpr std::uint8_t kArchiveKindInt32 = 2;
inline constexpr std::uint8_t kArchiveKindReference = 4;
inline constexpr std::uint8_t kArchiveKindFloat = 5;
// A raw block as wide as its entry says.
inline constexpr std::uint8_t kArchiveKindBlock = kArchivePlain;
// Converted on the way: an actor's address to its handle and back.
inline constexpr std::uint8_t kArchiveKindActor = 15;

class ArchiveMemberTable {
public:
    // The entries stay the caller's and must outlive the table; registering
    // sorts them.
    ArchiveMemberTable(ArchiveField* entries, std::int32_t count) : entries_(entries), count_(count) {}
    ArchiveMemberTable(const ArchiveMemberTable&) = delete;
    ArchiveMemberTable& operator=(const ArchiveMemberTable&) = delete;

    // Registers the entries unless they are already.
    void Register();
    // Gives the registration up; the owner does it before the heaps go.
    void Release();
    // Drops the registration without giving it up, as a record does whose
    // table someone else releases.
    void Forget() { table_ = nullptr; }
    bool IsRegistered() const { return table_ != nullptr; }
    // Transfers the block's members in the archive's mode; nothing while not
    // registered.
    void Transfer(DebugArchive* archive, void* block) const;
    // The block's members inside the tag, with the block as the tag's
    // object; nothing, not even the tag, while not registered.
    void TransferTagged(DebugArchive* archive, const char* tag, void* block) const;

private:
    ArchiveField* entries_;
    std::int32_t count_;
    ArchiveFieldTable* table_ = nullptr;
};
