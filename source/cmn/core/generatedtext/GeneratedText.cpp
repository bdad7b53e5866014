// Generated text: binding to data objects, their listener lists, and the
// formatter that reads the data's format itself.
#include "cmn/core/generatedtext/GeneratedText.h"

#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "file/manager/Loader.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* kAttachedName = "FileSystem::YomEmitter";

// The lists generated texts make for objects that have none; only these are
// deleted when the last text leaves them.
class TextListeners : public YOM::ListenerList, public YOM::EngineAllocated<"EventEmitter"> {};

// True for the six string types only; Bind marks those to print with %s and every other type with
// the numeric conversions.
bool IsTextType(std::uint32_t type)
{
    switch (type) {
    case YOM::kTypeString4:
    case YOM::kTypeString8:
    case YOM::kTypeString16:
    case YOM::kTypeString32:
    case YOM::kTypeString64:
    case YOM::kTypeString128:
        return true;
    default:
        return false;
    }
}

// A conversion of the format: "%" flags width precision length conversion.
struct Conversion {
    const char* end;      // behind the conversion character
    char outline[24];        // the conversion rebuilt for snprintf, without length
    char kind;            // 'i' integer, 'f' floating, 's' text, 0 unusable
    char conversion;
};

constexpr int kMaxDigits = 4; // width and precision above 9999 are refused

// Parses the conversion starting at the '%'.
Conversion ParseConversion(const char* at)
{
    // kind stays 0 and end points just behind the '%' until a conversion character is found, so
    // each early return makes Format copy the '%' alone and the rest as plain text.
    Conversion c{at + 1, {}, 0, 0};
    std::size_t n = 0;
    c.outline[n++] = '%';
    const char* p = at + 1;
    while (*p && std::strchr("-+ #0", *p)) {
        // At most seven flags are kept, so outline stays within its 24 bytes: '%', 7 flags, 4
        // width digits, '.', 4 precision digits, the conversion and the terminator make 19.
        if (n < 8) c.outline[n++] = *p;
        ++p;
    }
    for (int part = 0; part < 2; ++part) {
        if (part == 1) {
            if (*p != '.') break;
            c.outline[n++] = *p++;
        }
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            // A fifth digit makes the conversion unusable: "%12345d" comes out as "%" followed by
            // "12345d" written as text.
            if (++digits > kMaxDigits) return c;
            c.outline[n++] = *p++;
        }
    }
    while (*p && std::strchr("hlLqjzt", *p)) ++p;
    if (!*p) return c;
    const char conversion = *p++;
    c.end = p;
    c.conversion = conversion;
    // Any other character, such as n or p, leaves kind 0 while end already passes it, so Format
    // writes the whole conversion as it stands.
    if (std::strchr("diuxXoc", conversion)) c.kind = 'i';
    else if (std::strchr("fFeEgGaA", conversion)) c.kind = 'f';
    else if (conversion == 's') c.kind = 's';
    c.outline[n++] = conversion;
    c.outline[n] = '\0';
    return c;
}

// Appends to the buffer within its size; the buffer stays terminated.
class Output {
public:
    Output(char* buffer, std::size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }
    void Append(const char* text, std::size_t length)
    {
        // used_ never passes size_ - 1, so room cannot underflow and the last byte stays free for
        // the terminator.
        const std::size_t room = size_ - 1 - used_;
        const std::size_t count = length < room ? length : room;
        std::memcpy(buffer_ + used_, text, count);
        used_ += count;
        buffer_[used_] = '\0';
    }
    // The conversion, formatted by the program's own outline, never the data's.
    template <typename T>
    void Print(const char* outline, T value)
    {
        char piece[512];
        const int length = std::snprintf(piece, sizeof piece, outline, value);
        // snprintf reports the untruncated length, so it is clamped to the 511 characters the
        // piece holds.
        if (length > 0) Append(piece, static_cast<std::size_t>(length) < sizeof piece ? length : sizeof piece - 1);
    }
    int Length() const { return static_cast<int>(used_); }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
};

} // namespace

void GeneratedText::Init()
{
    registry_ = nullptr;
    format_ = nullptr;
    for (int i = 0; i < kMaxArguments; ++i) {
        values_[i] = nullptr;
        // 1 marks a numeric argument; Bind sets 0 for text types, and an unbound argument stays
        // numeric.
        byAddress_[i] = 1;
    }
    count_ = 0;
    dirty_ = 0;
    attached_ = nullptr;
    attachedCount_ = attachedCapacity_ = 0;
    allocator_ = FileSystem::Loader::GetAllocator(FileSystem::AllocatorRole::Emitters);
}

void GeneratedText::SetRegistry(YOM::RegistryFolder* registry)
{
    registry_ = registry;
}

