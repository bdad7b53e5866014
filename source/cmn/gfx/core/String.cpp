// The intern table and the reference counting of interned strings.
#include "cmn/gfx/core/String.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/StringHeader.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Ptr32.h"

#include <cassert>
#include <cstring>

namespace ZkglCore {
namespace StringHeader {
namespace {

// Bucket heads; 0 is an empty bucket. New headers go to the tail.
std::uint8_t* g_buckets[256];

// Headers are linked and handed out as 32-bit values, so an address above UINT32_MAX goes to
// Ptr32Overflow; below that the narrowing keeps every bit.
std::uint32_t Address32(const void* at)
{
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    if (address > UINT32_MAX) Ptr32Overflow(at);
    return static_cast<std::uint32_t>(address);
}

// The count is split into little-endian halves, high at byte 0 and low at byte 2: 0x00012345 reads
// back from 0x0001 and 0x2345.
std::uint32_t CountOf(const std::uint8_t* header)
{
    return (std::uint32_t(LoadLE16(header)) << 16) | LoadLE16(header + 2);
}

void SetCount(std::uint8_t* header, std::uint32_t count)
{
    StoreLE16(header, static_cast<std::uint16_t>(count >> 16));
    StoreLE16(header + 2, static_cast<std::uint16_t>(count));
}

// A table string's byte 3 holds its table slot instead of part of a count, so its reference goes
// to the table's shared counter.
void AddReference(std::uint8_t* header)
{
    if (InTable(header)) {
        AddTableReferences(SlotOf(header), 1);
    } else {
        SetCount(header, CountOf(header) + 1);
    }
}

} // namespace

std::uint8_t* Next(const std::uint8_t* header)
{
    // Bit 0 of a link is not stored and returns as 0, and the table flag is masked out: 0x00123456
    // is kept as 0x0012 and 0x1A2B, and 0x1A2B shifted left gives 0x3456.
    const std::uint32_t next = (std::uint32_t(LoadLE16(header + 4)) << 16) | ((LoadLE16(header + 6) & 0x7FFFu) << 1);
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(next));
}

void SetNext(std::uint8_t* header, const std::uint8_t* next)
{
    const std::uint32_t address = Address32(next);
    assert((address & 1) == 0);
    StoreLE16(header + 4, static_cast<std::uint16_t>(address >> 16));
    StoreLE16(header + 6, static_cast<std::uint16_t>((LoadLE16(header + 6) & kTableBit) | ((address >> 1) & 0x7FFF)));
}

void SetInTable(std::uint8_t* header, bool inTable)
{
    const std::uint16_t word = LoadLE16(header + 6);
    StoreLE16(header + 6, inTable ? (word | kTableBit) : (word & ~kTableBit));
}

std::uint8_t* FindInterned(const char* text)
{
    // Only the bucket of the text's hash is searched, by content, so the first equal header in
    // chain order is returned.
    for (std::uint8_t* h = g_buckets[String::Hash(text)]; h; h = Next(h)) {
        if (std::strcmp(TextOf(h), text) == 0) return h;
    }
    return nullptr;
}

void Append(std::uint8_t* header)
{
    // Called for its check alone: a header above 4 GB goes to Ptr32Overflow before it is put in
    // any bucket.
    Address32(header);
    // The new header becomes the tail, so its link must be null to end the chain; SetNext leaves
    // its table bit as it is.
    SetNext(header, nullptr);
    std::uint8_t** link = &g_buckets[String::Hash(TextOf(header))];
    if (!*link) {
        *link = header;
        return;
    }
    std::uint8_t* tail = *link;
    while (Next(tail)) tail = Next(tail);
    SetNext(tail, header);
}

void Unlink(std::uint8_t* header)
{
    std::uint8_t** head = &g_buckets[String::Hash(TextOf(header))];
    if (*head == header) {
        *head = Next(header);
        return;
    }
    for (std::uint8_t* h = *head; h; h = Next(h)) {
        if (Next(h) == header) {
            SetNext(h, Next(header));
            return;
        }
    }
    assert(!"header not in its bucket");
}

} // namespace StringHeader

