// A team's sorted player lists.
#include "cmn/ai/team/TeamPlayerList.h"

#include "cmn/ai/queries/ActorQueries.h"

#include <cassert>

namespace {

// Keeps each of a team's player lists as a doubly linked chain threaded through the players' own
// list nodes; only the first and last player of each list are stored here. Append links a player
// after the last one and gives it a rank one above that player's, ClearList walks the chain and
// resets every node to no list, and the static walks follow next or previous links from any player
// until one passes a filter. Because the walks need only a player and a list number, they can
// start from any player without the list object.
bool IsPositionOneOrTwo(const tPlayer* player) { return IsPositionCodeOneOrTwo(player->GetRoleRecord().positionCode); }

tPlayer* WalkPlayerList(tPlayer* from, std::int32_t list, std::int32_t filter, bool forward)
{
    for (tPlayer* player = from; player;) {
        if (CTeamPlayerList::PassesFilter(player, filter)) return player;
        const tPlayer::ListNode& node = player->GetListNode(list);
        player = forward ? node.next : node.previous;
    }
    return nullptr;
}

}  // namespace

tPlayer* CTeamPlayerList::GetFirst(std::int32_t list) const
{
    assert(list >= 0 && list < tPlayer::kSortedListCount);
    return first_[list];
}

void CTeamPlayerList::ClearList(std::int32_t list)
{
    assert(list >= 0 && list < tPlayer::kSortedListCount);
    // The next link is read before the node is reset; clearing first would end the walk after one
    // player.
    for (tPlayer* player = first_[list]; player;) {
        tPlayer::ListNode& node = player->GetListNode(list);
        player = node.next;
        node.next = node.previous = nullptr;
        node.listNumber = tPlayer::kNoList;
    }
    first_[list] = last_[list] = nullptr;
}

void CTeamPlayerList::Clear()
{
    for (std::int32_t list = 0; list < tPlayer::kSortedListCount; ++list) ClearList(list);
}

void CTeamPlayerList::Append(std::int32_t list, tPlayer* player)
{
    assert(list >= 0 && list < tPlayer::kSortedListCount && player);
    tPlayer::ListNode& node = player->GetListNode(list);
    node.previous = last_[list];
    node.next = nullptr;
    // Ranks count up from the head: appending three players to an empty list gives them ranks 0, 1
    // and 2.
    node.rank = last_[list] ? last_[list]->GetListNode(list).rank + 1 : 0;
    node.listNumber = list;
    // An empty list has no last player, so the new player also becomes the first.
    if (last_[list]) {
        last_[list]->GetListNode(list).next = player;
    } else {
        first_[list] = player;
    }
    last_[list] = player;
}

bool CTeamPlayerList::PassesFilter(const tPlayer* player, std::int32_t filter)
{
    // Filters 1 and 3 test the skater kind; filter 2 tests only the position code and passes
    // non-skaters too.
    const bool skater = player->GetKind() == kActorKindSkater;
    switch (filter) {
    case kFilterSkaters: return skater;
    case kFilterPositionOneOrTwo: return IsPositionOneOrTwo(player);
    case kFilterOtherSkaters: return skater && !IsPositionOneOrTwo(player);
    // Filter 0 and any unlisted value let every player through, so the walk returns its starting
    // player.
    default: return true;
    }
}

tPlayer* CTeamPlayerList::FindNext(tPlayer* from, std::int32_t list, std::int32_t filter)
{
    return WalkPlayerList(from, list, filter, true);
}

tPlayer* CTeamPlayerList::FindNextAlt(tPlayer* from, std::int32_t list, std::int32_t filter)
{
    return WalkPlayerList(from, list, filter, false);
}
