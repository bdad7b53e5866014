// The surface material table and its look-ups.
#include "cmn/physics/game/SurfaceMaterial.h"

#include <array>
#include <cassert>
#include <cstring>

namespace {

struct MaterialRow {
    const char* name;
    float friction;
    float restitution;
};

// The array is sized by kSurfaceMaterialCount, so a new material needs the count raised too. Entry
// 0 must stay the fallback that FindMaterial returns.
constexpr MaterialRow kMaterialRows[kSurfaceMaterialCount] = {
    {"test", 0.05f, 0.02f},
    {"Skate", 0.8f, 0.1f},
    {"Helmet", 0.8f, 0.1f},
    {"Cage", 0.8f, 0.1f},
    {"HardPadding", 0.8f, 0.1f},
    {"MediumPadding", 0.8f, 0.1f},
    {"SoftPadding", 0.8f, 0.1f},
    {"Trapper", 0.8f, 0.1f},
    {"Blocker", 0.8f, 0.1f},
    {"GStickShaft", 0.8f, 0.1f},
    {"GStickBlade", 0.8f, 0.1f},
    {"GStickPaddle", 0.8f, 0.1f},
    {"ThighPad", 0.8f, 0.1f},
    {"KneePad", 0.8f, 0.1f},
    {"LegPad", 0.8f, 0.1f},
    {"FootPad", 0.8f, 0.1f},
    {"GPants", 0.8f, 0.1f},
    {"Glove", 0.8f, 0.1f},
    {"PStickShaft", 0.8f, 0.1f},
    {"PStickBlade", 0.8f, 0.1f},
    {"Puck", 1.0f, 1.0f},
    {"Ice", 0.3f, 0.45f},
    {"Glass", 0.7f, 0.75f},
    {"Boards", 0.7f, 0.75f},
    {"NetBar", 0.8f, 0.35f},
    {"NetMesh", 0.9f, 0.05f},
    {"NetBottom", 0.8f, 0.2f},
};

// The table is built by a lambda that is run at compile time, so it is constant data. Each name
// goes through CopyName16, which cuts it to 15 characters.
constexpr std::array<SurfaceMaterial, kSurfaceMaterialCount> kSurfaceMaterials = [] {
    std::array<SurfaceMaterial, kSurfaceMaterialCount> table{};
    for (std::int32_t i = 0; i < kSurfaceMaterialCount; ++i)
        table[i].Set(kMaterialRows[i].name, kMaterialRows[i].friction, kMaterialRows[i].restitution);
    return table;
}();

// Value-initialised: every name is empty and every factor 0. It has the same size and indexing as
// the material table.
constexpr SurfaceMaterial kBlankMaterials[kSurfaceMaterialCount] = {};

}  // namespace

const SurfaceMaterial* FindMaterial(const char* name)
{
    if (name) {
        // Linear scan, first match wins: a later row with a duplicate name is never returned. Text
        // longer than 15 characters never matches, because the stored names are cut.
        for (const SurfaceMaterial& material : kSurfaceMaterials) {
            if (std::strcmp(material.name, name) == 0) return &material;
        }
    }
    // Null or unknown text gets entry 0, so the result is never null.
    return &kSurfaceMaterials[0];
}

const SurfaceMaterial* GetBlankMaterial(std::int32_t i)
{
    // The index is checked only by the assert; a build without asserts reads out of range.
    assert(i >= 0 && i < kSurfaceMaterialCount);
    return &kBlankMaterials[i];
}
