// The fight's action and outcome tables.
#include "cmn/ai/fights/FightTables.h"

#include "cmn/ai/fights/FightRecords.h"
#include "cmn/ai/fights/FightResolution.h"


namespace {

// Records with this action answer the request a fighter makes as its animation ends; each has
// outcome 0 and no draw, so the computer never picks one.
constexpr std::int32_t kEnded = kFightAnimationEnded;

// Searched front to back for the first record whose state key, frame range and action all match,
// stopping at the -1 marker, so order settles overlaps. Example: a fighter in state key 0
// requesting 1 gets outcome 1, which puts the other fighter in key 8; there a reply of 3 within
// frames 0 to 4 gives outcome 19. FightDrawB sits only on actions 3 and 4, FightDrawC only on 1
// and 2.
const FightAction g_fightActions[kFightActionCount] = {
    {0, 0, 999, 1, 1, 0, FightDrawA},
    {0, 0, 999, 3, 16, 0, FightDrawA},
    {0, 0, 999, 2, 6, 0, FightDrawA},
    {0, 0, 999, 4, 11, 0, FightDrawA},
    {0, 0, 999, kEnded, 0, 0, nullptr},
    {8, 0, 4, 3, 19, 5, FightDrawB},
    {1, 15, 18, 1, 1, 19, FightDrawA},
    {8, 0, 999, kEnded, 0, 0, nullptr},
    {1, 0, 999, kEnded, 0, 0, nullptr},
    {9, 0, 4, 4, 14, 4, FightDrawB},
    {3, 14, 17, 2, 6, 18, FightDrawA},
    {9, 0, 999, kEnded, 0, 0, nullptr},
    {3, 0, 999, kEnded, 0, 0, nullptr},
    {4, 17, 22, 1, 21, 23, FightDrawC},
    {10, 0, 2, 1, 5, 3, FightDrawA},
    {10, 10, 15, 2, 7, 16, FightDrawA},
    {10, 14, 16, 1, 1, -1, FightDrawC},
    {4, 0, 999, kEnded, 0, 0, nullptr},
    {2, 0, 999, kEnded, 0, 0, nullptr},
    {5, 0, 999, kEnded, 0, 0, nullptr},
    {10, 0, 999, kEnded, 0, 0, nullptr},
    {6, 14, 18, 2, 22, 19, FightDrawC},
    {11, 0, 2, 2, 8, 3, FightDrawA},
    {11, 7, 12, 1, 2, 13, FightDrawA},
    {11, 15, 20, 2, 6, -1, FightDrawC},
    {6, 0, 999, kEnded, 0, 0, nullptr},
    {7, 0, 999, kEnded, 0, 0, nullptr},
    {11, 0, 999, kEnded, 0, 0, nullptr},
    {12, 0, 999, kEnded, 0, 0, nullptr},
    {13, 0, 999, kEnded, 0, 0, nullptr},
    {15, 0, 4, 3, 19, 5, FightDrawB},
    {16, 0, 4, 4, 14, 5, FightDrawB},
    {-1, 0, 0, 0, 0, 0, nullptr},
};

// The event lists: {handler, side, key, first and second percentage, boost}.
const FightEvent g_fightEventsE0[] = {
    {BurnRandomIfMarked, 0, 0, 2, 0, 0},
    {BurnRandomIfMarked, 0, 0, 2, 0, 0},
};
// Shared by outcomes 1 and 2: the struck fighter loses strength at key 8, then shows its hits at
// keys 9 and 10 and may lose its helmet at key 9.
const FightEvent g_fightEventsE1[] = {
    {FightStrengthDrain, 1, 8, 100, 25, 0},
    {FightHitEffect, 1, 9, 0, 0, 0},
    {FightHitEffect, 1, 10, 0, 0, 0},
    {FightHelmetCheck, 1, 9, 0, 0, 0},
};
const FightEvent g_fightEventsE6[] = {
    {FightStrengthDrain, 1, 7, 100, 20, 0},
};
// Outcomes 15 and 20 use this list; side 0 means the acting team's own fighter takes the drain and
// the hits.
const FightEvent g_fightEventsE15[] = {
    {FightStrengthDrain, 0, 8, 100, 30, 0},
    {FightHitEffect, 0, 9, 0, 0, 0},
    {FightHitEffect, 0, 10, 0, 0, 0},
};
const FightEvent g_fightEventsE21[] = {
    {FightStrengthDrain, 1, 6, 100, 45, 1},
    {FightHitEffect, 1, 10, 0, 0, 0},
    {FightHitEffect, 1, 11, 0, 0, 0},
    {FightHelmetCheck, 1, 9, 0, 0, 0},
};
// Knockout outcome 23's list; outcome 24's below differs only in the sound's key, 10 instead of
// 11. Both drain with a first percentage of 10000, where the other drains use 100.
const FightEvent g_fightEventsE23[] = {
    {FightSound, 0, 11, 0, 0, 0},
    {FightStrengthDrain, 1, 11, 10000, 0, 0},
    {FightHitEffect, 1, 12, 0, 0, 0},
    {FightHitEffect, 1, 13, 0, 0, 0},
};
const FightEvent g_fightEventsE24[] = {
    {FightSound, 0, 10, 0, 0, 0},
    {FightStrengthDrain, 1, 11, 10000, 0, 0},
    {FightHitEffect, 1, 12, 0, 0, 0},
    {FightHitEffect, 1, 13, 0, 0, 0},
};

// Indexed by the outcome numbers that the action table and RemapKnockoutOutcome give, 0 to 24. An
// empty span means the outcome's animations run no events, and both animations may be the same, as
// in outcome 4.
const FightOutcome g_fightOutcomes[kFightOutcomeCount] = {
    {327, 328, 7.0f, 0, 0, g_fightEventsE0},
    {337, 338, 4.0f, 1, 8, g_fightEventsE1},
    {335, 336, 3.0f, 1, 13, g_fightEventsE1},
    {337, 348, 3.0f, 1, 3, {}},
    {337, 337, 3.0f, 1, 1, {}},
    {333, 334, 4.0f, 2, 4, {}},
    {347, 348, 4.0f, 3, 9, g_fightEventsE6},
    {341, 342, 4.0f, 3, 13, g_fightEventsE6},
    {343, 344, 4.0f, 2, 6, {}},
    {347, 347, 3.0f, 3, 3, {}},
    {347, 337, 3.0f, 3, 1, {}},
    {332, 331, 6.0f, 7, 11, {}},
    {344, 344, 4.0f, 7, 7, {}},
    {344, 334, 4.0f, 7, 5, {}},
    {344, 343, 4.0f, 6, 2, {}},
    {342, 341, 3.0f, 13, 1, g_fightEventsE15},
    {330, 329, 6.0f, 5, 10, {}},
    {334, 334, 5.0f, 5, 5, {}},
    {334, 344, 5.0f, 5, 7, {}},
    {334, 333, 5.0f, 4, 2, {}},
    {342, 341, 3.0f, 13, 3, g_fightEventsE15},
    {325, 326, 5.0f, 12, 13, g_fightEventsE21},
    {350, 349, 3.0f, 12, 13, g_fightEventsE21},
    {340, 339, 5.0f, 14, 15, g_fightEventsE23},
    {340, 339, 5.0f, 14, 16, g_fightEventsE24},
};

}  // namespace

const FightAction* FightActionTable() { return g_fightActions; }

const FightOutcome* FightOutcomeTable() { return g_fightOutcomes; }

// The outcomes remapped are exactly those running E1, E6 or E21, the lists that drain the other
// fighter; 15 and 20, whose drain falls on the acting fighter, stay as they are.
std::int32_t RemapKnockoutOutcome(std::int32_t outcome)
{
    switch (outcome) {
    case 1:
    case 2:
    case 21:
        return 23;
    case 6:
    case 22:
    case 7:
        return 24;
    default:
        return outcome;
    }
}
