// The kinds of the entries of the AI classes' member tables, over the state
// archive's member table.
#pragma once

#include "cmn/core/archive/ArchiveMemberTable.h"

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

