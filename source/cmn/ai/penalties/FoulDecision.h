// The referee's decision on a foul that the contact code reports: no call, a
// penalty or a penalty shot, drawn against the foul's call probability; the
// penalty code of a called foul, raised as a stoppage; and the award of a
// penalty shot.
#pragma once

#include <cstdint>

class CAIMessage;
class tCanSkate;
struct FoulReport;

enum PenaltyDecision : std::int32_t {
    kNoPenaltyCall = 0,
    kPenaltyCall = 1,
    kPenaltyShotCall = 2,
};

// Stoppage reasons of a foul.
inline constexpr std::int32_t kPenaltyReasonRoughing = 23;
inline constexpr std::int32_t kPenaltyReasonInterference = 27;
inline constexpr std::int32_t kPenaltyReasonPenaltyShot = 33;
// The offender is kept out of play this long after a penalty shot award.
inline constexpr std::int32_t kPenaltyShotOffenderFreeze = 50;

// No call while play is stopped, with penalties off (bits 6-8 of the game
// settings word) or within 60 ticks of the face-off stamp; a penalty shot
// for a qualifying foul; otherwise a penalty when AIRand(1000) x 0.001 falls
// below the call probability x the penalty level's factor; a foul of team 1
// that a draw just above it spared posts AI message 30.
std::int32_t DecidePenaltyCall(const tCanSkate* offender, const FoulReport& report, std::int32_t penaltyWorthy);
// The call probability before the level and frequency factors.
float FoulSeverity(const FoulReport& report, std::int32_t penaltyWorthy);
// A trip, hook or hold of the carrier on a breakaway, by a skater on a
// skater, with the penalty-shot chance.
bool IsPenaltyShotFoul(const FoulReport& report);
// The penalty code of the foul's kind (the off-puck code when the victim
// neither has the puck nor last took control of it), raised as a stoppage;
// 0 and nothing without a check message.
std::int32_t EvaluateFoulType(const FoulReport& report, const CAIMessage* checkMessage);
// The victim shoots for his team; play stops for the penalty shot, the call
// against the offender (message 28) and the award (message 73) are posted,
// and the offender is kept out of play.
void AwardPenaltyShot(const FoulReport& report);
