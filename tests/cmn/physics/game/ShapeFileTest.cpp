// Tests of the shape file parser: every tag into its shape with name,
// material and part id, the fix-ups of the stick shaft, the goalie's blade
// and the skates, union bounds, a second load of the same image, damaged
// files refused without leaks, and memory running out at every allocation.
#include "CollisionFixture.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/CompoundShapes.h"
#include "cmn/physics/game/MeshData.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SphereGroup.h"
#include "cmn/physics/game/SurfaceMaterial.h"
#include "support/BytePoke.h"

#include <cmath>
#include <cstring>
#include <string>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

using ShapeFile = CollisionTest;

TEST_F(ShapeFile, EveryTagLoadsIntoItsShapeWithNameMaterialAndPart)
{
    // Loads an image holding every tag, then walks the tree by child index, checking each shape's
    // kind, parent, part and material.
    CollisionShape* root = Load(GldEveryTag());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Kind(), kShapeKindSkeleton);
    EXPECT_STREQ(root->Name(), "body");
    EXPECT_EQ(root->PartId(), kNoBodyPart) << "not a body part";
    EXPECT_STREQ(root->Material()->name, "test");
    ASSERT_EQ(root->ChildCount(), 3);
    // Without a body skeleton, every bone of the file resolves to 0.
    EXPECT_EQ(static_cast<SkeletonShape*>(root)->Bone(1), 0) << "no body skeleton: every bone is 0";

    CollisionShape* torso = root->Child(0);
    EXPECT_EQ(torso->Kind(), kShapeKindGroup);
    EXPECT_EQ(torso->Parent(), root);
    auto* chest = static_cast<CollisionBox*>(torso->Child(0));
    ASSERT_EQ(chest->Kind(), kShapeKindBox);
    EXPECT_EQ(chest->PartId(), 3);
    EXPECT_STREQ(chest->Material()->name, "HardPadding");
    // A box centred at (0,40,0) with half extents (10,20,5). These give the bounds (-10,20,-5) to
    // (10,60,5) used in the next test.
    ExpectVector(chest->HalfExtents(), 10, 20, 5);
    ExpectVector(MatrixRow3(chest->LocalMatrix(), 3), 0, 40, 0);
    ASSERT_NE(chest->Inner(), nullptr);
    EXPECT_EQ(chest->Inner()->Kind(), kShapeKindSphereGroup);
    EXPECT_EQ(chest->Inner()->Parent(), chest);

    auto* arm = static_cast<CollisionCone*>(torso->Child(1));
    ASSERT_EQ(arm->Kind(), kShapeKindCone);
    EXPECT_EQ(arm->PartId(), 6);
    // The cone starts at (0,60,0) with radius 4 and ends at (30,60,0) with radius 3. Its bounds
    // therefore reach x 33 and y 56 to 64.
    ExpectVector(arm->WorldFarEnd(), 30, 60, 0);
    EXPECT_FLOAT_EQ(arm->PointRadius(), 4);
    EXPECT_FLOAT_EQ(arm->FarRadius(), 3);

    auto* head = static_cast<ShapePair*>(root->Child(1));
    ASSERT_EQ(head->Kind(), kShapeKindPair);
    auto* hull = static_cast<CollisionMesh*>(head->First());
    auto* mesh = static_cast<CollisionMesh*>(head->Second());
    ASSERT_EQ(hull->Kind(), kShapeKindMesh);
    ASSERT_EQ(mesh->Kind(), kShapeKindMesh);
    ASSERT_NE(hull->Data(), nullptr);
    EXPECT_EQ(hull->Data()->faceCount, 1);
    EXPECT_EQ(hull->Data()->vertexCount, 4);
    EXPECT_STREQ(hull->Data()->faces[0].material->name, "Helmet") << "a hull's face keeps its own material";
    EXPECT_STREQ(mesh->Data()->faces[0].material->name, "Cage") << "a mesh's face takes the mesh's material";
    const CollisionFace& face = hull->Data()->faces[0];
    EXPECT_EQ(face.edgeCount, 4);
    // Each face reads its vertices and edge planes through the shared index array, from its own
    // start offsets.
    EXPECT_EQ(hull->Data()->indices[face.vertexStart + 2], 2);
    EXPECT_EQ(hull->Data()->indices[face.edgePlaneStart + 3], 4);
    EXPECT_FLOAT_EQ(hull->Data()->planes[2].d, -5.0f);

    auto* pads = static_cast<SphereGroup*>(root->Child(2));
    ASSERT_EQ(pads->Kind(), kShapeKindSphereGroup);
    // The pads name a material the table does not have, so they get the table's first entry.
    EXPECT_STREQ(pads->Material()->name, "test") << "an unknown material is the first";
    ASSERT_EQ(pads->SphereCount(), 1);
    ExpectVector(pads->Sphere(0).Centre(), 1, 2, 3);
    EXPECT_FLOAT_EQ(pads->Sphere(0).Radius(), 4);
    EXPECT_STREQ(pads->Sphere(0).Name(), "_lLoArm");
}

