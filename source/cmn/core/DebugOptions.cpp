// The debug option mask.
#include "cmn/core/DebugOptions.h"

bool TestOptionBit(std::uint32_t)
{
    return false;
}
