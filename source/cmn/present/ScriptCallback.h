// The cut-scene scripter's callback, through which the script player binds
// a script's objects to the match. As yet the match lends its scripts no
// actors, attachments, event sinks or update functions: a script plays on
// its own, unmirrored at the identity origin, with its objects' own scale.
#pragma once

#include <cstdint>

namespace Dravo {
class Record;
}

// True for the requests it serves (the start, the origin and the scale,
// each leaving what the script player preset); false, filling nothing, for
// the others.
bool ScriptCallback(std::int32_t code, Dravo::Record* object, std::int32_t value, void* inOut, void* out);
