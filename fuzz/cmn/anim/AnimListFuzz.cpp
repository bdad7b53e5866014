// Fuzzes the splitting of the animation name list "animlist.txt": every
// name must stay terminated inside its buffer, whatever the text holds.
#include "cmn/anim/AnimList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

char g_fuzzNames[kAnimListNumbers][kAnimListNameBytes];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::memset(g_fuzzNames, 0, sizeof(g_fuzzNames));
    SplitAnimListNames(reinterpret_cast<const char*>(data), size, g_fuzzNames, kAnimListNumbers);
    for (const auto& name : g_fuzzNames)
        if (!std::memchr(name, '\0', sizeof(name))) std::abort();
    return 0;
}