std::uint8_t String::Hash(const char* text)
{
    // Keeps h*33 + byte modulo 256 from a start of 255: "a" (97) gives 255*33+97 = 8512, which is
    // 64 mod 256; the empty text gives 255.
    std::uint8_t h = 255;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        h = static_cast<std::uint8_t>(h * 33 + *c);
    }
    return h;
}

bool String::IsInterned(String string)
{
    for (const std::uint8_t* first : StringHeader::g_buckets) {
        for (const std::uint8_t* h = first; h; h = StringHeader::Next(h)) {
            // The handle is compared with each header's text address and never read through; the
            // IsNull test keeps a null handle from counting as interned.
            if (reinterpret_cast<std::uintptr_t>(StringHeader::TextOf(h)) == string.Handle()) return !string.IsNull();
        }
    }
    return false;
}

String String::Intern(const char* text, bool hasHeader)
{
    if (!text) return String();
    std::uint8_t* header = StringHeader::FindInterned(text);
    if (!header) {
        if (hasHeader) {
            header = StringHeader::OfText(text);
            StringHeader::Append(header);
            // The caller's memory is the string: it must never be freed.
            StringHeader::AddReference(header);
        } else {
            const std::size_t length = std::strlen(text);
            // The text gets a fresh 8-byte header: "abc" takes 3 + 9 = 12 bytes, terminator
            // included; the zeroed header means count 0, no link, no table bit.
            header = static_cast<std::uint8_t*>(AllocateNamed(static_cast<int>(length + 9), "", 0));
            if (!header) return String();
            MemZero(header, StringHeader::kSize);
            MemCopy(header + StringHeader::kSize, text, length + 1);
            StringHeader::Append(header);
        }
    }
    // Every path, found or new, adds the reference the returned handle carries, so a newly copied
    // string starts at a count of 1.
    StringHeader::AddReference(header);
    String s;
    s.handle_ = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(StringHeader::TextOf(header)));
    return s;
}

String String::Copy(String string)
{
    if (!string.IsNull()) StringHeader::AddReference(StringHeader::OfText(string.Text()));
    return string;
}

void String::Assign(String& target, String source)
{
    // Copying first matters when both share one string whose count is 1: releasing first would
    // free the text that Copy then reads.
    const String old = target;
    target = Copy(source);
    Release(old);
}

void String::Release(String string)
{
    if (string.IsNull()) return;
    std::uint8_t* header = StringHeader::OfText(string.Text());
    // Table strings are never freed one by one; only the table's shared counter drops.
    if (StringHeader::InTable(header)) {
        StringHeader::AddTableReferences(StringHeader::SlotOf(header), -1);
        return;
    }
    const std::uint32_t count = StringHeader::CountOf(header);
    assert(count > 0);
    StringHeader::SetCount(header, count - 1);
    // A count of 1 was the last reference: the header leaves its bucket and the block is freed
    // with the same length + 9 size Intern allocated.
    if (count > 1) return;
    StringHeader::Unlink(header);
    Free(header, static_cast<int>(std::strlen(string.Text()) + 9));
}

bool String::Equals(String string, const char* text)
{
    if (string.IsNull() || !text) return string.IsNull() && !text;
    return std::strcmp(string.Text(), text) == 0;
}

bool String::NotEquals(String string, const char* text) { return !Equals(string, text); }

std::uint32_t String::References() const
{
    if (IsNull()) return 0;
    const std::uint8_t* header = StringHeader::OfText(Text());
    return StringHeader::InTable(header) ? static_cast<std::uint32_t>(StringHeader::TableReferences(StringHeader::SlotOf(header))) : StringHeader::CountOf(header);
}

} // namespace ZkglCore
