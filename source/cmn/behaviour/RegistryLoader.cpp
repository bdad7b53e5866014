// Registry files, all little-endian: a 12-byte header (not read), then the
// root group. A group is a 32-bit total length, a 32-byte name, 16-bit
// counts of subgroups and values, the subgroups, then the values; a value is
// a 16-bit record length, 16-bit flags, a 32-byte name, the type word and the
// value bytes.
#include "cmn/behaviour/RegistryLoader.h"

#include "cmn/behaviour/ImageAccess.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"

#include <cstring>

namespace YOM {
namespace {

constexpr std::uint64_t kRegistryHeaderSize = 12;
constexpr std::uint64_t kGroupHeader = 40;
constexpr std::uint64_t kValueHeader = 40;
constexpr std::size_t kNameField = 32;
// Deeper nesting than any path buffer can name is refused.
constexpr int kMaxGroupDepth = 256;

// Appends "/" (unless the path is empty) and the name; false when the path
// buffer cannot hold the result.
bool AppendName(char* path, std::size_t used, const std::uint8_t* name, std::size_t* total)
{
    const std::size_t length = strnlen(reinterpret_cast<const char*>(name), kNameField);
    const std::size_t slash = used ? 1 : 0;
    if (used + slash + length >= RegistryLoader::kPathBufferSize) return false;
    if (slash) path[used] = '/';
    MemCopy(path + used + slash, name, length);
    *total = used + slash + length;
    path[*total] = 0;
    return true;
}

} // namespace

RegistryLoader::~RegistryLoader()
{
    Unbind();
    EngineFree(file_);
}

template <typename Visit>
bool RegistryLoader::Walk(std::uint64_t group, std::uint64_t end, char* path, std::size_t used, int depth,
                          const Visit& visit) const
{
    if (depth > kMaxGroupDepth || group > end || end - group < kGroupHeader) return false;
    const std::uint8_t* bytes = file_ + group;
    const std::uint64_t length = LoadLE32(bytes);
    if (length < kGroupHeader || length > end - group) return false;
    const std::uint64_t groupEnd = group + length;
    std::size_t groupPath = 0;
    if (!AppendName(path, used, bytes + 4, &groupPath)) return false;
    std::uint64_t position = group + kGroupHeader;
    for (std::uint16_t i = 0, n = LoadLE16(bytes + 36); i < n; ++i) {
        if (!Walk(position, groupEnd, path, groupPath, depth + 1, visit)) return false;
        position += LoadLE32(file_ + position);
        path[groupPath] = 0;
    }
    for (std::uint16_t i = 0, n = LoadLE16(bytes + 38); i < n; ++i) {
        if (groupEnd - position < kValueHeader) return false;
        const std::uint8_t* record = file_ + position;
        const std::uint64_t recordLength = LoadLE16(record);
        const std::uint32_t type = LoadLE32(record + 36);
        if (recordLength < kValueHeader + (type >> 24) || recordLength > groupEnd - position) return false;
        std::size_t valuePath = 0;
        if (!AppendName(path, groupPath, record + 4, &valuePath)) return false;
        visit(Value{path, static_cast<std::uint8_t>(LoadLE16(record + 2)), type, record + kValueHeader});
        path[groupPath] = 0;
        position += recordLength;
    }
    return true;
}

template <typename Visit>
bool RegistryLoader::ForEachValue(const Visit& visit) const
{
    char path[kPathBufferSize];
    path[0] = 0;
    return file_ && Walk(kRegistryHeaderSize, size_, path, 0, 0, visit);
}

bool RegistryLoader::Load(const std::uint8_t* bytes, std::size_t size)
{
    Unbind();
    EngineFree(file_);
    file_ = static_cast<std::uint8_t*>(EngineAlloc(size + 1, "RegistryLoader"));
    size_ = file_ ? size : 0;
    if (file_) MemCopy(file_, bytes, size);
    if (ForEachValue([](const Value&) {})) return true;
    EnginePrint("RegistryLoader: a registry file of %zu bytes is malformed or its paths are too long\n", size);
    EngineFree(file_);
    file_ = nullptr;
    size_ = 0;
    return false;
}

void RegistryLoader::Bind(RegistryFolder* folder, int mode)
{
    if (folder_) Unbind();
    if (!file_) return;
    folder_ = folder;
    ForEachValue([&](const Value& value) {
        if (mode == 0 && !folder->Find(value.path))
            FatalError("RegistryLoader: the value %s is not registered\n", value.path);
        folder->Create(value.type, value.path, value.flags, nullptr, nullptr);
    });
}

void RegistryLoader::Refresh()
{
    if (!folder_) return;
    ForEachValue([&](const Value& value) {
        RegisteredDataObject* object = folder_->Find(value.path);
        if (!object) return;
        // The file's bytes cover its own type's size only.
        if (object->ValueSize() != static_cast<int>(value.type >> 24)) {
            EnginePrint("RegistryLoader: %s has %d bytes, the file gives %u\n", value.path, object->ValueSize(),
                        static_cast<unsigned>(value.type >> 24));
            return;
        }
        object->SetValue(value.bytes);
    });
}

void RegistryLoader::Unbind()
{
    if (!folder_) return;
    ForEachValue([&](const Value& value) {
        if (RegisteredDataObject* object = folder_->Find(value.path)) object->Release();
    });
    folder_ = nullptr;
}

} // namespace YOM
