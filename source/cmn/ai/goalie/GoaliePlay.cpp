// Goalie and special play's match calls (places only, as yet, but the play
// states' step).
#include "cmn/ai/goalie/GoaliePlay.h"

#include "cmn/ai/match/PlayFlow.h"

void CreatePhysicsWorld(ForwardingAllocator*) {}
void CreateGoaliePlayRecord() {}
void LoadFeetMatchTable() {}
void ResetPlayStateRecords() {}
void CreateContextualShots() {}
void PlayStateStep() { UpdatePlayState(); }
void ActorFrame() {}
void PadKeyBindingStep() {}

namespace PhysicsWorld {

void Update() {}

} // namespace PhysicsWorld

namespace GoaliePlayRecord {

void FirstStep() {}
void Step() {}

} // namespace GoaliePlayRecord
