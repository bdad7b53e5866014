// ArchiveMemberTable: the member table through which one class writes its
// members into the state archive. The class keeps one for the whole run,
// registered on first use; its entries name members of a block of the
// class, so the positions are offsets within that block.
#pragma once

#include "cmn/core/archive/DebugArchive.h"

#include <cstdint>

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
    // object; nothing, not even the tag, while not registered or without an
    // archive.
    void TransferTagged(DebugArchive* archive, const char* tag, void* block) const;

private:
    ArchiveField* entries_;
    std::int32_t count_;
    ArchiveFieldTable* table_ = nullptr;
};
