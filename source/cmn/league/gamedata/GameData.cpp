// The game data block of the game in progress.
#include "cmn/league/gamedata/GameData.h"

#include "cmn/core/archive/DebugArchive.h"
#include "cmn/core/archive/XmlDump.h"

constinit GameData g_gameData{};
constinit GameDynamicStats g_gameDynamicStats{};

namespace {

// Each block goes into the archive whole, as one plain field.
template <typename Block>
struct GameBlockArchive {
    static_assert(sizeof(Block) <= 0xFFFF);
    ArchiveField field{sizeof(Block), 0, kArchivePlain};
    ArchiveFieldTable* entry = nullptr;

    void Open()
    {
        if (!entry) entry = DebugArchive::Open(&field, 1);
    }
    void Write(DebugArchive* archive, const char* tag, Block* block)
    {
        if (!entry || !archive) return;
        XmlDump::OpenTag(archive, tag, block);
        archive->Transfer(entry);
        XmlDump::CloseTag(archive);
    }
    void Close()
    {
        DebugArchive::Close(entry);
        entry = nullptr;
    }
};

GameBlockArchive<GameData> g_gameDataArchive;
GameBlockArchive<GameDynamicStats> g_gameDynamicStatsArchive;

} // namespace

void GameData::ResetTables()
{
    g_gameDynamicStats = GameDynamicStats{};
}

void GameData::OpenArchive() { g_gameDataArchive.Open(); }

void GameData::Archive(DebugArchive* archive) { g_gameDataArchive.Write(archive, "GameData", &g_gameData); }

void GameData::CloseArchive() { g_gameDataArchive.Close(); }

void GameDynamicStats::OpenArchive() { g_gameDynamicStatsArchive.Open(); }

void GameDynamicStats::Archive(DebugArchive* archive)
{
    g_gameDynamicStatsArchive.Write(archive, "GameDynamicStats", &g_gameDynamicStats);
}

void GameDynamicStats::CloseArchive() { g_gameDynamicStatsArchive.Close(); }
