// A small match for the skaters' option scores and play tests: a puck, both
// nets, a skater of each team with an AI record, all attacking +z at full
// strength, the teams' line-ups and the tuning kept and restored.
#pragma once

#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/core/math/Angle.h"
#include "cmn/league/gamedata/GameData.h"

namespace AITest {

class SkaterTermsFixture : public TeamsFixture {
protected:
    static constexpr float kPi = ZK::Math::kPi;

    SkaterTermsFixture()
    {
        g_aiPuck = &puck_;
        g_gameData.match.rules = 0;
        for (Skater* player : {&actor_, &mate_, &other_}) {
            player->SetNets(&positiveNet_, &negativeNet_);
            player->SetAttacksPositiveEnd(true);
        }
        actor_.SetPlayerAI(&record_);
        mate_.SetPlayerAI(&mateRecord_);
        other_.SetPlayerAI(&otherRecord_);
    }

    // The play style in bits 11-12 of the rules word.
    static void SetPlayStyle(std::uint32_t style) { g_gameData.match.rules = style << 11; }
    static void SetDistanceToOpponent(Skater& player, float d)
    {
        player.GetListNode(tPlayer::kListByAttackedNet).distance = d;
    }
    // Placed, facing and moving along the heading, with its frames updated.
    static void Put(Skater& player, float x, float z, float heading = 0.0f)
    {
        player.PlacedBody().Place(x, 0.0f, z, heading);
        player.PlacedBody().SetHeading(heading);
        if (PlayerAI* record = player.GetPlayerAI()) record->UpdateFrames();
    }
    // Every attribute of the first row at the value.
    static void Rate(Skater& player, std::int32_t value)
    {
        for (std::int32_t n = 0; n < tPlayer::kAttributeCount; ++n) player.SetAttribute(0, n, value);
    }

    KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    KeepGlobal<GameData> gameData_{g_gameData};
    KeepGlobal<CAITuning> tuning_{g_aiTuning};
    KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    KeepGlobal<MatchRecord> match_{g_matchRecord};
    Puck puck_;
    Net positiveNet_{45, 4166.0f};
    Net negativeNet_{44, -4166.0f};
    Skater actor_{3};
    Skater mate_{4};
    Skater other_{23};
    PlayerAI record_{&actor_};
    PlayerAI mateRecord_{&mate_};
    PlayerAI otherRecord_{&other_};
};

}  // namespace AITest
