// PuckRender: what the AI asks of the puck's render object, which the game
// rendering makes for the puck actor: to take the puck's world transform and
// to show or hide the puck. The game rendering installs the maker; without
// one the puck has no render object.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

class PuckRender {
public:
    virtual ~PuckRender() = default;
    virtual void SetWorldTransform(const ZK::Math::Matrix44& transform) = 0;
    // 1 shows the puck and its shadow, 0 hides them.
    virtual void SetVisible(std::int32_t value) = 0;
};

// The render object of the description's two values; the caller owns it.
using PuckRenderMaker = PuckRender* (*)(std::int32_t first, std::int32_t second);

// Null removes the maker.
void SetPuckRenderMaker(PuckRenderMaker maker);
// The puck's render object (description values 176 and 5); null without a
// maker.
PuckRender* CreatePuckRender();
