// Copy-on-write string operations over the string heaps, and the UTF-8
// conversions between 8-bit and 16-bit strings.
#include "cmn/core/RefString.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/StringHash.h"
#include "cmn/core/TextHelpers.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace {

// Maps only A-Z; every other value passes unchanged.
int ToLowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The block size for needed characters; a size no block can have is fatal.
template <typename Char>
int CheckedSize(long long needed)
{
    // needed is a long long, so sums such as length + count + 1 are checked before they could
    // overflow an int.
    if (needed > StringHeap<Char>::kMaxBlockChars) FatalError("RefString: a text of %lld characters is too long\n", needed);
    return static_cast<int>(needed);
}

// Reading through the unsigned type makes bytes 0x80-0xFF compare as 128-255, not as negatives.
template <typename Char>
unsigned Code(Char c) { return static_cast<std::make_unsigned_t<Char>>(c); }

} // namespace

// Even an empty string holds a counted reference to the shared empty text, so Release treats it
// like any block.
template <typename Char>
BasicRefString<Char>::BasicRefString() : text_(EmptyReference()) {}

template <typename Char>
BasicRefString<Char>::BasicRefString(const Char* text) : text_(CopyText(text, SafeLength(text))) {}

template <typename Char>
BasicRefString<Char>::BasicRefString(const Char* text, int count) : text_(CopyText(text, count)) {}

template <typename Char>
BasicRefString<Char>::BasicRefString(const BasicRefString& other) : text_(ShareOrCopy(other)) {}

template <typename Char>
BasicRefString<Char>::~BasicRefString() { Release(); }

template <typename Char>
BasicRefString<Char>& BasicRefString<Char>::operator=(const BasicRefString& other)
{
    Assign(other);
    return *this;
}

template <typename Char>
void BasicRefString<Char>::Assign(const Char* text) { Take(CopyText(text, SafeLength(text))); }

template <typename Char>
void BasicRefString<Char>::Assign(Char character) { Take(CopyText(&character, character ? 1 : 0)); }

template <typename Char>
void BasicRefString<Char>::Assign(const BasicRefString& other)
{
    // Without the guard an unshareable string would swap in a copy of itself, and a pointer taken
    // from GetBuffer would point into the released block.
    if (&other != this) Take(ShareOrCopy(other));
}

template <typename Char>
void BasicRefString<Char>::MakeUnique()
{
    // A count of 1 means this string is the sole holder and may write in place.
    if (RefCount() <= 1) return;
    // The copy is sized exactly (length + 1); the old count only drops, since other holders
    // remain.
    Char* copy = NewText(text_, Length(), Length() + 1);
    --Block()->inUse.refCount;
    text_ = copy;
}

template <typename Char>
void BasicRefString<Char>::SetShareable(bool shareable)
{
    if (shareable) Block()->flags |= StringBlock::kShareable;
    else Block()->flags &= ~StringBlock::kShareable;
}

template <typename Char>
void BasicRefString<Char>::Append(const BasicRefString& other) { InsertChars(Length(), other.text_, other.Length(), 0); }

template <typename Char>
void BasicRefString<Char>::Append(const Char* text) { InsertChars(Length(), text, SafeLength(text), 0); }

// Appending a zero character does nothing: InsertChars ignores a null source with a zero fill.
template <typename Char>
void BasicRefString<Char>::Append(Char character) { InsertChars(Length(), nullptr, 1, character); }

template <typename Char>
void BasicRefString<Char>::Append(int count, Char character) { InsertChars(Length(), nullptr, count, character); }

template <typename Char>
void BasicRefString<Char>::Insert(int position, const Char* text) { InsertChars(position, text, SafeLength(text), 0); }

template <typename Char>
void BasicRefString<Char>::Insert(int position, const BasicRefString& other)
{
    InsertChars(position, other.text_, other.Length(), 0);
}

template <typename Char>
void BasicRefString<Char>::Insert(int position, int count, Char character) { InsertChars(position, nullptr, count, character); }

