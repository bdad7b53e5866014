// Move-table selection.
//
// The target is taken in the actor's frame: target - reference turned about
// the vertical axis by minus the actor's heading. An entry is eligible when
// its level is below the limit, its kind lets it pass (keyed entries: once a
// keyed entry was chosen in this run, only the given key, and a change of
// key is a key switch; in the special game mode only categories 12 and 13),
// its condition answers 1 and the target lies within the entry's reach of
// its offset for the actor's hand (scaled by the actor's size) and within 48
// in height. Of the eligible entries the higher category wins, then a key
// switch, then the higher order byte, then the smaller squared distance; an
// entry never replaces an equal one. A rank (127 for entries without one)
// above the best's makes the entry compete with 999999.875 as its distance.
#include "cmn/ai/moveselect/MoveSelection.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/skatermoves/MoveConditions.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"

using ZK::Math::Vector3;

namespace {

constexpr std::int32_t kNoMoveRank = 127;
// The only keyed categories of the special game mode.
constexpr std::int32_t kSpecialModeFirstCategory = 12;
constexpr std::int32_t kSpecialModeLastCategory = 13;

bool IsSpecialGameMode() { return g_matchAIGlobals.modeRecord.flag != 0 && g_matchAIGlobals.modeRecord.word == 1; }

// v turned about the vertical axis by h: a heading grows by h.
Vector3 TurnAboutVertical(const Vector3& v, float h)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCosF(h, &sine, &cosine);
    return {v.x * cosine + v.z * sine, v.y, v.z * cosine - v.x * sine};
}

struct MoveSelectionState {
    const CSkaterMove* best = nullptr;
    float bestDistanceSq = 0.0f;
    std::int32_t bestRank = kNoMoveRank;
    bool keyedChosen = false;
    std::int32_t lastKey = 0;
};

// Whether a keyed entry may be taken, and whether it switches the key.
bool KeyedEntryPasses(const CSkaterMove& entry, std::int32_t key, const MoveSelectionState& state, bool* keySwitch)
{
    if (IsSpecialGameMode())
        return entry.category >= kSpecialModeFirstCategory && entry.category <= kSpecialModeLastCategory;
    if (key == 0 || !state.keyedChosen) return true;
    if (entry.key != key) return false;
    *keySwitch = key != state.lastKey;
    return true;
}

bool Replaces(const CSkaterMove& entry, bool keySwitch, float distanceSq, const MoveSelectionState& state)
{
    const CSkaterMove* best = state.best;
    if (!best || entry.category > best->category) return true;
    if (entry.category != best->category) return false;
    if (keySwitch || entry.order > best->order) return true;
    return entry.order == best->order && distanceSq < state.bestDistanceSq;
}

}  // namespace

const CSkaterMove* SelectMoveEntry(const MoveTable& table, const MoveSelectionRequest& request, std::int32_t levelLimit,
                                   std::int32_t key)
{
    ClearMoveConditions();
    tCanSkate* actor = request.actor;
    const CTrajectory* body = actor->GetBody();
    Vector3 offset;
    Vector3::Sub(&request.target, &request.reference, &offset);
    const Vector3 local = TurnAboutVertical(offset, WrapAngle(-body->GetHeading().Value()));
    const float scale = actor->GetSizeFactor();
    const std::int32_t hand = actor->IsRoleZero() ? 1 : 0;

    MoveSelectionState state;
    for (std::int32_t i = 0; i < table.count; ++i) {
        const CSkaterMove& entry = *table.entries[i];
        if (entry.level >= levelLimit) continue;
        bool keySwitch = false;
        if (entry.kind == kMoveKindKeyed && !KeyedEntryPasses(entry, key, state, &keySwitch)) continue;
        if (GetMoveCondition(&entry, actor, request.target) != 1) continue;

        const Vector3& reach = entry.offsets[hand];
        const Vector3 d{local.x - reach.x * scale, local.y - reach.y * scale, local.z - reach.z * scale};
        float distanceSq = d.LengthSquared();
        if (!(distanceSq <= GetMoveDistanceSq(&entry, actor)) || AbsF(d.y) > kMoveHeightTolerance) continue;

        const std::int32_t rank = entry.kind == kMoveKindRanked ? entry.rank : kNoMoveRank;
        if (rank >= 0 && rank > state.bestRank) distanceSq = kOutrankedMoveDistanceSq;
        if (!Replaces(entry, keySwitch, distanceSq, state)) continue;
        state.best = &entry;
        state.bestRank = rank;
        state.bestDistanceSq = distanceSq;
        if (entry.kind == kMoveKindKeyed) {
            state.keyedChosen = true;
            state.lastKey = entry.key;
        }
    }
    return state.best;
}
