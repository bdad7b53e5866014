// The process-wide input frame source.
#include "cmn/app/framework/InputFrameSource.h"

namespace SYSTEM {

namespace {
InputFrameSource* g_source = nullptr;
}

InputFrameSource* GetInputFrameSource()
{
    return g_source;
}

void SetInputFrameSource(InputFrameSource* source)
{
    g_source = source;
}

} // namespace SYSTEM
