// Registered type names: every type name the program uses is a static String
// interned once at start-up, without allocation. RegisterStartupData makes
// these registrations (and the library's record pools, the built-in vertex
// formats and the render-method descriptors) and must run before any other
// use of the library; ReleaseStartupData is its exit routine.
#pragma once

#include "cmn/gfx/core/RegisteredNames.h"
#include "cmn/gfx/core/String.h"

#include <cstddef>

namespace ZkglCore {

void RegisterStartupData();
void ReleaseStartupData();

// The global String of the registration at an index of kRegisteredNames.
const String* RegisteredNameAt(int index);

// A name literal usable as a template argument.
template <std::size_t N>
struct NameLiteral {
    char text[N];
    constexpr NameLiteral(const char (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
    }
    constexpr std::string_view View() const { return std::string_view(text, N - 1); }
};

// The global String of a registered name; a name that is not registered does
// not compile.
template <NameLiteral Name>
const String* RegisteredName()
{
    constexpr int index = RegisteredNameIndex(Name.View());
    static_assert(index >= 0, "not a registered type name");
    return RegisteredNameAt(index);
}

// The accessor of a program type's registered name; a type without one of its
// own answers "Missing typename function".
template <typename T>
const String* TypeName() { return RegisteredName<"Missing typename function">(); }

template <> inline const String* TypeName<bool>() { return RegisteredName<"bool">(); }
template <> inline const String* TypeName<float>() { return RegisteredName<"float">(); }
template <> inline const String* TypeName<double>() { return RegisteredName<"double">(); }
template <> inline const String* TypeName<char>() { return RegisteredName<"char">(); }
template <> inline const String* TypeName<int>() { return RegisteredName<"int">(); }
template <> inline const String* TypeName<long>() { return RegisteredName<"long">(); }
template <> inline const String* TypeName<unsigned char>() { return RegisteredName<"unsigned char">(); }
template <> inline const String* TypeName<unsigned short>() { return RegisteredName<"unsigned short">(); }
template <> inline const String* TypeName<unsigned int>() { return RegisteredName<"unsigned int">(); }
template <> inline const String* TypeName<unsigned long>() { return RegisteredName<"unsigned long">(); }

} // namespace ZkglCore
