// The graphics runtime with the animation records declared and the
// evaluator plug-ins registered, from Start to Stop.
#pragma once

#include "cmn/anim/zkgl/EvalPluginRegistry.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "support/AnimRecordDeclarations.h"

namespace zkgltest {

// False when a step fails; Stop undoes what Start did either way.
inline bool StartEvalRuntime()
{
    ZkglCore::RegisterStartupData();
    ZkglCore::Runtime::SetDeferFrames(0);
    ZkglCore::Runtime::SetMoveCallback(nullptr);
    if (ZkglCore::Runtime::Startup() != ZkglCore::kResultOk) return false;
    ZkglCore::TypeRegistry* types = ZkglCore::GetTypeRegistry();
    return types->ParseText(kAnimRecordDeclarations) == ZkglCore::kResultOk &&
           types->ParseText(AnimEvaluatorDeclarations().c_str()) == ZkglCore::kResultOk &&
           ZkglAnim::RegisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder(), {0}) == ZkglCore::kResultOk;
}

inline bool StopEvalRuntime()
{
    ZkglAnim::UnregisterAnimEvalPlugins(ZkglAnim::GetEvalPluginRegistryHolder());
    const bool stopped = ZkglCore::Runtime::Shutdown() == ZkglCore::kResultOk;
    ZkglCore::ReleaseStartupData();
    return stopped;
}

} // namespace zkgltest
