// What the animation database asks of the behaviour engine's library table:
// libraries by name and their named entries, and the three engine events
// "Start", "End" and "Phase" of the event library "DravoEvents" that
// transitions anchor on.
#pragma once

#include "cmn/behaviour/TypeLibrary.h"

#include <cstdint>

namespace Dravo {

// The library whose id is the engine's hash of the name, or none.
YOM::TypeLibrary GetLibraryByName(const char* name);
// The id of that library's first entry named exactly entryName; 0 when the
// library or the entry is missing.
std::uint32_t LookupLibraryEntry(const char* libraryName, const char* entryName);

// Sets the three engine event ids (0 for each that is missing); every load of
// a database does, and the last load wins.
void LookupEngineEvents();
std::uint32_t StartEventId();
std::uint32_t EndEventId();
std::uint32_t PhaseEventId();

} // namespace Dravo
