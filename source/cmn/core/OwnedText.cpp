// Owned 8-bit texts.
#include "cmn/core/OwnedText.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/StringHash.h"
#include "cmn/core/TextHelpers.h"
#include "cmn/core/VorMemory.h"

void OwnedText::Assign(const char* text)
{
    char* copy = nullptr;
    if (text) {
        // bytes counts the terminator, so "abc" takes 4 bytes.
        const int bytes = SafeLength(text) + 1;
        copy = static_cast<char*>(MemAlloc(bytes, 0));
        if (!copy) FatalError("OwnedText: no memory for %d bytes\n", bytes);
        MemCopy(copy, text, static_cast<std::size_t>(bytes));
    }
    // The old text is freed only after the copy exists, which is what lets text point into it.
    Free();
    text_ = copy;
}

void OwnedText::Free()
{
    MemFree(text_);
    text_ = nullptr;
}

int OwnedText::CompareNoCase(const char* text) const
{
    const auto* a = reinterpret_cast<const unsigned char*>(text_ ? text_ : "");
    const auto* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        const int difference = ToUpperAscii(*a) - ToUpperAscii(*b);
        // The loop ends at the first difference or at this text's end; "ab" against "a" gives 'B'
        // minus 0.
        if (difference != 0 || !*a) return difference;
    }
}
