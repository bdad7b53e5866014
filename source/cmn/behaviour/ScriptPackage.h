// Script packages: files of compiled modules whose unbound behaviour classes
// are compiled scripts. Loading registers the modules and links every script
// in place; the package must stay in place and writable until it is unloaded.
#pragma once

#include "cmn/behaviour/YomResult.h"

#include <cstddef>
#include <cstdint>

namespace YOM {

// Checks the whole package (every offset, count, size and reference inside
// it, every class and function a script names registered) before anything is
// linked; a refused package leaves no module registered. Needs the registry
// and the script engine started.
YomResult LoadScriptPackage(std::uint8_t* package, std::size_t size);
// Releases the data objects the scripts referenced and unregisters the
// modules.
void UnloadScriptPackage(std::uint8_t* package, std::size_t size);

} // namespace YOM
