// RefString and RefWString: copy-on-write reference-counted strings of 8-bit
// and 16-bit characters, their texts kept in a StringHeap of their own, with
// conversion between UTF-8 and 16-bit text.
//
// A handle is one pointer to a zero-terminated text; the header in front of
// it holds the length, the reference count and the shareable flag. A handle
// never holds null: an empty string shares the heap's empty text. Copies share
// one text until one of them changes; every changing operation first takes a
// private text when the text is shared (MakeUnique). A writable pointer handed
// out into a text clears its shareable flag, so the next copy takes a private
// text instead of sharing one that may still be written through.
//
// Positions and counts are in characters. A negative position behaves as one
// beyond the end. Text arguments may point into the string itself. Main thread
// only: heaps and reference counts are not locked.
#pragma once

#include "cmn/core/StringHeap.h"

#include <climits>

template <typename Char>
class BasicRefString {
public:
    BasicRefString();
    // Null or empty text shares the empty text.
    BasicRefString(const Char* text);
    // Shares other's text, or takes a private copy when it is not shareable.
    BasicRefString(const BasicRefString& other);
    ~BasicRefString();
    BasicRefString& operator=(const BasicRefString& other);

    void Assign(const Char* text);
    // Character 0 gives the empty text, another a one-character string.
    void Assign(Char character);
    // As the copy constructor; assigning a string to itself changes nothing.
    void Assign(const BasicRefString& other);

    // Takes a private copy of the text when it is shared.
    void MakeUnique();

    const Char* Text() const { return text_; }
    int Length() const { return Block()->inUse.length; }
    int RefCount() const { return Block()->inUse.refCount; }
    bool IsShareable() const { return (Block()->flags & StringBlock::kShareable) != 0; }
    void SetShareable(bool shareable);
    // Counts one more reference, held by no handle.
    void AddRef() { ++Block()->inUse.refCount; }

    // Growth doubles the block; an empty argument or character 0 adds nothing.
    void Append(const BasicRefString& other);
    void Append(const Char* text);
    void Append(Char character);
    void Append(int count, Char character);

    // A position beyond the length does nothing; the tail moves up.
    void Insert(int position, const Char* text);
    void Insert(int position, const BasicRefString& other);
    void Insert(int position, int count, Char character);

    // A position at or beyond the length does nothing; a range reaching the end
    // cuts the text at position; erasing from 0 to the end shares the empty
    // text.
    void Erase(int position, int count);
    // Removes the character at a pointer into this string's text, clears the
    // shareable flag and returns the pointer to the character now at that
    // place. The end pointer removes nothing.
    Char* EraseAt(Char* at);
    // Erase, then Insert.
    void Replace(int position, int count, const Char* text);
    void Replace(int position, int count, int n, Char character);

    // Room for n characters besides the terminator, exactly; n above
    // 0x7FFFFFFE or below 0 is ignored.
    void Reserve(int n);

    // Writable pointers; each clears the shareable flag.
    Char* GetBuffer();
    Char* GetEnd();
    Char* At(int index); // 0 <= index <= Length()

    // At most count characters from position, clamped to the end.
    BasicRefString Substring(int position, int count) const;

    // Index or -1. Find starts at start (below 0 reads as 0) and gives -1 from
    // the length on; ReverseFind searches down from min(start, last place).
    // An empty or null text is found nowhere.
    int Find(Char character, int start = 0) const;
    int ReverseFind(Char character, int start = INT_MAX) const;
    int Find(const Char* text, int start = 0) const;
    int ReverseFind(const Char* text, int start = INT_MAX) const;

    // Compares at most count characters from position with text, characters
    // as unsigned: 0 when equal, else the difference of the first two that
    // differ. A position at or beyond the length gives minus text's first
    // character.
    int Compare(int position, int count, const Char* text) const;

    // Case changes touch only a-z and A-Z.
    void ToLower();
    void ToUpper();

    // printf-style formatting into the string, replacing its text. The format
    // must be the program's own, never a text from data.
    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);

    // Appends a code point as UTF-8: 1 byte below 0x80, 2 below 0x800, 3 below
    // 0x10000 (lone surrogate codes included), 4 up to 0x10FFFF; returns the
    // byte count, 0 for a value above 0x10FFFF, which appends nothing.
    int AppendUtf8(char32_t code);
    // The 16-bit text as UTF-8. A high surrogate followed by a low one is one
    // 4-byte sequence; any other 16-bit code is encoded alone, so every 16-bit
    // text converts back exactly. Null gives the empty string.
    void AssignUtf8(const char16_t* wide);
    // The 16-bit text of UTF-8 text: sequences of 1 to 4 bytes, code points
    // above 0xFFFF as surrogate pairs. A byte that does not start a complete,
    // shortest-form sequence of a code point up to 0x10FFFF adds no character
    // and reading goes on at the next byte. Null gives the empty string.
    void AssignUtf8(const char* utf8);

    // The heap of this kind of string.
    static Char* AllocBlock(int n) { return StringHeap<Char>::AllocBlock(n); }
    static void FreeBlock(Char* text) { StringHeap<Char>::FreeBlock(text); }
    static void GrowBlock(BasicRefString& handle, int n, bool exact) { StringHeap<Char>::GrowBlock(handle.text_, n, exact); }

private:
    // A string of count characters of text.
    BasicRefString(const Char* text, int count);

    StringBlock* Block() const { return StringHeap<Char>::BlockOf(text_); }
    // Drops this handle's reference; at 0 the block is freed.
    void Release();
    // Releases the current text and holds text, whose reference is taken over.
    void Take(Char* text);
    void SetLength(int length) { Block()->inUse.length = length; }
    // Grows a private block to hold needed characters, terminator included.
    void Grow(long long needed, bool exact);
    // Whether a pointer lies in this string's block.
    bool Overlaps(const Char* pointer) const;
    // Inserts count characters of source, or count copies of fill when source
    // is null, at position.
    void InsertChars(int position, const Char* source, int count, Char fill);
    void ChangeCase(int (*map)(int));
    void AppendCode(char32_t code);

    // Counted references on texts.
    static Char* EmptyReference();
    static Char* NewText(const Char* text, int count, int room);
    static Char* CopyText(const Char* text, int count);
    static Char* ShareOrCopy(const BasicRefString& other);

    Char* text_;
};

using RefString = BasicRefString<char>;
using RefWString = BasicRefString<char16_t>;

// The members that exist for one character kind only; calling one on the
// other kind fails to link.
template <> [[gnu::format(printf, 2, 3)]] void BasicRefString<char>::Format(const char* format, ...);
template <> int BasicRefString<char>::AppendUtf8(char32_t code);
template <> void BasicRefString<char>::AssignUtf8(const char16_t* wide);
template <> void BasicRefString<char16_t>::AssignUtf8(const char* utf8);
template <> void BasicRefString<char16_t>::AppendCode(char32_t code);

extern template class BasicRefString<char>;
extern template class BasicRefString<char16_t>;
