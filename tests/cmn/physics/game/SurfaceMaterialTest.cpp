// Tests of the surface material table: exact-name look-up with its fall-back,
// the factor products the puck's collider takes, the blank materials, and the
// name copy into the 16-character field.
#include "cmn/physics/game/SurfaceMaterial.h"

#include <gtest/gtest.h>

#include <cstring>

// Looks up each name and checks three things: the entry carries that exact name, it sits at that
// same position in the table, and its name fits the field with room for the terminator.
TEST(SurfaceMaterial, EveryNameFindsItsOwnEntry)
{
    // The names are in table order. The array is sized by kSurfaceMaterialCount, so if one name
    // were missing, its slot would be left null.
    const char* const names[kSurfaceMaterialCount] = {
        "test", "Skate", "Helmet", "Cage", "HardPadding", "MediumPadding", "SoftPadding", "Trapper", "Blocker",
        "GStickShaft", "GStickBlade", "GStickPaddle", "ThighPad", "KneePad", "LegPad", "FootPad", "GPants",
        "Glove", "PStickShaft", "PStickBlade", "Puck", "Ice", "Glass", "Boards", "NetBar", "NetMesh", "NetBottom"};
    // "test" is the table's first entry, so the pointer difference from it gives each entry's
    // position.
    const SurfaceMaterial* first = FindMaterial("test");
    for (std::int32_t i = 0; i < kSurfaceMaterialCount; ++i) {
        const SurfaceMaterial* material = FindMaterial(names[i]);
        EXPECT_STREQ(material->name, names[i]);
        // The table keeps the order of the names.
        EXPECT_EQ(material - first, i) << names[i];
        EXPECT_LT(std::strlen(material->name), static_cast<std::size_t>(SurfaceMaterial::kNameSize));
    }
}

TEST(SurfaceMaterial, UnknownNamesFallBackToTest)
{
    // The match is exact and case-sensitive. A different case, a trailing space, the empty name, a
    // prefix and a longer name all miss and get the "test" entry.
    for (const char* name : {"ice", "ICE", "Ice ", "", "Ic", "NetMeshes"}) {
        EXPECT_STREQ(FindMaterial(name)->name, "test") << '"' << name << '"';
    }
    // A null name also falls back to "test", so callers never get a null entry back.
    EXPECT_STREQ(FindMaterial(nullptr)->name, "test");
    // The fall-back entry's own factors are friction 0.05 and restitution 0.02.
    EXPECT_FLOAT_EQ(FindMaterial("no such")->friction, 0.05f);
    EXPECT_FLOAT_EQ(FindMaterial("no such")->restitution, 0.02f);
}

TEST(SurfaceMaterial, PuckAgainstSurfacesGivesTheirFactors)
{
    struct Case {
        const char* surface;
        float restitution;
        float friction;
    };
    // Only the products are fixed here. Changing the puck's own factor would change every row at
    // once.
    const Case cases[] = {{"Ice", 0.45f, 0.3f}, {"Glass", 0.75f, 0.7f}, {"NetMesh", 0.05f, 0.9f}};
    const SurfaceMaterial* puck = FindMaterial("Puck");
    for (const Case& c : cases) {
        const SurfaceMaterial* other = FindMaterial(c.surface);
        EXPECT_FLOAT_EQ(puck->restitution * other->restitution, c.restitution) << c.surface;
        EXPECT_FLOAT_EQ(puck->friction * other->friction, c.friction) << c.surface;
    }
}

TEST(SurfaceMaterial, BlankMaterialsAreEmpty)
{
    // Checks the first slot, the second and the last, at kSurfaceMaterialCount - 1. Valid blank
    // indices run from 0 to that last one.
    for (std::int32_t i : {0, 1, kSurfaceMaterialCount - 1}) {
        const SurfaceMaterial* blank = GetBlankMaterial(i);
        EXPECT_STREQ(blank->name, "");
        EXPECT_EQ(blank->friction, 0.0f);
        EXPECT_EQ(blank->restitution, 0.0f);
    }
    // The blank materials are storage apart from the table, not its first entry.
    EXPECT_NE(GetBlankMaterial(0), FindMaterial("test"));
}

TEST(SurfaceMaterial, NamesAreCopiedTerminatedAndCutAtFifteenCharacters)
{
    SurfaceMaterial material{};
    // Fills the name with 'x' and no terminator, so the string check below passes only if Set
    // writes one.
    std::memset(material.name, 'x', sizeof(material.name));
    // Set takes the name, then friction, then restitution, as the two checks after it confirm.
    material.Set("NetMesh", 0.9f, 0.05f);
    EXPECT_STREQ(material.name, "NetMesh");
    EXPECT_EQ(material.friction, 0.9f);
    EXPECT_EQ(material.restitution, 0.05f);

    char field[SurfaceMaterial::kNameSize];
    CopyName16(field, "ExactlyFifteen!");
    EXPECT_STREQ(field, "ExactlyFifteen!");
    // Sixteen characters do not fit: the field holds 15 and the terminator, so the last character
    // is cut.
    CopyName16(field, "SixteenCharacter");
    EXPECT_STREQ(field, "SixteenCharacte");
    CopyName16(field, "");
    EXPECT_STREQ(field, "");
}
