// The role order and the bench players picked from it.
#include "cmn/ai/lines/RoleOrder.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/injury/PlayerStatusWords.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamLineup.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

// Zero-initialised until filled. Each entry is a player handle or kRoleOrderEmpty.
constinit std::uint8_t g_roleOrder[2][kRoleOrderLength] = {};

namespace {

constexpr std::int32_t kSecondGoalieIndex = kFirstGoalieIndex + 1;

// A handle whose index within its team is at or past the first goalie index is a goalie. For
// example, 38 % 20 = 18 marks a goalie. The -1 padding never counts.
bool IsGoalieHandle(std::int32_t handle) { return handle >= 0 && handle % kTeamPlayerCount >= kFirstGoalieIndex; }

bool IsOnIcePlayer(const CTeamLineup* lineup, std::int32_t handle)
{
    if (!lineup) return false;
    // An entry counts as on the ice when any of the lineup's on-ice places holds a player whose
    // slot equals the handle. Without a lineup, no one counts as on ice.
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        const tPlayer* player = lineup->GetPlayer(place);
        if (player && player->GetSlot() == handle) return true;
    }
    return false;
}

}  // namespace

void FillRoleCandidates(std::int32_t (&out)[kRoleCandidateCount], std::int32_t team, const std::int32_t* exclusions,
                        std::int32_t count)
{
    assert(team == 0 || team == 1);
    const CTeamLineup* lineup = GetTeamLineup(team);
    std::int32_t taken = 0;
    // The role order is walked front to back, so candidates keep its order until the goalie swap
    // below.
    for (const std::uint8_t entry : g_roleOrder[team]) {
        if (taken == kRoleCandidateCount) break;
        if (entry == kRoleOrderEmpty || IsOnIcePlayer(lineup, entry)) continue;
        if (std::find(exclusions, exclusions + count, entry) != exclusions + count) continue;
        out[taken++] = entry;
    }
    // Unfilled places become -1, so the goalie tests below see no handle there.
    std::fill(out + taken, std::end(out), -1);

    // The ninth place is tested before the first eight. A goalie there wins even when another
    // goalie sits earlier.
    if (IsGoalieHandle(out[kRoleCandidateCount - 1])) {
        std::swap(out[kRoleCandidateCount - 1], out[0]);
        return;
    }
    std::int32_t lastGoalie = -1;
    for (std::int32_t i = 0; i < kRoleCandidateCount - 1; ++i)
        if (IsGoalieHandle(out[i])) lastGoalie = i;
    // A lastGoalie of 0 swaps the first place with itself and leaves it unchanged.
    if (lastGoalie >= 0) {
        std::swap(out[lastGoalie], out[0]);
        return;
    }
    // With no goalie among the candidates, the first place is overwritten regardless of exclusions
    // or ice time. When both status words are non-zero, the second assignment leaves the second
    // goalie there.
    const std::int32_t base = team * kTeamPlayerCount;
    if (GetPlayerStatusWord(base + kFirstGoalieIndex) != 0) out[0] = base + kFirstGoalieIndex;
    if (GetPlayerStatusWord(base + kSecondGoalieIndex) != 0) out[0] = base + kSecondGoalieIndex;
}
