// The player-role table's builder.
#include "cmn/ai/cues/PlayerRoles.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/cues/CueRegisters.h"
#include "cmn/ai/lines/LineTables.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/predicates/PlayPredicates.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/core/CrtRandom.h"

#include <algorithm>
#include <iterator>

namespace {

// A team's skaters are its players before the goalies.
constexpr std::int32_t kRoleSkaterCount = kFirstGoalieIndex;
// Fills the 134-entry player-role table in one ordered pass. The table is reset to -3, then filled
// with team A's featured, line-up, bench and box roles, then team B's, then the fixed teams 0 and
// 1, the referee and the crowd, and last the skater lists and single picks. Helpers read line-up
// places through GetUnitPlayerSlot and the line tables. Several entries are computed from entries
// written earlier in the same pass, so reordering the steps changes the results. Indices never
// written keep -3.
constexpr std::int32_t kRoleBenchCount = 9;
constexpr std::int32_t kRolePenaltyBoxCount = 3;
constexpr std::int32_t kRoleListedSkaters = 17;
// The on-ice places of a line-up: 0 the goalie, 1-5 the skaters, 6 the
// extra attacker.
constexpr std::int32_t kGoaliePlace = 0;
constexpr std::int32_t kExtraAttackerPlace = 6;
// Line-up places in the orders the table lists them: team A's and team 0's
// after the featured place, team B's and team 1's from it.
constexpr std::int32_t kTeamAPlaces[] = {3, 5, 1, 2};
// Team B's list begins with place 4, which team A's list leaves out because its own place-4 entry
// is kRoleTeamAPlaceFour.
constexpr std::int32_t kTeamBPlaces[] = {4, 3, 5, 1, 2};
constexpr std::int32_t kFeaturedPlace = 4;

// Table indices.
enum RoleIndex : std::int32_t {
    kRoleRandomFeatured = 0,
    kRoleFeatured = 4,
    kRoleTeamAFirst = 5,
    kRoleTeamASecond = 6,
    kRoleTeamAGoalie = 7,
    kRoleTeamAOtherGoalie = 8,
    kRoleTeamAPlaceFour = 9,
    kRoleTeamAPlaces = 10,
    kRoleTeamACoach = 14,
    kRoleTeamABench = 15,
    kRoleTeamABox = 24,
    kRoleTeamBFirst = 27,
    kRoleTeamBSecond = 28,
    kRoleTeamBGoalie = 29,
    kRoleTeamBPlaces = 30,
    kRoleTeamBCoach = 35,
    kRoleTeamBBench = 36,
    kRoleTeamBBox = 45,
    kRoleNobody = 48,
    kRoleTeam0Coach = 50,
    kRoleTeam0Bench = 51,
    kRoleTeam0Places = 60,
    kRoleTeam0LastPlace = 64,
    kRoleTeam0Goalie = 65,
    kRolePlayPhaseFirst = 66,
    kRoleTeam1Coach = 67,
    kRoleTeam1Bench = 68,
    kRoleTeam1Places = 77,
    kRoleTeam1Goalie = 82,
    kRoleTeam1ExtraAttacker = 83,
    kRolePlayPhaseSecond = 84,
    kRoleReferee = 85,
    kRoleCrowdFirst = 86,
    kRoleCrowdSecond = 87,
    kRoleTeamASkaters = 88,
    kRoleTeamAPicked = 105,
    kRoleTeamBPicked = 106,
    kRoleMarkedPlayer = 108,
    kRoleSpecialPlayer = 109,
    kRoleRandomSkater = 114,
    kRoleTeamBSkaters = 116,
    kRoleOpponent = 133,
};

// Gives a reference into the table with no bounds check, unlike SetPlayerRole; every index used
// here is a constant below 134.
std::int32_t& Role(std::int32_t index) { return g_playerRoleTable[index]; }

// Team 1 marks a missing player with -2 and any other team with -1.
std::int32_t NoPlayer(std::int32_t team) { return team == 1 ? -2 : -1; }

bool IsSkaterOf(std::int32_t slot, std::int32_t team)
{
    // A slot divides into a team (slot / kTeamPlayerCount) and an index in that team (the
    // remainder), which must come before the goalies; negative slots are rejected first.
    return slot >= 0 && slot / kTeamPlayerCount == team && slot % kTeamPlayerCount < kRoleSkaterCount;
}

bool IsOnIce(std::int32_t team, std::int32_t slot)
{
    // Checks every on-ice place, the goalie and the extra attacker included.
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place)
        if (GetUnitPlayerSlot(team, place) == slot) return true;
    return false;
}