TEST_F(ShapeFile, CompoundBoundsAreTheUnionOfTheirChildren)
{
    CollisionShape* root = Load(GldEveryTag());
    ASSERT_NE(root, nullptr);
    CollisionShape* torso = root->Child(0);
    const BoundingBox chest = torso->Child(0)->WorldBounds();
    const BoundingBox arm = torso->Child(1)->WorldBounds();
    ExpectVector(chest.min, -10, 20, -5);
    ExpectVector(chest.max, 10, 60, 5);
    ExpectVector(arm.min, -4, 56, -4);
    ExpectVector(arm.max, 33, 64, 4);
    ExpectVector(torso->WorldBounds().min, -10, 20, -5);
    // The torso takes the chest's minimum (-10,20,-5), and its maximum takes x 33 and y 64 from
    // the arm and z 5 from the chest.
    ExpectVector(torso->WorldBounds().max, 33, 64, 5);
    BoundingBox all = EmptyShapeBounds();
    // Starting from the empty bounds, the union over the root's children must equal the root's own
    // bounds.
    for (int i = 0; i < root->ChildCount(); ++i) all = BoundingBox::Union(all, root->Child(i)->WorldBounds());
    ExpectVector(root->WorldBounds().min, all.min.x, all.min.y, all.min.z);
    ExpectVector(root->WorldBounds().max, all.max.x, all.max.y, all.max.z);
}

TEST_F(ShapeFile, TheStickShaftIsHeldFromItsFarEndAtTheLengthOfAStick)
{
    auto* shaft = static_cast<CollisionCone*>(Load(GldCone("_stickShaft", "PStickShaft", {0, 10, 0}, {0, 1, 0}, 40, 2, 3)));
    ASSERT_NE(shaft, nullptr);
    // The shaft's far end at y 10 + 40 = 50 becomes its point, and its direction flips. The length
    // becomes 225, so the world far end sits at 50 - 225 = -175.
    ExpectVector(shaft->LocalPoint(), 0, 50, 0);
    ExpectVector(shaft->LocalDirection(), 0, -1, 0);
    EXPECT_FLOAT_EQ(shaft->Length(), 225.0f);
    EXPECT_FLOAT_EQ(shaft->PointRadius(), 2) << "the radii stay where they were";
    EXPECT_FLOAT_EQ(shaft->FarRadius(), 3);
    ExpectVector(shaft->WorldFarEnd(), 0, -175, 0);

    // The same material under another name is left as in the file, because the fix-up depends on
    // the name.
    auto* other = static_cast<CollisionCone*>(Load(GldCone("_lUpArm", "PStickShaft", {0, 10, 0}, {0, 1, 0}, 40, 2, 3)));
    ExpectVector(other->LocalPoint(), 0, 10, 0);
    EXPECT_FLOAT_EQ(other->Length(), 40.0f);
}

TEST_F(ShapeFile, OnlyTheGoaliesStickBladeIsTilted)
{
    const GldShape blade = GldBox("_stickBlade", "PStickBlade", {1, 2, 3}, {10, 1, 4},
                                  GldSpheres("_stickBlade", "PStickBlade", {{0, 0, 0, 1}}));
    auto* player = static_cast<CollisionBox*>(Load(blade));
    // The goalie option is the second field of ShapeFileOptions. It is the only difference between
    // these two loads.
    auto* goalie = static_cast<CollisionBox*>(Load(blade, {ResolveShapeName, true}));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(goalie, nullptr);
    Matrix44 file = IdentityMatrix44();
    file.m[3][0] = 1;
    file.m[3][1] = 2;
    file.m[3][2] = 3;
    // The matrix is compared byte for byte, so not even a rounding change is allowed.
    EXPECT_EQ(std::memcmp(&player->LocalMatrix(), &file, sizeof(file)), 0) << "the player's blade is as in the file";

    const float c = std::cos(0.15707964f);
    const float s = std::sin(0.15707964f);
    // The goalie's blade is turned about x by the test's angle. Its translation moves from (1,2,3)
    // to (1,7,-1), and its half extents stay.
    ExpectVector(MatrixRow3(goalie->LocalMatrix(), 0), 1, 0, 0);
    ExpectVector(MatrixRow3(goalie->LocalMatrix(), 1), 0, c, s);
    ExpectVector(MatrixRow3(goalie->LocalMatrix(), 2), 0, -s, c);
    ExpectVector(MatrixRow3(goalie->LocalMatrix(), 3), 1, 7, -1);
    ExpectVector(goalie->HalfExtents(), 10, 1, 4);
}

