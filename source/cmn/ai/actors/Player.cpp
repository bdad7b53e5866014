// The team players.
#include "cmn/ai/actors/Player.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/ai/bodies/WorldObjectTable.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/core/archive/XmlDump.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>

namespace {

// GetAttributeRating clamps into this range, and GetAttributeFactor maps it to 1/51 through 1.
constexpr std::int32_t kLowestAttributeRating = 50;
constexpr std::int32_t kHighestAttributeRating = 100;
// From this game type on players keep their helmets.
constexpr std::uint8_t kFirstHelmetKeepingGameType = 3;
// AcquireWorldObjectSlot does nothing for game types 3 through 5 inclusive.
constexpr std::uint8_t kLastHelmetKeepingGameType = 5;

}  // namespace

tPlayer::ListNode& tPlayer::GetListNode(std::int32_t list)
{
    // The index is checked only in builds where assert is active.
    assert(list >= 0 && list < kSortedListCount);
    return listNodes_[list];
}

const tPlayer::ListNode& tPlayer::GetListNode(std::int32_t list) const
{
    assert(list >= 0 && list < kSortedListCount);
    return listNodes_[list];
}

float tPlayer::GetDistanceToOpponent() const
{
    // -1 with no puck fails carrier >= 0, so the list distance is used.
    const std::int32_t carrier = g_aiPuck ? g_aiPuck->GetCarrierSlot() : -1;
    if (IsSkillsMiniGame() && !IsComputerControlled() && carrier >= 0 && carrier != GetSlot()) {
        // Falls back to the list distance when no attacked net is known.
        if (const tNet* net = GetAttackedNet()) return ActorDistanceXZ(this, net);
    }
    return listNodes_[kListByAttackedNet].distance;
}

bool tPlayer::CanPlayPuck() const
{
    if (frozenTime_ > 0) return false;
    if (g_pairManager && g_pairManager->IsLeadingPair(this)) return false;
    // A missing AI record counts as no pending handler.
    return !(playerAI_ && playerAI_->GetPendingHandler() != 0);
}

std::int32_t tPlayer::GetAttribute(std::int32_t n) const
{
    assert(n >= 0 && n < kAttributeCount);
    // Only row 0; the modifier rows are ignored here.
    return attributes_[0][n];
}

std::int32_t tPlayer::GetAttributeRating(std::int32_t n) const
{
    assert(n >= 0 && n < kAttributeCount);
    std::int32_t sum = 0;
    for (const auto& row : attributes_) sum += row[n];
    // Base 70 plus modifiers 10, -5 and 30 sums to 105 and clamps to 100; a sum of 40 gives 50.
    return std::clamp(sum, kLowestAttributeRating, kHighestAttributeRating);
}

float tPlayer::GetAttributeFactor(std::int32_t n) const
{
    // Subtracting 49 keeps the lowest rating above zero: 50 gives 1/51, about 0.0196, and 100
    // gives 51/51 = 1.
    return static_cast<float>(GetAttributeRating(n) - (kLowestAttributeRating - 1)) /
           static_cast<float>(kHighestAttributeRating - (kLowestAttributeRating - 1));
}

void tPlayer::Reset()
{
    tCanSkate::Reset();
    pendingAction_ = nullptr;
    archivedPlayer_.resetFlag = 0;
}

bool tPlayer::CanStartPendingAction() const
{
    if (!pendingAction_ || pendingAction_->state != 0) return false;
    // Five frames since reception still allow the action; six block it while this player carries
    // the puck.
    return !(IsPuckCarrier(this) && g_puckReception.framesSinceReception > kPendingActionPossessionFrames);
}

ArchiveMemberTable& tPlayer::PlayerArchiveTable()
{
    // Offsets are into ArchivedPlayer, so Transfer takes &archivedPlayer_; the second word sits 4
    // bytes after the first.
    static ArchiveField entries[] = {
        {sizeof(std::int32_t), offsetof(ArchivedPlayer, resetFlag), kArchiveKindReference},
        {sizeof(std::int32_t), offsetof(ArchivedPlayer, words), kArchiveKindInt32},
        {sizeof(std::int32_t), offsetof(ArchivedPlayer, words) + sizeof(std::int32_t), kArchiveKindInt32},
        {sizeof(std::uint8_t), offsetof(ArchivedPlayer, readyByte), kArchiveKindByte},
        {sizeof(std::uint8_t), offsetof(ArchivedPlayer, countByte), kArchiveKindByte},
        {sizeof(std::int32_t), offsetof(ArchivedPlayer, worldObjectSlot), kArchiveKindInt32},
    };
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void tPlayer::RegisterArchiveTable() { PlayerArchiveTable().Register(); }

void tPlayer::ReleaseArchiveTable() { PlayerArchiveTable().Release(); }

void tPlayer::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tPlayer", this);
    tCanSkate::Archive(archive);
    // The player's table goes out after the base archive, inside the same tPlayer tag.
    PlayerArchiveTable().Transfer(archive, &archivedPlayer_);
    XmlDump::CloseTag(archive);
}

void tPlayer::SetRecordTransform(const ZK::Math::Matrix44& matrix)
{
    if (renderRecord_) renderRecord_->SetSimulationMatrix(matrix);
}

void tPlayer::AcquireWorldObjectSlot()
{
    // leagueType is the game type compared against the helmet-keeping range.
    const std::uint8_t gameType = g_gameData.match.leagueType;
    if (gameType >= kFirstHelmetKeepingGameType && gameType <= kLastHelmetKeepingGameType) return;
    if (!renderRecord_ || !(renderRecord_->GetSimulationFlags() & kActorNotPlaced)) return;
    const std::int32_t slot = CWorldObjectTable::Acquire(this);
    // On -1 the record keeps kActorNotPlaced, so a later call tries again.
    if (slot == -1) return;
    archivedPlayer_.worldObjectSlot = slot;
    renderRecord_->ClearSimulationFlagBits(kActorNotPlaced);
}

void tPlayer::ReleaseWorldObjectSlot()
{
    CWorldObjectTable::Release(archivedPlayer_.worldObjectSlot);
    archivedPlayer_.worldObjectSlot = -1;
    // Both bits are set whenever a record exists, whether or not a slot was held.
    if (renderRecord_) renderRecord_->SetSimulationFlagBits(kActorNotPlaced | kActorShown);
}
