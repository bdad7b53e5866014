// Where the texts of a block's string references live: its own string table,
// its parent's (split blocks), or a loaded string table named by key.
#pragma once

#include <cstdint>

namespace ZkglCore::Qfm {

struct StringRegion {
    const std::uint8_t* base = nullptr;  // references count from here
    const std::uint8_t* end = nullptr;
    const void* table = nullptr;         // the loaded string table, if the block uses one
    bool loaded = false;
    bool tableMissing = false;           // the block names a string table that is not loaded

    // The text of a reference, or null when it is not a text inside the
    // region; every text of a missing table reads "StringTableNotLoaded".
    const char* Text(std::uint32_t reference) const;
};

extern const char kStringTableNotLoaded[];

// The strings of a block whose parent field is trusted (null or a verified parent).
StringRegion StringsOf(const void* block);

// The checks of QfmFile::Validate in two steps: the header words, then that
// every table lies inside the block, for a block whose parent field must
// equal the given verified parent (null for a block as loaded).
int CheckHeader(const void* block);
int CheckLayout(const void* block, const void* parent);

} // namespace ZkglCore::Qfm