TEST_F(ShapeFile, SkatesMoveFiftyAlongTheirOwnXAxis)
{
    // Boxes turned a quarter about y: their x axis is the world's -z.
    auto skate = [](const std::string& name) {
        GldShape box = GldBox(name, "Skate", {5, 0, 7}, {2, 2, 8}, GldSpheres(name, "Skate", {{0, 0, 0, 1}}));
        // The rows are x = (0,0,-1), y = (0,1,0), z = (1,0,0) and the translation (5,0,7).
        box.matrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 0, 7, 1};
        return box;
    };
    auto* left = static_cast<CollisionBox*>(Load(skate("_lSkate")));
    auto* right = static_cast<CollisionBox*>(Load(skate("_rSkate")));
    auto* neither = static_cast<CollisionBox*>(Load(skate("_lBlade")));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The left skate moves +50 along its x axis (0,0,-1), which takes z from 7 to -43. The right
    // skate moves -50, taking z to 57. The name _lBlade matches neither skate and is left alone.
    ExpectVector(MatrixRow3(left->LocalMatrix(), 3), 5, 0, 7 - 50);
    ExpectVector(MatrixRow3(right->LocalMatrix(), 3), 5, 0, 7 + 50);
    ExpectVector(MatrixRow3(neither->LocalMatrix(), 3), 5, 0, 7);
    ExpectVector(MatrixRow3(left->LocalMatrix(), 0), 0, 0, -1);  // the axes stay
    // Turned, the box's z half extent of 8 lies along world x and its x half extent of 2 along
    // world z, around the centre (5,0,-43).
    ExpectVector(left->WorldBounds().min, 5 - 8, -2, -43 - 2);
}

TEST_F(ShapeFile, TheSameImageLoadsASecondTimeUnchanged)
{
    const GldImage image = WriteShapeFile(GldEveryTag());
    images.push_back(image);
    CollisionShape* first = Load(images.back());
    CollisionShape* second = Load(images.back());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each load builds a new tree of its own, and names still resolve in the second one.
    EXPECT_NE(first, second);
    EXPECT_EQ(images.back().bytes, image.bytes) << "the image is only read";
    EXPECT_STREQ(second->FindByName("_cage")->Name(), "_cage");
    ExpectVector(second->WorldBounds().max, first->WorldBounds().max.x, first->WorldBounds().max.y,
                 first->WorldBounds().max.z);
}

namespace {

// A description printed on failure, and a change applied to a copy of the good image.
struct Damage {
    const char* what;
    void (*apply)(GldImage& image);
};

// Writes a 32-bit little-endian word at a byte offset in the image.
void PokeWord(GldImage& image, std::size_t at, std::uint32_t value) { PokeLE(image.bytes, at, value, 4); }

// The hull is record 6; its one face and the first entries of its index arrays.
std::size_t HullField(const GldImage& image, std::size_t field)
{
    // The field holds an offset counted from the start of the hull's record. Adding the record's
    // position gives the array's place in the image.
    const std::size_t record = image.records[6];
    return record + LoadLE32(&image.bytes[record + field]);
}
void PokeFaceWord(GldImage& image, std::size_t field, std::uint32_t value)
{
    // Field 32 of the hull record locates its face array, and the field is counted from the start
    // of the one face.
    PokeLE(image.bytes, HullField(image, 32) + field, value, 4);
}
void PokeFaceHalf(GldImage& image, std::size_t field, std::uint32_t value)
{
    PokeLE(image.bytes, HullField(image, 32) + field, value, 2);
}
void PokeFaceIndex(GldImage& image, std::size_t array, std::uint32_t value)
{
    // Writes the 16-bit first entry of the index array that the hull's field locates.
    PokeLE(image.bytes, HullField(image, array), value, 2);
}

// The records of GldEveryTag by number.
const Damage kDamages[] = {
    {"a root past the end", [](GldImage& i) { PokeWord(i, 12, static_cast<std::uint32_t>(i.bytes.size())); }},
    {"a pool past the end", [](GldImage& i) { PokeWord(i, 8, static_cast<std::uint32_t>(i.bytes.size() + 100)); }},
    {"a name past the pool", [](GldImage& i) { PokeWord(i, i.records[4] + 4, 0x7FFFFFFF); }},
    {"an unterminated pool", [](GldImage& i) { i.bytes.back() = 'x'; }},
    {"an unknown tag", [](GldImage& i) { PokeWord(i, i.records[4], 0x41424344); }},
    {"a child past the end", [](GldImage& i) { PokeWord(i, i.records[1] + 24, 0x10000000); }},
    {"a group that holds itself", [](GldImage& i) { PokeWord(i, i.records[1] + 20, 0); }},
    {"a group count past the end", [](GldImage& i) { PokeWord(i, i.records[1] + 16, 0x7FFFFFFF); }},
    {"a skeleton count past the end", [](GldImage& i) { PokeWord(i, i.records[0] + 16, 100000); }},
    {"a sphere count past the end", [](GldImage& i) { PokeWord(i, i.records[8] + 20, 0x40000000); }},
    {"a vertex count past the end", [](GldImage& i) { PokeWord(i, i.records[6] + 20, 0x7FFFFFFF); }},
    {"a face array past the end", [](GldImage& i) { PokeWord(i, i.records[6] + 32, 0xFFFFFFF0u); }},
    {"a plane count past the end", [](GldImage& i) { PokeWord(i, i.records[7] + 44, 5000000); }},
    {"a negative edge count", [](GldImage& i) { PokeFaceHalf(i, 38, 0xFFFF); }},
    {"a face's indices past the end", [](GldImage& i) { PokeFaceWord(i, 28, 0x7FFFFFFF); }},
    {"a vertex index past the vertices", [](GldImage& i) { PokeFaceIndex(i, 36, 4); }},
    {"an edge plane past the planes", [](GldImage& i) { PokeFaceIndex(i, 40, 5); }},
    {"a face plane past the planes", [](GldImage& i) { PokeFaceHalf(i, 36, 5); }},
    {"a negative face plane", [](GldImage& i) { PokeFaceHalf(i, 36, 0xFFFF); }},
    {"a face material past the pool", [](GldImage& i) { PokeFaceWord(i, 24, 0x7FFFFFFF); }},
    {"a cut record", [](GldImage& i) { i.bytes.resize(i.records[8] + 20); }},
};

}  // namespace

