// Asset names: hashed ids read from "_0x" suffixes, texts as Strings.
#include "cmn/gfx/core/AssetName.h"

#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/MemHelpers.h"

#include <cstdio>
#include <cstring>

namespace ZkglCore {
namespace {

// The value of one hexadecimal digit in either case, or -1 for any other character, which makes
// ParseIdSuffix refuse the suffix.
constexpr std::size_t kSuffixLength = 11;  // "_0x" and eight digits

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The id of a "_0x" suffix of eight hexadecimal digits, when the text has one.
bool ParseIdSuffix(const char* text, std::uint32_t& id)
{
    const std::size_t length = std::strlen(text);
    // At least one character must come before the suffix, so "_0x0000002b" alone is not an id
    // while "tex_0x0000002b" (14 characters) is, with its suffix starting at index 3.
    if (length <= kSuffixLength) return false;
    const char* suffix = text + length - kSuffixLength;
    if (std::strncmp(suffix, "_0x", 3) != 0) return false;
    id = 0;
    // The eight digits after "_0x" are shifted in four bits at a time, most significant first:
    // "_0x0000002b" gives 0x2b.
    for (int i = 3; i < 11; ++i) {
        const int digit = HexDigit(suffix[i]);
        if (digit < 0) return false;
        id = (id << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

void ReleaseString(AssetName& name)
{
    String::Release(name.AsString());
    // Resetting leaves the name null, so a second release finds no String to drop.
    name = AssetName();
}

} // namespace

AssetName::AssetName(const char* text)
{
    if (FromText(*this, text) <= 0) value_ = String::Intern(text).Handle();
}

int AssetName::FromText(AssetName& target, const char* text)
{
    // The old value goes before parsing, so a refused even id leaves the target null rather than
    // holding its previous String.
    ReleaseString(target);
    std::uint32_t id;
    if (text && ParseIdSuffix(text, id)) {
        // Even values are String handles, so an even id such as "_0x0000002a" would be misread and
        // is refused.
        if ((id & 1) == 0) return kResultInvalidAssetId;
        target.value_ = id;
        return kResultOk;
    }
    // Null text, and texts whose suffix is missing, too short or has a non-hexadecimal digit, all
    // end here.
    target.value_ = String::Intern(text).Handle();
    return kResultOk;
}

void AssetName::SetId(AssetName& target, std::uint32_t id)
{
    ReleaseString(target);
    // Setting the low bit keeps the value a hashed id: 0x2a is stored as 0x2b.
    target.value_ = id ? (id | 1) : 0;
}

void AssetName::Assign(AssetName& target, AssetName source)
{
    // Share the source first: target and source may be the same String.
    String::Copy(source.AsString());
    ReleaseString(target);
    target = source;
}

void AssetName::SetText(AssetName& target, const char* text)
{
    ReleaseString(target);
    target.value_ = String::Intern(text).Handle();
}

int AssetName::GetText(AssetName name, char* buffer, int size)
{
    if (name.IsHashedId()) {
        // The formatted text is 16 characters; with its NUL and the spare byte this check asks
        // for, size must be at least 18.
        if (size <= 17) return kResultBufferTooSmall;
        std::snprintf(buffer, static_cast<std::size_t>(size), "ASSET_0x%08x", name.value_);
        return kResultOk;
    }
    const String text = name.AsString();
    const int length = text.IsNull() ? 0 : static_cast<int>(std::strlen(text.Text()));
    // For "abc", length 3 needs a size of at least 5; a null String, of length 0, needs at least
    // 2.
    if (length + 1 >= size) return kResultBufferTooSmall;
    if (text.IsNull()) {
        buffer[0] = '\0';
    } else {
        // Copying length + 1 bytes brings the NUL along.
        MemCopy(buffer, text.Text(), static_cast<std::size_t>(length) + 1);
    }
    return kResultOk;
}

void AssetName::Release(AssetName& name) { ReleaseString(name); }

void AssetName::GetHashedId(AssetName name, int& result, std::uint32_t& id)
{
    if (!name.IsHashedId()) {
        result = kResultInvalidAssetId;
        return;
    }
    id = name.value_;
    result = kResultOk;
}

void AssetName::CopyInternedString(AssetName name, int& result, String& string)
{
    if (name.IsHashedId()) {
        result = kResultAssetNameIsId;
        return;
    }
    // The null name passes on a null String.
    String::Assign(string, name.AsString());
    result = kResultOk;
}

} // namespace ZkglCore
