// The process-wide input frame source.
#include "cmn/app/framework/InputFrameSource.h"

namespace SYSTEM {

namespace {
InputFrameSource* gSource = nullptr;
}

InputFrameSource* GetInputFrameSource()
{
    return gSource;
}

void SetInputFrameSource(InputFrameSource* source)
{
    gSource = source;
}

} // namespace SYSTEM