TEST_F(ShapeFile, DamagedFilesAreRefusedWithoutLeaks)
{
    const GldImage good = WriteShapeFile(GldEveryTag());
    ASSERT_EQ(good.records.size(), 9u);
    for (const Damage& damage : kDamages) {
        // Each damage starts from an undamaged copy, so only one fault is tested at a time.
        GldImage image = good;
        damage.apply(image);
        EXPECT_EQ(GetCollisionManager()->LoadShape(image.bytes.data(), image.bytes.size(), {ResolveShapeName, false}),
                  nullptr)
            << damage.what;
        // A refused file must free every block the parse had taken.
        EXPECT_EQ(memory.LiveShapeBlocks(), 0) << damage.what;
    }
    // The words at offsets 8 and 12 already reach byte 16, so 15 bytes cannot hold them.
    EXPECT_EQ(GetCollisionManager()->LoadShape(good.bytes.data(), 15, {ResolveShapeName, false}), nullptr)
        << "shorter than the header";
}

TEST_F(ShapeFile, MemoryRunningOutAtAnyAllocationLeavesNothingBehind)
{
    const GldImage image = WriteShapeFile(GldEveryTag());
    int allocations = 0;
    for (;; ++allocations) {
        // The allocator's limit rises by one each round until the load gets through. -1 lifts the
        // limit before the next step, so the test's own checks run without it.
        memory.allocator.FailAfter(allocations);
        CollisionShape* shape =
            GetCollisionManager()->LoadShape(image.bytes.data(), image.bytes.size(), {ResolveShapeName, false});
        memory.allocator.FailAfter(-1);
        if (shape) {
            // The one load that gets through is deleted at once, so only the failed rounds are
            // checked for blocks left behind.
            delete shape;
            break;
        }
        ASSERT_EQ(memory.LiveShapeBlocks(), 0) << "after " << allocations << " allocations";
    }
    // More than ten rounds show that failures were met throughout the parse.
    EXPECT_GT(allocations, 10);
}

TEST_F(ShapeFile, RecordsThatShareTheirBytesAreRefused)
{
    // Child 0 has twenty spheres, so its record is far longer than those of the seven one-sphere
    // children.
    std::vector<std::array<float, 4>> spheres(20, {0, 0, 0, 1});
    std::vector<GldShape> children(8, GldSpheres("_hips", "test", {{0, 0, 0, 1}}));
    children[0] = GldSpheres("_hips", "test", spheres);
    GldImage image = WriteShapeFile(GldGroup("group", children));
    ASSERT_NE(Load(image), nullptr) << "as written, each record has bytes of its own";
    const std::size_t group = image.records[0];
    // Child slots sit at +20 + 4i in the group record and hold offsets counted from the group.
    // This points children 1 to 7 at record 1, the twenty-sphere child.
    for (std::size_t i = 1; i < 8; ++i) PokeLE(image.bytes, group + 20 + 4 * i, image.records[1] - group, 4);
    EXPECT_EQ(Load(image), nullptr) << "eight children on one record's bytes";
}
