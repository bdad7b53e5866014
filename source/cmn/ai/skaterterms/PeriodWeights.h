// How far the game has run, as the skaters' decision terms and the line
// choice weigh it: the share of the period played, scaled down in the
// earlier periods, and the weights that lean on it.
#pragma once

// (1 - clock seconds / 1200) x 0.85, 0.9 or 0.95 in periods 0, 1 and 2; 1.0
// in the shootout; unscaled in overtime.
float PeriodProgressFactor();
// 1 - the progress factor x (1 - the tuning's period weight A or B): 1 at
// the start of the game, falling towards that weight at its end.
float PeriodWeightA();
float PeriodWeightB();