template <typename Char>
void BasicRefString<Char>::Erase(int position, int count)
{
    const int length = Length();
    if (position < 0 || position >= length || count <= 0) return;
    // Three cases: "hello".Erase(1, 2) shifts "lo" and the terminator down to give "hlo"; erasing
    // everything from 0 swaps in the shared empty text; Erase(2, 10) only writes a terminator at
    // 2, giving "he".
    if (count < length - position) {
        MakeUnique();
        MemMove(text_ + position, text_ + position + count, static_cast<std::size_t>(length - position - count + 1) * sizeof(Char));
        SetLength(length - count);
    } else if (position == 0) {
        Take(EmptyReference());
    } else {
        MakeUnique();
        text_[position] = 0;
        SetLength(position);
    }
}

template <typename Char>
Char* BasicRefString<Char>::EraseAt(Char* at)
{
    // At goes through GetBuffer, which may move the text to a private copy, so the pointer is
    // turned into an index and rebased on the current buffer.
    Char* place = At(static_cast<int>(at - text_));
    const int length = Length();
    if (place < text_ + length) {
        // The moved count includes the terminator: erasing index 1 of "abc" moves "c" and the
        // terminator.
        MemMove(place, place + 1, static_cast<std::size_t>(text_ + length - place) * sizeof(Char));
        SetLength(length - 1);
    }
    // The returned place now holds the character that followed the erased one.
    return place;
}

template <typename Char>
void BasicRefString<Char>::Replace(int position, int count, const Char* text)
{
    // Erase would change the text before Insert reads it, so a source inside this string's block
    // is copied first.
    if (text && Overlaps(text)) {
        const BasicRefString copy(text);
        Replace(position, count, copy.text_);
        return;
    }
    Erase(position, count);
    Insert(position, text);
}

template <typename Char>
void BasicRefString<Char>::Replace(int position, int count, int n, Char character)
{
    Erase(position, count);
    Insert(position, n, character);
}

template <typename Char>
void BasicRefString<Char>::Reserve(int n)
{
    // n + 1 must fit an int: 0x7FFFFFFE + 1 is the largest size asked for.
    if (n < 0 || n > 0x7FFFFFFE) return;
    MakeUnique();
    Grow(n + 1LL, true);
}

template <typename Char>
Char* BasicRefString<Char>::GetBuffer()
{
    MakeUnique();
    // The caller may write through the pointer, so the block is marked unshareable and later
    // copies get their own text instead of sharing it.
    SetShareable(false);
    return text_;
}

template <typename Char>
Char* BasicRefString<Char>::GetEnd() { return GetBuffer() + Length(); }

template <typename Char>
Char* BasicRefString<Char>::At(int index)
{
    // index may equal Length, giving the terminator's place.
    assert(index >= 0 && index <= Length());
    return GetBuffer() + index;
}

template <typename Char>
BasicRefString<Char> BasicRefString<Char>::Substring(int position, int count) const
{
    const int length = Length();
    if (position < 0 || position >= length || count <= 0) return BasicRefString();
    // count is clipped to what remains: "hello".Substring(3, 10) is "lo".
    return BasicRefString(text_ + position, std::min(count, length - position));
}

template <typename Char>
int BasicRefString<Char>::Find(Char character, int start) const
{
    // A negative start searches from 0.
    for (int i = std::max(start, 0); i < Length(); ++i) {
        if (text_[i] == character) return i;
    }
    return -1;
}

template <typename Char>
int BasicRefString<Char>::ReverseFind(Char character, int start) const
{
    // start is clipped to the last index; an empty string gives -1 without reading.
    for (int i = std::min(start, Length() - 1); i >= 0; --i) {
        if (text_[i] == character) return i;
    }
    return -1;
}

template <typename Char>
int BasicRefString<Char>::Find(const Char* text, int start) const
{
    const int n = SafeLength(text);
    // An empty needle is never found.
    if (n == 0) return -1;
    // i stops at Length - n so the compared window lies inside the text.
    for (int i = std::max(start, 0); i <= Length() - n; ++i) {
        if (Compare(i, n, text) == 0) return i;
    }
    return -1;
}

template <typename Char>
int BasicRefString<Char>::ReverseFind(const Char* text, int start) const
{
    const int n = SafeLength(text);
    if (n == 0) return -1;
    for (int i = std::min(start, Length() - n); i >= 0; --i) {
        if (Compare(i, n, text) == 0) return i;
    }
    return -1;
}

