// Fuzzes the registry's hive reader with outside text: any text is read or
// refused at a line, and a text that is read writes back a text that reads
// to itself.
#include "platform/registry/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int badLine = 0;
    std::string canonical;
    if (!platform::RegistryCheckHiveText(text, &badLine, &canonical)) return 0;
    std::string again;
    if (!platform::RegistryCheckHiveText(canonical, &badLine, &again) || again != canonical) std::abort();
    return 0;
}
