// Skater play's match calls (places only, as yet, but the rink set-up, the
// coach records and the tuning values no table gives).
#include "cmn/ai/skaterplay/SkaterPlay.h"

#include "cmn/ai/actors/ActorAnimationServices.h"
#include "cmn/ai/actors/ActorCollision.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/puck/PuckTouches.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/CoachRecord.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/core/math/Angle.h"
#include "cmn/physics/MeshTree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The boards mesh: eight straight quads and four corners of eight.
constexpr std::int32_t kBoardsMeshFaces = 40;
constexpr std::int32_t kBoardsMeshNodes = 47;

RinkDimensions RinkDimensionsOf(std::int32_t layout)
{
    switch (layout) {
    case kRinkLayoutWide: return {-2400.0f, 2400.0f, -4800.0f, 4800.0f, 4800.0f};
    case kRinkLayoutHalf: return {-2040.0f, 2040.0f, kBlueLineDepth, 4800.0f, 4080.0f};
    default: return {-2040.0f, 2040.0f, -4800.0f, 4800.0f, 4080.0f};
    }
}

// A straight wall from a to b (ice points (x, z)) as two quads split at the
// point s, each from the ice to the board height, its normal towards the
// ice when b lies to the right of a seen from the ice.
void AddStraightBoard(const ZK::Math::Vector2& a, const ZK::Math::Vector2& s, const ZK::Math::Vector2& b)
{
    for (const auto& [p0, p1] : {std::pair{a, s}, std::pair{s, b}})
        AddBoardQuad({p0.x, 0.0f, p0.y}, {p0.x, kBoardHeight, p0.y}, {p1.x, kBoardHeight, p1.y}, {p1.x, 0.0f, p1.y});
}

// The walls end where a corner's arc begins, or at the rink's corner where
// the layout builds none.
void BuildBoardsMesh()
{
    DestroyBoardsMesh();
    g_boardsMesh = new Physics::MeshTree(Physics::MeshTree::kMeshQuads, kBoardsMeshFaces, kBoardsMeshNodes);
    if (!g_boardsMesh) return;
    const RinkDimensions& rink = g_rinkDimensions;
    const bool farCornersOnly = g_rinkLayout == kRinkLayoutHalf;
    const float r = kBoardCornerRadius, nearInset = farCornersOnly ? 0.0f : r;
    const float midX = (rink.xMin + rink.xMax) * 0.5f, midZ = (rink.zMin + rink.zMax) * 0.5f;
    AddStraightBoard({rink.xMin + r, rink.zMax}, {midX, rink.zMax}, {rink.xMax - r, rink.zMax});
    AddStraightBoard({rink.xMax - nearInset, rink.zMin}, {midX, rink.zMin}, {rink.xMin + nearInset, rink.zMin});
    AddStraightBoard({rink.xMax, rink.zMax - r}, {rink.xMax, midZ}, {rink.xMax, rink.zMin + nearInset});
    AddStraightBoard({rink.xMin, rink.zMin + nearInset}, {rink.xMin, midZ}, {rink.xMin, rink.zMax - r});
    const float startHeadings[kBoardCornerCount] = {0.0f, 3.0f * ZK::Math::kPi / 2.0f, ZK::Math::kPi / 2.0f,
                                                    ZK::Math::kPi};
    const std::int32_t corners = farCornersOnly ? 2 : kBoardCornerCount;
    for (std::int32_t i = 0; i < corners; ++i)
        AddBoardCornerWall(g_boardCornerCentres[i], startHeadings[i], r, 0.0f, kBoardHeight, kBoardCornerSegments);
    g_boardsMesh->Build();
}

// Tuning values that no table of the set-up gives.
constexpr float kEnergyRecovery = 10.0f;
constexpr float kPeriodWeightB = 0.5f;
// Stoppage waits in AI frames (30 a second).
constexpr std::int32_t kStoppageWaitGoal = 150;
constexpr std::int32_t kStoppageWaitSpecial = 60;
constexpr std::int32_t kStoppageWaitBothHuman = 45;
constexpr std::int32_t kStoppageWaitOther = 75;

} // namespace

void CreateSkaterPlayObject() {}

void SetUpRinkGeometry(int rinkKind)
{
    g_rinkLayout = rinkKind == kRinkMiniGame ? kRinkLayoutHalf
                   : IsWideRinkSelected()    ? kRinkLayoutWide
                                             : kRinkLayoutNormal;
    g_rinkDimensions = RinkDimensionsOf(g_rinkLayout);
    ComputeBoardCornerCentres();
    BuildBoardsMesh();
}

void CreateActors()
{
    InstallActorCollisionQueries();
    g_puckReception.Clear();
    ClearPuckTouchers();
    g_aiPuck = new tPuck();
    g_aiActorSlotTable[kPuckSlot] = g_aiPuck;
}
void BindActorCharacters(std::span<PlayerAnimation* const> characters)
{
    InstallActorAnimationServices();
    const std::size_t slots = std::min(characters.size(), static_cast<std::size_t>(kActorSlotCount));
    // The actors with characters (kinds 0, 1, 2, 5 and 6) are the bipeds.
    for (std::size_t slot = 0; slot < slots; ++slot) {
        auto* actor = dynamic_cast<tThinkingBiped*>(g_aiActorSlotTable[slot]);
        PlayerAnimation* character = characters[slot];
        PlayerAnimationInterface* animation = actor ? actor->GetAnimationController() : nullptr;
        if (!character || !animation) continue;
        animation->SetNameList(AnimList::Current());
        character->AttachActor(animation, static_cast<CAIObject*>(actor));
        actor->SetHeadLook(&character->GetHeadLook());
    }
}
void SetActorAppearances() {}
void CreateAIEventDispatcher() {}
void ResetMatchAIState() { g_matchAIGlobals = {}; }
void CreateMatchPositionRecords() {}
void CreateTeamObjects()
{
    for (std::int32_t team = 0; team < 2; ++team) g_coaches[team].Init(team);
}
void ResetFormation(int) {}
void InitCheckReactions() {}
void SetUpTeamHelpers() {}
void SetUpAITuning()
{
    g_aiTuning.energyRecovery = kEnergyRecovery;
    g_aiTuning.periodWeightB = kPeriodWeightB;
    g_aiTuning.stoppageWaitGoal = kStoppageWaitGoal;
    g_aiTuning.stoppageWaitSpecial = kStoppageWaitSpecial;
    g_aiTuning.stoppageWait[0] = kStoppageWaitBothHuman;
    g_aiTuning.stoppageWait[1] = kStoppageWaitOther;
}
void ReadWrapAroundsBlock() {}
void PredictPuckPath(float) {}
void PostTeamPositionMessages() {}
void UpdateMomentum() {}

bool IsStoppageOverridden()
{
    return false;
}

void CallStoppage(int) {}

bool IsRestartPending() { return false; }

void SetUpOvertime() {}

namespace AIRules {

void Step() {}

} // namespace AIRules

namespace Puck {

void Update() {}

} // namespace Puck
