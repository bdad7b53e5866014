// The 2D image library's allocator.
#include "shape/cmn/ShapeAllocator.h"

namespace VorShape {

namespace {

ForwardingAllocator* g_shapeAllocator = nullptr;

} // namespace

void SetAllocator(ForwardingAllocator* allocator)
{
    g_shapeAllocator = allocator;
}

ForwardingAllocator* GetAllocator()
{
    return g_shapeAllocator;
}

} // namespace VorShape
