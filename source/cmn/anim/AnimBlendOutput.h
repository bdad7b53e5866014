// AnimBlendOutput: what a character's state player hands the rest of the
// runtime each update: up to 16 weighted node records whose weights sum to 1,
// the six blended root values (a position offset and a rotation offset) and
// the current state's time and step.
#pragma once

#include "cmn/anim/AnimNodeRecord.h"

struct AnimBlendOutput {
    AnimNodeTable nodes;
    float rootValues[6];
    float currentTime;
    float currentStep;
};
