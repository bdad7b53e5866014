// The writer of registry files for tests, little-endian field by field.
#include "support/RegistryFileBuilder.h"

#include "cmn/core/ByteOrder.h"

namespace yomtest {
namespace {

// Grows out by `bytes` bytes and lets StoreLE fill them from value at the new end.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    out.resize(out.size() + static_cast<std::size_t>(bytes));
    StoreLE(out.data() + out.size() - static_cast<std::size_t>(bytes), value, bytes);
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name)
{
    // Every name takes exactly 32 bytes: shorter names are zero-padded, and longer ones are cut at
    // 32 with no terminator.
    for (std::size_t i = 0; i < 32; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

void PutGroup(std::vector<std::uint8_t>& out, const RegistryGroup& group)
{
    const std::size_t start = out.size();
    // This is a placeholder for the group's length, which is known only after all nested groups
    // and values are written and is then patched at start.
    Put(out, 0, 4);
    PutName(out, group.name);
    Put(out, static_cast<std::uint32_t>(group.groups.size()), 2);
    Put(out, static_cast<std::uint32_t>(group.values.size()), 2);
    for (const RegistryGroup& sub : group.groups) PutGroup(out, sub);
    for (const RegistryValue& value : group.values) {
        // A value record's length is 40 fixed bytes (2 + 2 + 32 + 4) plus its data.
        Put(out, static_cast<std::uint32_t>(40 + value.bytes.size()), 2);
        Put(out, value.flags, 2);
        PutName(out, value.name);
        Put(out, value.type, 4);
        out.insert(out.end(), value.bytes.begin(), value.bytes.end());
    }
    const std::uint32_t length = static_cast<std::uint32_t>(out.size() - start);
    StoreLE32(out.data() + start, length);
}

} // namespace

std::vector<std::uint8_t> BuildRegistryFile(const RegistryGroup& root)
{
    // The first 12 bytes stay zero, and the root group starts at offset 12.
    std::vector<std::uint8_t> out(12, 0);
    PutGroup(out, root);
    return out;
}

} // namespace yomtest