// The team's first named player when he is one of its skaters, else a
// line-up player other than the three.
std::int32_t NamedOrUnitPlayer(std::int32_t team, std::int32_t one, std::int32_t two, std::int32_t three)
{
    const std::int32_t named = FirstFlaggedPlayer(team);
    // The named player is refused when he is one of the three already taken, so callers repeat a
    // slot to avoid fewer than three players.
    if (IsSkaterOf(named, team) && named != one && named != two && named != three) return named;
    return FindUnitPlayerExcept(team, one, two, three);
}

// The goalie of the line-up, and the team's other goalie slot.
std::int32_t Goalie(std::int32_t team) { return GetUnitPlayerSlot(team, kGoaliePlace); }

std::int32_t OtherGoalie(std::int32_t team, std::int32_t goalie)
{
    const std::int32_t first = team * kTeamPlayerCount + kFirstGoalieIndex;
    // The team's two goalie slots are adjacent from kFirstGoalieIndex. Any value but the first, -1
    // included, yields the first.
    return goalie == first ? first + 1 : first;
}

// Up to nine dressed players of the team who are off the ice and not
// excluded, a goalie moved to the front; unused entries -1.
void FillBench(std::int32_t team, std::int32_t first, const std::int32_t* excluded, std::int32_t excludedCount)
{
    std::int32_t bench[kRoleBenchCount];
    std::fill(std::begin(bench), std::end(bench), -1);
    std::int32_t count = 0;
    const LineTable& lines = GetLineTable(team);
    for (std::int32_t line = 0; line < kLineCount && count < kRoleBenchCount; ++line) {
        for (std::int32_t entry = 0; entry < kLineEntryCount && count < kRoleBenchCount; ++entry) {
            const std::int32_t slot = lines[line][entry];
            // Skips empty line entries, players on the ice, players already listed from an earlier
            // line, and the excluded slots. A null list is passed only with count 0, where
            // std::find scans an empty range.
            if (slot < 0 || IsOnIce(team, slot) || std::find(bench, bench + count, slot) != bench + count ||
                std::find(excluded, excluded + excludedCount, slot) != excluded + excludedCount)
                continue;
            bench[count++] = slot;
        }
    }
    const auto goalie = std::find_if(bench, bench + count,
                                     [](std::int32_t slot) { return slot % kTeamPlayerCount >= kFirstGoalieIndex; });
    // Rotating the one-element range moves the first goalie found to the front and shifts the
    // players before him right, keeping their order: with G a goalie, [p, q, G, r] becomes [G, p,
    // q, r].
    if (goalie != bench + count) std::rotate(bench, goalie, goalie + 1);
    // All nine entries are copied, so unfilled positions write -1 into the table.
    std::copy(std::begin(bench), std::end(bench), &Role(first));
}

void FillBox(std::int32_t team, std::int32_t first)
{
    // Box entries n = 0, 1, 2 each take PenaltyRoleCandidate(team, n).
    for (std::int32_t n = 0; n < kRolePenaltyBoxCount; ++n) Role(first + n) = PenaltyRoleCandidate(team, n);
}

// The team's skaters in slot order, less the one given.
void FillSkaters(std::int32_t team, std::int32_t first, std::int32_t except)
{
    std::int32_t index = first;
    // Stops after 17 entries or at the end of the team's skaters; the excepted slot is left out
    // without leaving a gap.
    for (std::int32_t i = 0; i < kRoleSkaterCount && index < first + kRoleListedSkaters; ++i) {
        const std::int32_t slot = team * kTeamPlayerCount + i;
        if (slot != except) Role(index++) = slot;
    }
}

