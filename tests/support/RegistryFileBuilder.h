// Writes compiled registry files (groups of named, typed values) for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yomtest {

struct RegistryValue {
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes; // the type's size
    std::uint16_t flags = 0;
};

struct RegistryGroup {
    std::string name;
    std::vector<RegistryGroup> groups;
    std::vector<RegistryValue> values;
};

std::vector<std::uint8_t> BuildRegistryFile(const RegistryGroup& root);

} // namespace yomtest