template <typename Char>
int BasicRefString<Char>::Compare(int position, int count, const Char* text) const
{
    static constexpr Char none = 0;
    if (!text) text = &none;
    // An out-of-range position reads as the empty text: 0 against an empty argument, otherwise
    // minus its first character.
    if (position < 0 || position >= Length()) return -static_cast<int>(Code(text[0]));
    const Char* here = text_ + position;
    for (int i = 0; i < count; ++i) {
        const int a = static_cast<int>(Code(here[i]));
        const int b = static_cast<int>(Code(text[i]));
        if (a != b) return a - b;
        // Both texts ended together, so they are equal even when count goes further:
        // "hello".Compare(3, 5, "lo") is 0.
        if (a == 0) break;
    }
    return 0;
}

template <typename Char>
void BasicRefString<Char>::ToLower() { ChangeCase(ToLowerAscii); }

template <typename Char>
void BasicRefString<Char>::ToUpper() { ChangeCase(ToUpperAscii); }

// Defined for one character kind only.
template <>
[[gnu::format(printf, 2, 3)]] void BasicRefString<char>::Format(const char* format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    // A first pass with no buffer measures; args is then spent, so the copy in again feeds the
    // second pass.
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // Printed into a new block before the old text is released, so arguments
    // may be this string's own text.
    char* text = needed > 0 ? AllocBlock(CheckedSize<char>(needed + 1LL)) : EmptyReference();
    // An empty result or a format error (negative needed) leaves the shared empty text.
    if (needed > 0) {
        std::vsnprintf(text, static_cast<std::size_t>(needed) + 1, format, again);
        // The length goes into the block header directly, since NewText is not used here.
        StringHeap<char>::BlockOf(text)->inUse.length = needed;
    }
    va_end(again);
    Take(text);
}

// Defined for one character kind only.
template <>
int BasicRefString<char>::AppendUtf8(char32_t code)
{
    char bytes[4];
    int n = 0;
    // A zero or a code above 0x10FFFF appends nothing and returns 0.
    if (code == 0 || code > 0x10FFFF) return 0;
    if (code < 0x80) {
        bytes[n++] = static_cast<char>(code);
    } else {
        // Lead byte marks and payload bits of 2-, 3- and 4-byte sequences.
        const int count = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        static constexpr unsigned kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        // U+00E9 has count 2, lead 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9,
        // giving C3 A9.
        bytes[n++] = static_cast<char>(kLead[count] | (code >> (6 * (count - 1))));
        for (int shift = 6 * (count - 2); shift >= 0; shift -= 6) {
            bytes[n++] = static_cast<char>(0x80 | ((code >> shift) & 0x3F));
        }
    }
    InsertChars(Length(), bytes, n, 0);
    return n;
}

// Defined for one character kind only.
template <>
void BasicRefString<char>::AssignUtf8(const char16_t* wide)
{
    Take(EmptyReference());
    if (!wide) return;
    for (; *wide; ++wide) {
        char32_t code = *wide;
        // wide[1] can be read because wide[0] is not the terminator; D83D followed by DE00 joins
        // to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[1] - 0xDC00u);
            ++wide;
        }
        AppendUtf8(code);
    }
}

// Defined for one character kind only.
template <>
void BasicRefString<char16_t>::AssignUtf8(const char* utf8)
{
    Take(EmptyReference());
    if (!utf8) return;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const unsigned lead = *p;
        int extra = 0;
        char32_t code = lead, least = 0;
        if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07, least = 0x10000;
        else if (lead >= 0x80) extra = -1; // a continuation byte, or no lead of any length
        // Continuation bytes are read only while the ones before were
        // continuation bytes, so the terminator stops the reading.
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
        // An unknown lead, a sequence cut short, an overlong form (C0 80 decodes to 0, below 0x80)
        // or a code past 0x10FFFF skips one byte and goes on from the next.
        if (extra < 0 || i <= extra || code < least || code > 0x10FFFF) {
            ++p;
            continue;
        }
        p += i;
        AppendCode(code);
    }
}

