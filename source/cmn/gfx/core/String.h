// String: the graphics library's interned, reference-counted string handle.
// Equal texts always share one handle, so names compare as 4-byte values. The
// handle is the address of the text, which an 8-byte header precedes.
#pragma once

#include <cstdint>

namespace ZkglCore {

class String {
public:
    constexpr String() = default;

    // The String of a text (null for a null text), with a reference added. With
    // hasHeader the 8 bytes in front of the text are its header: such a string
    // is kept in place and never freed.
    static String Intern(const char* text, bool hasHeader = false);
    // A second handle on the same string (reference added).
    static String Copy(String string);
    // Releases the target's string and shares the source's.
    static void Assign(String& target, String source);
    // Drops one reference; the last one of a copied string frees it.
    static void Release(String string);
    // Text equality; two nulls are equal, one null is unequal.
    static bool Equals(String string, const char* text);
    static bool NotEquals(String string, const char* text);

    // The bucket of a text in the intern table.
    static std::uint8_t Hash(const char* text);
    // Whether a handle that data made names a string of the intern table
    // (null does not); nothing is read at the handle. Walks every bucket.
    static bool IsInterned(String string);

    static String FromHandle(std::uint32_t handle) { String s; s.handle_ = handle; return s; }
    std::uint32_t Handle() const { return handle_; }
    bool IsNull() const { return handle_ == 0; }
    const char* Text() const { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(handle_)); }
    // The count of the string, or for a string of a loaded table the table's
    // shared count.
    std::uint32_t References() const;

    bool operator==(const String&) const = default;

private:
    std::uint32_t handle_ = 0;
};

static_assert(sizeof(String) == 4);

} // namespace ZkglCore
