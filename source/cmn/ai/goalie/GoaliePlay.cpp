// Goalie and special play's match calls (places only, as yet).
#include "cmn/ai/goalie/GoaliePlay.h"

void CreatePhysicsWorld(ForwardingAllocator*) {}
void CreateGoaliePlayRecord() {}
void LoadFeetMatchTable() {}
void ResetPlayStateRecords() {}
void CreateContextualShots() {}
void PlayStateStep() {}
void ActorFrame() {}
void PadKeyBindingStep() {}

namespace PhysicsWorld {

void Update() {}

} // namespace PhysicsWorld

namespace GoaliePlayRecord {

void FirstStep() {}
void Step() {}

} // namespace GoaliePlayRecord
