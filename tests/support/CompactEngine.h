// The behaviour engine's core started as the game starts it, with the
// compact registry, its printing silenced: for tests of the registry's users.
// Header only: the support library does not link the engine.
#pragma once

#include "cmn/behaviour/Engine.h"

inline bool StartCompactEngine()
{
    YOM::EngineConfig config;
    config.registryMode = 1;
    config.print = [](const char*) {};
    return YOM::StartEngineCore(config);
}
