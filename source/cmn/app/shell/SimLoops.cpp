// The match's simulation tasks.
#include "cmn/app/shell/SimLoops.h"

#include "cmn/app/shell/QorSystem.h"

namespace {

constexpr SYSTEM::TaskSchedule kSimLoop0Schedule{1, 2, 0};
constexpr SYSTEM::TaskSchedule kSimLoop1Schedule{1, 2, 1};
// How far ahead the free puck's path is forecast.
constexpr float kPuckForecastLimit = 61.0f;
// The stoppage a live play without overrides is asked for on every step.
constexpr int kStoppageRuleCheck = 3;
// The record kind released at the end of each full SimLoop0 step.
constexpr int kMatchStepRecords = 1;

} // namespace

SimLoop0::SimLoop0(SYSTEM::System& parent, QorSystem& game) : Task(parent, "SimLoop0", kSimLoop0Schedule), game_(game) {}

SimLoop1::SimLoop1(SYSTEM::System& parent, QorSystem& game) : Task(parent, "SimLoop1", kSimLoop1Schedule), game_(game) {}

// The body pass over the actor slots runs only under a debug option that
// this program never has.
void SimLoop0::Tick()
{
    SimulationState& simulation = game_.Simulation();
    const SessionServices& s = game_.GetSessionServices();
    // The lock is raised before the halted check, so it moves even when halted. SimLoop1 lowers
    // it, keeping it non-zero between the two ticks so SetSimulationMode waits.
    ++simulation.stepLock;
    if (simulation.current == SimulationState::kHalted) return;
    s.updatePeriodProgress(0);
    s.renderWorldStepUpdate();
    s.renderGlueStep();
    if (Presentation* presentation = game_.GetPresentation()) s.checkPresentationScripts(*presentation);
    s.tacticsStep();
    // Reduced simulation runs the early updates plus actorsStep and nothing more.
    if (simulation.current == SimulationState::kReduced) {
        s.actorsStep();
        return;
    }
    s.evaluateBoneTables();
    // The goalie's first step runs once, on the first full step of the match.
    if (!simulation.goalieFirstStepDone) {
        s.goaliePlayFirstStep();
        simulation.goalieFirstStepDone = true;
    }
    s.updateCollisionManager();
    s.predictPuckPath(kPuckForecastLimit);
    s.updateFormationSpots();
    s.resetPlayerSlotsForPlay();
    // On the first live step, firstStep is cleared instead of posting; any step that is not live
    // also clears it.
    const bool live = s.isPlayLive();
    if (live && !simulation.firstStep) s.postTeamPositionMessages();
    else simulation.firstStep = false;
    s.updateMomentum();
    // On each live step, stoppage 3 is called unless overridden or in a shootout.
    if (live && !s.isStoppageOverridden() && !s.isShootout()) s.callStoppage(kStoppageRuleCheck);
    s.playStateStep();
    s.situationStep();
    s.actorsStep();
    s.aiRulesStep();
    s.refereeStep();
    s.tacticalPositionStep();
    s.commentaryStep();
    s.releaseStepRecords(kMatchStepRecords);
}

void SimLoop1::Tick()
{
    SimulationState& simulation = game_.Simulation();
    const SessionServices& s = game_.GetSessionServices();
    // Undoes SimLoop0's increment, bringing the lock back to zero once both ticks of a step have
    // run.
    --simulation.stepLock;
    if (simulation.current == SimulationState::kHalted) return;
    // Both countdowns run for side 0 and then side 1 on every step that is not halted.
    s.teamCountdownA(0);
    s.teamCountdownA(1);
    s.teamCountdownB(0);
    s.teamCountdownB(1);
    s.userControlScan();
    // Reduced simulation stops after the user control scan.
    if (simulation.current == SimulationState::kReduced) return;
    s.actorFrame();
    s.physicsWorldUpdate();
    s.puckUpdate();
    s.goaliePlayStep();
    s.advanceGameClock();
    s.contextualShotsStep();
    s.padKeyBindingStep();
}
