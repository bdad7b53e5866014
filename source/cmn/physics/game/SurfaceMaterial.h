// Surface materials of the game's collision shapes: a name, a friction factor
// and a restitution factor. A shape file names its materials; the puck's
// collider multiplies the two materials of a contact, the restitutions
// scaling the bounce along the normal and the frictions giving the share of
// the sliding speed taken away. The table is constant data: shapes and
// contacts point into it for the whole run.
#pragma once

#include <cstdint>

struct SurfaceMaterial {
    static constexpr std::int32_t kNameSize = 16;

    char name[kNameSize];  // NUL-terminated, at most 15 characters
    float friction;
    float restitution;
};

// The material table and the blank table both hold this many entries.
inline constexpr std::int32_t kSurfaceMaterialCount = 27;

// The first material whose name equals the text exactly, case included;
// entry 0 ("test") for any other text and for none.
const SurfaceMaterial* FindMaterial(const char* name);
// Entry i of the blank table, laid out as the material table with every
// name empty and every factor 0; entry 0 is what a shape carries until it is
// loaded.
const SurfaceMaterial* GetBlankMaterial(std::int32_t i);
