// AssetName: a 4-byte asset name. 0 is no name, an odd value a 32-bit hashed
// asset id, an even value a String holding the name as text.
#pragma once

#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class AssetName {
public:
    // The null name.
    constexpr AssetName() = default;
    // A name read from text as FromText does; a text FromText refuses becomes a
    // String as a whole.
    explicit AssetName(const char* text);

    // A text ending in "_0x" and eight hexadecimal digits of an odd number
    // gives that hashed id (kResultOk); an even number gives
    // kResultInvalidAssetId and leaves the target null. Any other text
    // becomes a String (kResultOk).
    static int FromText(AssetName& target, const char* text);
    // Stores id | 1, or the null name for 0.
    static void SetId(AssetName& target, std::uint32_t id);
    static void Assign(AssetName& target, AssetName source);
    // Stores the text as a String, without reading a hashed id from it.
    static void SetText(AssetName& target, const char* text);
    // "ASSET_0x%08x" for a hashed id, the text for a String (kResultOk);
    // kResultBufferTooSmall when the buffer is too small (it must hold one
    // byte more than the text and NUL).
    static int GetText(AssetName name, char* buffer, int size);
    // Drops the String's reference and leaves the name null.
    static void Release(AssetName& name);
    // A hashed id gives it and kResultOk; any other name kResultInvalidAssetId.
    static void GetHashedId(AssetName name, int& result, std::uint32_t& id);
    // A text name (or the null name) is shared into the string (kResultOk); a
    // hashed id gives kResultAssetNameIsId and leaves the string as it was.
    static void CopyInternedString(AssetName name, int& result, String& string);

    static AssetName FromValue(std::uint32_t value) { AssetName a; a.value_ = value; return a; }
    std::uint32_t Value() const { return value_; }
    bool IsNull() const { return value_ == 0; }
    bool IsHashedId() const { return (value_ & 1) != 0; }
    bool IsString() const { return value_ != 0 && !IsHashedId(); }
    String AsString() const { return IsString() ? String::FromHandle(value_) : String(); }

    bool operator==(const AssetName&) const = default;

private:
    std::uint32_t value_ = 0;
};

static_assert(sizeof(AssetName) == 4);

} // namespace ZkglCore
