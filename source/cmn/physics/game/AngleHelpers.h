// Angle operations on headings and turn limits, shared by the collision layer
// and the skater, goalie and tactics code. Angles are radians in [0, 2 pi)
// (WrapAngle); where an angle above pi is read as signed it stands for
// angle - 2 pi, a turn to the other side.
#pragma once

// lo <= angle <= hi; for an arc that crosses zero (lo > hi) also
// angle >= lo or angle <= hi.
bool IsAngleBetween(float lo, float hi, float angle);
// The angle read as signed, times t, wrapped back into one turn.
float ScaleAngle(float angle, float t);
// From `from` towards `to` by the fraction t of the wrapped difference; for
// t in [0, 1] this moves along the shorter arc.
float LerpAngle(float from, float to, float t);
// The signed angle held within the limit's magnitude on its own side: an
// angle up to pi is at most the magnitude, one above pi at least its
// negative.
float ClampAngle(float angle, float limit);
