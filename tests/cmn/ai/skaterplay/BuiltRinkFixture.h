// The standard rink with its boards mesh built in the physics library's
// memory, the rink's records kept and restored.
#pragma once

#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/physics/PhysicsFixture.h"

#include <algorithm>
#include <iterator>

namespace AITest {

class BuiltRinkFixture : public PhysicsTest::LibraryFixture {
protected:
    BuiltRinkFixture()
    {
        std::copy(std::begin(g_boardCornerCentres), std::end(g_boardCornerCentres), std::begin(savedCorners_));
        g_gameData.match.rules = 0;
        SetUpRinkGeometry(kRinkNormal);
    }
    ~BuiltRinkFixture() override
    {
        DestroyBoardsMesh();
        std::copy(std::begin(savedCorners_), std::end(savedCorners_), std::begin(g_boardCornerCentres));
    }

    KeepGlobal<RinkDimensions> rink_{g_rinkDimensions};
    KeepGlobal<std::int32_t> layout_{g_rinkLayout};
    KeepGlobal<GameData> gameData_{g_gameData};
    ZK::Math::Vector2 savedCorners_[kBoardCornerCount];
};

}  // namespace AITest