// For the face-off win a role-0 featured player gives way to the team's
// first skater of role 1.
std::int32_t FeaturedPlaceFour(std::int32_t team, std::int32_t eventKind)
{
    const std::int32_t slot = GetUnitPlayerSlot(team, kFeaturedPlace);
    // Any other event, an empty place 4, a place without a player object, or a player whose role
    // is not 0 keeps the line-up's place-4 player.
    if (eventKind != kRoleEventKindFaceoffWin || slot < 0 || !g_aiTeamPlayerTable[slot] ||
        g_aiTeamPlayerTable[slot]->GetRole() != 0)
        return slot;
    for (std::int32_t i = 0; i < kRoleSkaterCount; ++i) {
        const tPlayer* player = g_aiTeamPlayerTable[team * kTeamPlayerCount + i];
        if (player && player->GetRole() == 1) return player->GetSlot();
    }
    // No role-1 skater was found, so the place-4 player stays.
    return slot;
}

}  // namespace

std::int32_t BuildPlayerRoleTable(std::int32_t team, std::int32_t featured, std::int32_t opponent,
                                  std::int32_t eventKind)
{
    // Any team other than 1, negatives included, makes team A team 0.
    const std::int32_t a = team == 1 ? 1 : 0;
    const std::int32_t b = 1 - a;
    ResetPlayerRoleTable();
    // Clearing the latch lets the scene's first non-forced SetCuePair take effect.
    g_cueRegisters.cuePairLatch = 0;
    // Entry 48 is the one fixed "nobody" entry: -1 where the reset left -3.
    Role(kRoleNobody) = -1;

    Role(kRoleRandomFeatured) = RandomTeamRolePlayer();
    // Example: featured -1 gives star 1; any other value is used as given.
    const std::int32_t star = featured == -1 ? 1 : featured;
    Role(kRoleFeatured) = star;

    // Team A.
    Role(kRoleTeamAFirst) = NamedOrUnitPlayer(a, star, star, star);
    Role(kRoleTeamASecond) = FindUnitPlayerExcept(a, star, Role(kRoleTeamAFirst), Role(kRoleTeamAFirst));
    Role(kRoleTeamAGoalie) = Goalie(a);
    Role(kRoleTeamAOtherGoalie) = OtherGoalie(a, Role(kRoleTeamAGoalie));
    Role(kRoleTeamAPlaceFour) = FeaturedPlaceFour(a, eventKind);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kTeamAPlaces)); ++i)
        Role(kRoleTeamAPlaces + i) = GetUnitPlayerSlot(a, kTeamAPlaces[i]);
    Role(kRoleTeamACoach) = kFirstCoachSlot + a;
    // The bench must not repeat the featured player or team A's place entries, so they are read
    // back from entries already written.
    const std::int32_t benchExcludedA[] = {Role(kRoleFeatured),       Role(kRoleTeamAPlaceFour),
                                           Role(kRoleTeamAPlaces),    Role(kRoleTeamAPlaces + 1),
                                           Role(kRoleTeamAPlaces + 2), Role(kRoleTeamAPlaces + 3)};
    FillBench(a, kRoleTeamABench, benchExcludedA, static_cast<std::int32_t>(std::size(benchExcludedA)));
    FillBox(a, kRoleTeamABox);

    // Team B.
    Role(kRoleTeamBFirst) = NamedOrUnitPlayer(b, -1, -1, -1);
    Role(kRoleTeamBSecond) = FindUnitPlayerExcept(b, Role(kRoleTeamBFirst), Role(kRoleTeamBFirst), Role(kRoleTeamBFirst));
    Role(kRoleTeamBGoalie) = Goalie(b);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kTeamBPlaces)); ++i) {
        std::int32_t slot = GetUnitPlayerSlot(b, kTeamBPlaces[i]);
        // An empty place falls back to another line-up player besides B's first, second and
        // goalie. The same fallback may fill several places. When none is found the entry gets
        // team B's no-player mark.
        if (slot < 0) slot = FindUnitPlayerExcept(b, Role(kRoleTeamBFirst), Role(kRoleTeamBSecond), Role(kRoleTeamBGoalie));
        Role(kRoleTeamBPlaces + i) = slot < 0 ? NoPlayer(b) : slot;
    }
    Role(kRoleTeamBCoach) = kFirstCoachSlot + b;
    const std::int32_t* placesB = &Role(kRoleTeamBPlaces);
    // Team B's bench leaves out the five place entries just written, read straight from the table.
    FillBench(b, kRoleTeamBBench, placesB, static_cast<std::int32_t>(std::size(kTeamBPlaces)));
    FillBox(b, kRoleTeamBBox);

    // The fixed teams.
    Role(kRoleTeam0Coach) = kFirstCoachSlot;
    FillBench(0, kRoleTeam0Bench, nullptr, 0);
    // Team 0's places carry the last known player forward, seeded by the bench's ninth entry.
    // Example: places 3, 5, 1, 2 giving 7, -1, 9, -1 write 7, 7, 9, 9, and the last place entry
    // gets 9 again.
    std::int32_t carried = Role(kRoleTeam0Bench + kRoleBenchCount - 1);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kTeamAPlaces)); ++i) {
        const std::int32_t slot = GetUnitPlayerSlot(0, kTeamAPlaces[i]);
        if (slot >= 0) carried = slot;
        Role(kRoleTeam0Places + i) = carried;
    }
    // Entry 64 sits right after the four place entries 60-63.
    Role(kRoleTeam0LastPlace) = carried;
    Role(kRoleTeam0Goalie) = Goalie(0);
    Role(kRolePlayPhaseFirst) = -1;
    Role(kRoleTeam1Coach) = kFirstCoachSlot + 1;
    FillBench(1, kRoleTeam1Bench, nullptr, 0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kTeamBPlaces)); ++i)
        Role(kRoleTeam1Places + i) = GetUnitPlayerSlot(1, kTeamBPlaces[i]);
    Role(kRoleTeam1Goalie) = Goalie(1);
    Role(kRoleTeam1ExtraAttacker) = GetUnitPlayerSlot(1, kExtraAttackerPlace);
    Role(kRolePlayPhaseSecond) = -2;
    Role(kRoleReferee) = kRefereeSlot;
    Role(kRoleCrowdFirst) = Role(kRoleCrowdSecond) = kCrowdSlot;

    // The skaters and the match's own players.
    FillSkaters(a, kRoleTeamASkaters, Role(kRoleTeamAPicked));
    FillSkaters(b, kRoleTeamBSkaters, Role(kRoleTeamBPicked));
    Role(kRoleMarkedPlayer) = -1;
    // The random featured player's team is read from his slot: any slot from kTeamPlayerCount up
    // counts as team 1.
    const std::int32_t pickerTeam = Role(kRoleRandomFeatured) >= kTeamPlayerCount ? 1 : 0;
    std::int32_t special = FindUnitPlayerExcept(pickerTeam, -1, -1, -1);
    // The picker's team has no line-up player, so the other team is tried.
    if (special < 0) special = FindUnitPlayerExcept(1 - pickerTeam, -1, -1, -1);
    Role(kRoleSpecialPlayer) = special;
    std::int32_t skater = 0;
    // Draws an index among team A's skaters and redraws while it hits the featured player.
    do {
        skater = a * kTeamPlayerCount + CrtRand() % kRoleSkaterCount;
    } while (skater == Role(kRoleFeatured));
    Role(kRoleRandomSkater) = skater;
    // With no opponent given, any line-up player of team B is taken.
    Role(kRoleOpponent) = opponent != -1 ? opponent : FindUnitPlayerExcept(b, -1, -1, -1);
    return Role(kRoleFeatured);
}
