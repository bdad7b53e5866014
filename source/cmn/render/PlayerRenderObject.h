// The render objects of the players' views, both player pose objects: the
// full object of a player the scene draws, and PlayerRenderStub, which the
// views of the skills mini-game's absent players get. As yet the full object
// adds nothing to the pose object: there is no level of detail to decide
// whether the player or its face is seen.
#pragma once

#include "cmn/app/framework/EventEmitter.h"

class PlayerRenderObject : public SYSTEM::EventEmitter {
public:
    // Whether the player's face is drawn this frame, which marks the
    // character's face animation. No face is drawn yet.
    virtual bool      IsFaceShown() const { return false; }
};

// Draws nothing and touches no scene variable: it is never bound, so it has
// no enable value and is never enabled.
class PlayerRenderStub final : public PlayerRenderObject {
public:
    void              Bind(const char*, int) override {}
};

// The stub for a scene name containing "stub", else the full object; null
// when memory runs out.
PlayerRenderObject*   CreatePlayerRenderObject(const char* sceneName);
