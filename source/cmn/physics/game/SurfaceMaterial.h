// Surface materials of the game's collision shapes: a name, a friction factor
// and a restitution factor. A shape file names its materials; the puck's
// collider multiplies the two materials of a contact, the restitutions
// scaling the bounce along the normal and the frictions giving the share of
// the sliding speed taken away. The table is constant data, built with Set
// before the program runs: shapes and contacts point into it for the whole
// run.
#pragma once

#include <cstdint>

struct SurfaceMaterial {
    static constexpr std::int32_t kNameSize = 16;

    // CopyName16 of the name, and both factors.
    constexpr void Set(const char* text, float frictionFactor, float restitutionFactor);

    char name[kNameSize];  // NUL-terminated, at most 15 characters
    float friction;
    float restitution;
};

// The name into a 16-character field up to its terminator, terminated; a
// longer name is cut after 15 characters.
constexpr void CopyName16(char* field, const char* text)
{
    std::int32_t i = 0;
    for (; i < SurfaceMaterial::kNameSize - 1 && text[i] != '\0'; ++i) field[i] = text[i];
    field[i] = '\0';
}

constexpr void SurfaceMaterial::Set(const char* text, float frictionFactor, float restitutionFactor)
{
    CopyName16(name, text);
    friction = frictionFactor;
    restitution = restitutionFactor;
}

// The material table and the blank table both hold this many entries.
inline constexpr std::int32_t kSurfaceMaterialCount = 27;

// The first material whose name equals the text exactly, case included;
// entry 0 ("test") for any other text and for none.
const SurfaceMaterial* FindMaterial(const char* name);
// Entry i of the blank table, laid out as the material table with every
// name empty and every factor 0; entry 0 is what a shape carries until it is
// loaded.
const SurfaceMaterial* GetBlankMaterial(std::int32_t i);
