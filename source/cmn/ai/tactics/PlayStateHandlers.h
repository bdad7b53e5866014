// The team AI's handlers of the play-state machine: the enter of the
// face-off (with its placement step), the enter of live play, the exit of
// the fight, the enter of the after-fight state, the update between plays
// and the resume after an intermission.
#pragma once

// Outside the shootout after a period end AI message 12; the AI flow reset,
// the players placed, the player slots cleared, the camera unfrozen and 5
// render ticks skipped.
void EnterFaceoffState();
// Places the players for the face-off; true when nothing is left to do. As
// yet there is no formation to skate to: at once.
bool FaceoffPlacementStep();
// The puck is dropped: whistle and call kind cleared, the celebration flag
// down; for a penalty shot or shootout attempt the puck's possession reset
// and the attempt's audio event; outside the shootout AI message 5 after a
// goal.
void HandleStoppageEnd();
// The players stand placed again and the player slots are cleared.
void ExitFightState();
// The after-fight presentation with the camera frozen and the script
// stopped; then between plays, and the fight no longer holds the stoppage.
void EnterAfterFightState();
// Between plays: the intermission, the penalty display, the next period,
// the end of the game, or the next face-off.
void AdvanceAfterStoppage();
// After the intermission: play resumes between plays with the pending cue
// posted and the deferred presentation step and line change served.
void ResumePlay();
