// The game data block of the game in progress.
#include "cmn/league/gamedata/GameData.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/archive/ArchiveMemberTable.h"

#include <cstddef>

// Both blocks are zero-filled at compile time, so they can be read before any dynamic
// initialisation runs.
constinit GameData g_gameData{};
constinit GameDynamicStats g_gameDynamicStats{};

namespace {

// Each block goes into the archive whole, as one plain field.
static_assert(sizeof(GameData) <= 0xFFFF && sizeof(GameDynamicStats) <= 0xFFFF);
// One plain field at offset 0 covers each whole block; the static_assert above keeps each size at
// no more than 0xFFFF.
ArchiveField g_gameDataField{sizeof(GameData), 0, kArchivePlain};
ArchiveField g_gameDynamicStatsField{sizeof(GameDynamicStats), 0, kArchivePlain};
ArchiveMemberTable g_gameDataArchive(&g_gameDataField, 1);
ArchiveMemberTable g_gameDynamicStatsArchive(&g_gameDynamicStatsField, 1);

} // namespace

void GameData::ResetTables()
{
    // Only the statistics are cleared; the set-up in g_gameData stays for the match.
    g_gameDynamicStats = GameDynamicStats{};
}

void GameData::OpenArchive() { g_gameDataArchive.Register(); }

void GameData::Archive(DebugArchive* archive) { g_gameDataArchive.TransferTagged(archive, "GameData", &g_gameData); }

void GameData::CloseArchive() { g_gameDataArchive.Release(); }

void GameDynamicStats::OpenArchive() { g_gameDynamicStatsArchive.Register(); }

void GameDynamicStats::Archive(DebugArchive* archive)
{
    g_gameDynamicStatsArchive.TransferTagged(archive, "GameDynamicStats", &g_gameDynamicStats);
}

void GameDynamicStats::CloseArchive() { g_gameDynamicStatsArchive.Release(); }

namespace {

// Where a statistic lies: a byte, a little-endian 16-bit value, or a bit
// field of a little-endian word.
struct StatisticField {
    int offset;
    int width;  // bits: 8, 16 or a bit field of the word at offset
    int shift;
    bool isSigned;
};

// Offset -1 marks a type with no field: reading it gives 0, and writing it does nothing.
constexpr StatisticField kNoStatistic{-1, 0, 0, false};
constexpr int kSkaterWordB = 12;

// Indexed by skater type. For example, type 4 (hits) is bits 8-15 of the little-endian word at
// byte 12, type 6 (shots) is byte 12 itself, and type 9 is bit 18 of that word.
constexpr StatisticField kSkaterFields[] = {
    {0, 16, 0, false}, {2, 8, 0, false}, {3, 8, 0, false}, {4, 8, 0, false},
    {kSkaterWordB, 8, 8, false}, {5, 8, 0, true}, {kSkaterWordB, 8, 0, false}, {6, 8, 0, false},
    {7, 8, 0, false}, {kSkaterWordB, 1, 18, false}, {kSkaterWordB, 1, 19, false},
};
// Indexed by goalie type; types 0 and 5 are 16-bit values at bytes 0 and 2.
constexpr StatisticField kGoalieFields[] = {
    {0, 16, 0, false}, {4, 8, 0, false}, {5, 8, 0, false}, {10, 8, 0, false}, {6, 8, 0, false},
    {2, 16, 0, false}, {8, 8, 0, false}, {9, 8, 0, false}, {11, 8, 0, false},
};

template <std::size_t N>
StatisticField FieldOf(const StatisticField (&fields)[N], int type)
{
    // A negative type or one past the table gives kNoStatistic, so it reads 0 and is not written.
    return type >= 0 && static_cast<std::size_t>(type) < N ? fields[type] : kNoStatistic;
}

// Bytes and 16-bit values are whole; narrower fields lie in a 32-bit word.
int StorageBytes(const StatisticField& field) { return field.shift == 0 && field.width >= 8 ? field.width / 8 : 4; }

std::int32_t ReadStatistic(const std::uint8_t* bytes, const StatisticField& field)
{
    if (field.offset < 0) return 0;
    // Widths here are 1, 8 or 16, so the mask is 0x1, 0xFF or 0xFFFF.
    const std::uint32_t mask = (1u << field.width) - 1u;
    // Loads 1, 2 or 4 bytes, as StorageBytes chooses for the field.
    const auto word = static_cast<std::uint32_t>(LoadLE(bytes + field.offset, StorageBytes(field)));
    const std::uint32_t raw = word >> field.shift & mask;
    // Sign extension: a plus-minus byte of 0xFE (raw 254) reads as 254 - 256 = -2.
    if (field.isSigned && (raw & (1u << (field.width - 1))) != 0) return static_cast<std::int32_t>(raw) - (1 << field.width);
    return static_cast<std::int32_t>(raw);
}

void WriteStatistic(std::uint8_t* bytes, const StatisticField& field, std::int32_t value)
{
    if (field.offset < 0) return;
    const int count = StorageBytes(field);
    const std::uint32_t mask = ((1u << field.width) - 1u) << field.shift;
    // Only the field's own bits are cleared. Writing the one-bit type 9 keeps the hits and shots
    // bytes that share the word at byte 12.
    std::uint32_t word = static_cast<std::uint32_t>(LoadLE(bytes + field.offset, count)) & ~mask;
    // The value is cut to the field's width: 300 in an 8-bit field stores 300 & 0xFF = 44, and -2
    // stores 0xFE.
    word |= static_cast<std::uint32_t>(value) << field.shift & mask;
    StoreLE(bytes + field.offset, word, count);
}

}  // namespace

std::int32_t PlayerGameStats::GetSkaterStatistic(int type) const { return ReadStatistic(bytes, FieldOf(kSkaterFields, type)); }

void PlayerGameStats::SetSkaterStatistic(int type, std::int32_t value)
{
    WriteStatistic(bytes, FieldOf(kSkaterFields, type), value);
}

std::int32_t PlayerGameStats::GetGoalieStatistic(int type) const { return ReadStatistic(bytes, FieldOf(kGoalieFields, type)); }

void PlayerGameStats::SetGoalieStatistic(int type, std::int32_t value)
{
    WriteStatistic(bytes, FieldOf(kGoalieFields, type), value);
}