// Defined for one character kind only.
template <>
void BasicRefString<char16_t>::AppendCode(char32_t code)
{
    if (code < 0x10000) {
        Append(static_cast<char16_t>(code));
        return;
    }
    // Above the 16-bit range a surrogate pair is written: 0x1F600 - 0x10000 = 0xF600 gives D800 +
    // 0x3D = D83D and DC00 + 0x200 = DE00.
    code -= 0x10000;
    Append(static_cast<char16_t>(0xD800 + (code >> 10)));
    Append(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

template <typename Char>
void BasicRefString<Char>::Release()
{
    // The block is freed only when its last holder lets go.
    if (--Block()->inUse.refCount == 0) FreeBlock(text_);
}

template <typename Char>
void BasicRefString<Char>::Take(Char* text)
{
    // The old block may be freed here, so callers build the new text before calling, even when it
    // comes from this string's own characters.
    Release();
    text_ = text;
}

template <typename Char>
void BasicRefString<Char>::Grow(long long needed, bool exact)
{
    // Reserve asks for an exact size; insertion passes false.
    StringHeap<Char>::GrowBlock(text_, CheckedSize<Char>(needed), exact);
}

template <typename Char>
bool BasicRefString<Char>::Overlaps(const Char* pointer) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(pointer);
    const auto begin = reinterpret_cast<std::uintptr_t>(text_);
    // The whole block capacity counts, not just the length, so a pointer into unused room is still
    // treated as inside.
    return at >= begin && at < begin + static_cast<std::uintptr_t>(StringHeap<Char>::BlockSize(text_)) * sizeof(Char);
}

template <typename Char>
void BasicRefString<Char>::InsertChars(int position, const Char* source, int count, Char fill)
{
    const int length = Length();
    // A bad position, a count of zero or below, or no source with a zero fill changes nothing.
    if (position < 0 || position > length || count <= 0 || (!source && fill == 0)) return;
    // MakeUnique and Grow may move or free this block, so a source inside it is first copied to a
    // separate string.
    if (source && Overlaps(source)) {
        const BasicRefString copy(source, count);
        InsertChars(position, copy.text_, count, fill);
        return;
    }
    MakeUnique();
    Grow(static_cast<long long>(length) + count + 1, false);
    // The tail moves with its terminator: inserting "XY" at 1 in "abc" moves "bc" and the
    // terminator to index 3, then writes XY, giving "aXYbc".
    MemMove(text_ + position + count, text_ + position, static_cast<std::size_t>(length - position + 1) * sizeof(Char));
    if (source) MemCopy(text_ + position, source, static_cast<std::size_t>(count) * sizeof(Char));
    else std::fill(text_ + position, text_ + position + count, fill);
    SetLength(length + count);
}

template <typename Char>
void BasicRefString<Char>::ChangeCase(int (*map)(int))
{
    // An empty string returns before MakeUnique, so the shared empty text is not copied.
    if (Length() == 0) return;
    MakeUnique();
    for (Char* c = text_; *c; ++c) {
        // Only codes below 127 are mapped; higher bytes and 16-bit characters above ASCII stay as
        // they are.
        if (Code(*c) < 127) *c = static_cast<Char>(map(static_cast<int>(Code(*c))));
    }
}

template <typename Char>
Char* BasicRefString<Char>::EmptyReference()
{
    Char* text = StringHeap<Char>::EmptyText();
    // Each holder of the empty text counts as a reference, as with any other block.
    ++StringHeap<Char>::BlockOf(text)->inUse.refCount;
    return text;
}

template <typename Char>
Char* BasicRefString<Char>::NewText(const Char* text, int count, int room)
{
    // room must be at least count + 1, for the terminator.
    Char* fresh = AllocBlock(room);
    MemCopy(fresh, text, static_cast<std::size_t>(count) * sizeof(Char));
    fresh[count] = 0;
    StringHeap<Char>::BlockOf(fresh)->inUse.length = count;
    return fresh;
}

template <typename Char>
Char* BasicRefString<Char>::CopyText(const Char* text, int count)
{
    // A count of zero or below gives the shared empty text instead of a new block.
    return count > 0 ? NewText(text, count, CheckedSize<Char>(count + 1LL)) : EmptyReference();
}

template <typename Char>
Char* BasicRefString<Char>::ShareOrCopy(const BasicRefString& other)
{
    Char* text = other.text_;
    // An unshareable source, such as one handed out by GetBuffer, is copied rather than shared.
    if (other.IsShareable()) ++other.Block()->inUse.refCount;
    else text = CopyText(other.text_, other.Length());
    // The result is marked shareable either way, so a fresh copy can itself be shared later.
    StringHeap<Char>::BlockOf(text)->flags |= StringBlock::kShareable;
    return text;
}

// The member definitions are in this file, so only these two character kinds can be used.
template class BasicRefString<char>;
template class BasicRefString<char16_t>;
