// How a skater scores the options of his play (numbers 0 to 5 as the
// callers use them): the option tables by position kind, and the scores of
// carrying, supporting and receiving a pass. The tables are tuning data
// (CAITuning), an entry per position kind (the role record's position code)
// and option.
#pragma once

#include <cstdint>

class PlayerAI;
class tCanSkate;
class tPlayer;

// The position option table's entry (kind x 6 + option); 0 for a player
// without the puck beyond the blue line (depth 1324) while the puck is
// beyond a goal line (|z| > 4176). 0 for an entry outside the table.
float PositionTable(const PlayerAI& record, std::int32_t option);
// The sister tables' entries (kind x 6 + option) and (kind x 6 + option + 1).
float PositionTableB(const PlayerAI& record, std::int32_t option);
float PositionTableC(const PlayerAI& record, std::int32_t option);

// -9999 for 30 frames after the face-off record's time. Else the table plus
// the threat; short of the blue line plus the situation bonus while the
// comparison word's high byte is non-zero and above its low byte, less 50
// otherwise. Weighed by the manpower factor f and the carrier weight k:
// short-handed or even under play style 2 in the own half k f (c - 40);
// else, short-handed or even, play style 1 adds the corner penalty; f c k.
float CarrierOptionScore(std::int32_t option, const tPlayer* actor);
// 100 x rating blend B; the carrier's x 1.1 with the mode bit while he is
// first in his team's depth order, and x (1 + 0.5 x his hand-off ability).
float CarrierSkillScore(const tPlayer* actor);
// (threat + table) x rating blend C.
float SupportScore(std::int32_t option, const tPlayer* actor);
// A pass's value to the receiver: 0 for option 4 when it crosses the goal
// crease box of his attacked end; else rating blend B x (table B + angle
// score - his threat - the distance falloff), cut to 0 when the carrier is
// deeper than the option's limit (option 3: his depth + 1200, 0 short of the
// blue line; 4 and 5: his depth + 312, 2 less when the pair may check each
// other; others: no limit, 0 short of the blue line).
float ReceiverOptionScore(std::int32_t option, tPlayer* receiver, const tPlayer* carrier);
// How the two stand to each other for a pass: 0 in situation kinds 11 and
// 14 while the receiver faces his attacked net (octant 0-2, 6, 7); else a
// base by the carrier's octant to the receiver plus a term by the receiver's
// octant to the carrier, for options 3 to 5 scaled by his facing of the
// net, less 10 inside the blue lines with a teammate near and a wall within
// 720.
float ReceiverAngleScore(tPlayer* receiver, const tPlayer* carrier, std::int32_t option);
