// AnimAnchorController: a character's animation controller, which turns
// what the character plays into a pose and keeps its root, the anchor, in
// step with the animation's own motion. This is the part that the state
// player and the warpers use: the anchor source the owner points it at, the
// blend output the state player fills, and the mirror flag XOR-ed into
// everything the character plays.
#pragma once

#include "cmn/anim/AnimBlendOutput.h"

class AnimAnchorController {
public:
    // Construct: no anchor source, an empty blend output, not mirrored.
    AnimAnchorController();
    AnimAnchorController(const AnimAnchorController&) = delete;
    AnimAnchorController& operator=(const AnimAnchorController&) = delete;

    // The virtual operations, in their slot order.
    virtual ~AnimAnchorController() = default;  // 0

    // The owner's anchor position (three floats) and rotation (x, y, z, w);
    // both stay the owner's.
    void SetAnchorSource(const float* position, const float* rotation);
    const float* GetAnchorPosition() const { return anchorPosition_; }
    // The identity while no source is set.
    const float* GetAnchorRotation() const;

    AnimBlendOutput& GetBlendOutput() { return blendOutput_; }
    const AnimBlendOutput& GetBlendOutput() const { return blendOutput_; }
    bool IsMirrored() const { return mirror_; }
    void SetMirror(bool mirror) { mirror_ = mirror; }

private:
    const float* anchorPosition_ = nullptr;
    const float* anchorRotation_ = nullptr;
    AnimBlendOutput blendOutput_ = {};
    bool mirror_ = false;
};
