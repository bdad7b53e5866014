// The fixed words of the compiled module format ("YOMBIN"), shared by the
// module reader and the module writer.
#pragma once

#include <cstdint>

namespace YOM {

constexpr char kModuleMagic[8] = {'Y', 'O', 'M', 'B', 'I', 'N', 0, 0};
constexpr std::uint32_t kModuleVersion = 106;
// Magic, version, library id and name, data-area offset, dependency count
// and the 48 bytes the type library is built in.
constexpr int kModuleHeaderSize = 88;
constexpr int kModuleNameSize = 16;

enum SectionTag : std::uint32_t {
    kSectionEnd = 16000,
    kSectionTypes = 16001,
    kSectionBehaviours = 16004,
    kSectionFunctions = 16005,
    kSectionScripts = 24000,
};
// The offset word of the section table's end marker.
constexpr std::uint32_t kSectionEndOffset = 0xFFFFFFFF;

} // namespace YOM