bool GeneratedText::Bind(const char* format, int count, const char* const* names)
{
    format_ = format;
    count_ = count;
    // count_ is stored first: a count of zero binds nothing and succeeds, a count above five makes
    // Format write nothing, and a negative one makes it write every conversion as it stands.
    if (count <= 0 || count > kMaxArguments) return count == 0;
    attached_ = static_cast<Attached*>(FileSystem::AllocateBlock(allocator_, sizeof(Attached) * count, kAttachedName, 0));
    if (!attached_) return false;
    attachedCapacity_ = count;
    YOM::RegistryFolder* registry = registry_ ? registry_ : YOM::GetRegistry();
    bool all = true;
    for (int i = 0; i < count; ++i) {
        // An unfound name leaves values_[i] null and the argument numeric; Format still consumes
        // it and prints 0 for an integer conversion.
        YOM::RegisteredDataObject* object = registry && names[i] ? registry->Find(names[i]) : nullptr;
        if (!object) {
            all = false;
            continue;
        }
        YOM::ListenerList* list = object->GetListeners();
        TextListeners* made = nullptr;
        if (!list) {
            made = new TextListeners();
            list = made;
            // The made list is attached to the object before joining; if joining fails below it is
            // detached again and deleted, leaving the object without a list as before.
            if (list) object->SetListeners(list);
        }
        if (!list || !list->AddListener(&listener_, 0)) {
            if (made) {
                object->SetListeners(nullptr);
                delete made;
            }
            all = false;
            continue;
        }
        // The reference is taken only once the listener has joined, so Release gives back exactly
        // the references listed in attached_.
        object->AddReference();
        attached_[attachedCount_++] = Attached{list, object};
        values_[i] = object;
        byAddress_[i] = IsTextType(object->Type()) ? 0 : 1;
    }
    return all;
}

int GeneratedText::Format(char* buffer, std::size_t size) const
{
    if (!buffer || !size || count_ > kMaxArguments) return 0;
    Output out(buffer, size);
    const char* text = format_ ? format_ : "";
    int next = 0;
    while (*text) {
        const char* percent = std::strchr(text, '%');
        if (!percent) {
            out.Append(text, std::strlen(text));
            break;
        }
        out.Append(text, static_cast<std::size_t>(percent - text));
        // A doubled percent sign writes one '%' and consumes no argument.
        if (percent[1] == '%') {
            out.Append("%", 1);
            text = percent + 2;
            continue;
        }
        const Conversion c = ParseConversion(percent);
        text = c.end;
        // A conversion left over once all count_ arguments are used is copied through, so "%d %d"
        // with one argument prints the value and then "%d".
        if (!c.kind || next >= count_) {
            out.Append(percent, static_cast<std::size_t>(c.end - percent));
            continue;
        }
        // Every conversion takes its argument, so the later ones keep theirs.
        const int index = next++;
        const YOM::RegisteredDataObject* object = values_[index];
        const void* value = object ? object->Value() : nullptr;
        const bool isText = !byAddress_[index];
        // A text argument only takes %s and a numeric one only the other kinds; a mismatch is
        // copied as written but its argument is still used up.
        if ((c.kind == 's') != isText) {
            out.Append(percent, static_cast<std::size_t>(c.end - percent));
            continue;
        }
        if (isText) {
            // Text values need not end inside their block.
            char piece[129] = {};
            // The copy stops at the first NUL within ValueSize, so a value that fills its block
            // still ends in the zeroed piece.
            if (value) std::memcpy(piece, value, strnlen(static_cast<const char*>(value), object->ValueSize()));
            out.Print(c.outline, static_cast<const char*>(piece));
            continue;
        }
        // The value's bytes, up to four, as a 32-bit word.
        std::uint32_t word = 0;
        // Fewer than four bytes fill only the first bytes of word and the rest stay zero, so no
        // sign is extended from a shorter value.
        if (value) std::memcpy(&word, value, object->ValueSize() < 4 ? object->ValueSize() : 4);
        // The bits are read as a float and widened to double, the type the floating conversions
        // take through varargs.
        if (c.kind == 'f') out.Print(c.outline, static_cast<double>(std::bit_cast<float>(word)));
        else if (std::strchr("uxXo", c.conversion)) out.Print(c.outline, word);
        else out.Print(c.outline, static_cast<int>(word));
    }
    return out.Length();
}

void GeneratedText::Release()
{
    for (int i = 0; i < attachedCount_; ++i) {
        YOM::ListenerList* list = attached_[i].list;
        YOM::RegisteredDataObject* object = attached_[i].object;
        list->RemoveListener(&listener_);
        // Only lists made by a generated text are TextListeners; one is deleted once no listener
        // remains, and the object's pointer is cleared only if it still points at that list.
        if (auto* made = dynamic_cast<TextListeners*>(list); made && made->Count() == 0) {
            if (object->GetListeners() == list) object->SetListeners(nullptr);
            delete made;
        }
        // Each reference taken in Bind goes back after its list is left.
        object->Release();
    }
    FileSystem::FreeBlock(allocator_, attached_);
    attached_ = nullptr;
    attachedCount_ = attachedCapacity_ = 0;
    for (int i = 0; i < kMaxArguments; ++i) values_[i] = nullptr;
    count_ = 0;
}
