// How dangerous a shot is, on a scale of 0 to 100: four piecewise-linear
// curves (shot speed, the shooter's distance to the net, the sector of the
// net seen from the shooter and the shooting angle) weighted into one total,
// and a fifth curve that rates depth. One set exists while the match AI
// does.
#pragma once

#include "cmn/core/math/Curves.h"

#include <cstdint>

class tPlayer;

struct ShotQualityCurves {
    // Cleared when the set is made.
    std::int32_t words[5];
    CurveTable depth;     // quarter-inches past the blue line
    CurveTable speed;     // miles per hour
    CurveTable distance;  // quarter-inches
    CurveTable sector;    // 0 to 7
    CurveTable angle;     // radians
};

// The four terms of a rating and their clamped total.
struct ShotQualityResult {
    float speedTerm;
    float distanceTerm;
    float sectorTerm;
    float angleTerm;
    float total;
};

// Null while no set exists.
extern ShotQualityCurves* g_shotQualityCurves;

// A piecewise-linear lookup: the first y at or below the first point, the
// last y at or above the last, else the straight line between the two points
// around x. 0 for a curve without points.
float LookUpLinearCurve(const CurveTable& curve, float x);

// Makes the one set (a set already made stays). False when the memory for a
// curve cannot be had; no set exists then.
bool CreateShotQualityCurves();
// True when a set existed.
bool DestroyShotQualityCurves();

// The terms need the set. The speed term reads the speed of the shot being
// launched.
float ShotSpeedTerm();
float ShotDistanceTerm(const tPlayer* actor);
float ShotSectorTerm(const tPlayer* actor);
float ShotAngleTerm(const tPlayer* actor);
// 0.41 speed + 0.29 distance + 0.06 sector + 0.24 angle, clamped to
// [0, 100]; the terms and the total go into the result.
float RateShotQuality(ShotQualityResult* result, const tPlayer* actor);

// The curves at a given value.
float ShotSpeedCurveAt(float milesPerHour);
float ShotDistanceCurveAt(float distance);
float ShotSectorCurveAt(float sector);
float ShotAngleCurveAt(float radians);
