// The scripter's callback while the match binds nothing to its scripts.
#include "cmn/present/ScriptCallback.h"

#include "cmn/anim/ScriptActorObject.h"

bool ScriptCallback(std::int32_t code, Dravo::Record*, std::int32_t, void*, void*)
{
    switch (code) {
    case Dravo::kScriptStart:
    case Dravo::kScriptOrigin:
    case Dravo::kScriptScale:
        return true;
    default:
        return false;
    }
}
