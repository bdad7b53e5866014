// What the engine's parts install in its stop: the hooks SND_Shutdown runs
// before it closes the output. Not part of the engine's interface.
#pragma once

// Defined only while the engine's own sources compile.
#ifndef QOR_SOUND_SOURCES
#error "cmn/sound/EngineHooks.h is internal to the sound engine"
#endif

namespace SoundEngineHooks {

using StopHook = int (*)();

void SetUnloadAllBanks(StopHook hook);
void SetFreeStreamPool(StopHook hook);

} // namespace SoundEngineHooks
