// ScopedString: an interned String held for the length of a scope, for names
// that an operation looks up or adds and does not keep.
#pragma once

#include "cmn/gfx/core/String.h"

namespace ZkglCore {

class ScopedString {
public:
    // Null for a null text, or when the text cannot be interned.
    explicit ScopedString(const char* text) : string_(String::Intern(text)) {}
    ~ScopedString() { String::Release(string_); }
    ScopedString(const ScopedString&) = delete;
    ScopedString& operator=(const ScopedString&) = delete;

    String Get() const { return string_; }

private:
    String string_;
};

} // namespace ZkglCore
