// Tests of the collision shapes' own operations: instances and rescaling of
// every kind, the scaled copy of a mesh, search by name in compound shapes,
// skeletons posed bone by bone, a sphere's sweep over its last step, and the
// release of the data a shape owns.
#include "CollisionFixture.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/CompoundShapes.h"
#include "cmn/physics/game/MeshData.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SphereGroup.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// Returns a translation matrix by value for the tests below.
Matrix44 Translation(float x, float y, float z)
{
    const Vector3 t{x, y, z};
    Matrix44 m;
    Matrix44::MakeTranslation(&t, &m);
    return m;
}

// Bones named "Bone<n>" are bone n; the rest as the library resolves them.
bool NumberedBones(int kind, const char* name, int* outIndex, const SurfaceMaterial** outMaterial)
{
    // The number after "Bone" becomes the bone index through atoi, and the material is left
    // untouched. Every other name goes to the library's resolver, so materials still resolve.
    if (kind == kShapeNameBone && std::strncmp(name, "Bone", 4) == 0) {
        *outIndex = std::atoi(name + 4);
        return true;
    }
    return ResolveShapeName(kind, name, outIndex, outMaterial);
}

}  // namespace

using Shapes = CollisionTest;

TEST_F(Shapes, SphereGroupsScaleCentresPerAxisAndRadiiByX)
{
    auto* source = static_cast<SphereGroup*>(Load(GldSpheres("_chest", "GPants", {{1, 2, 3, 4}, {0, 1, 0, 2}})));
    ASSERT_NE(source, nullptr);
    // Centres scale per axis and radii scale by x only. The radii 4 and 2 become 8 and 4 under x
    // factor 2, and stay 4 and 2 under x factor 1.
    auto* wide = static_cast<SphereGroup*>(Keep(source->CreateInstance({2, 1, 1})));
    auto* tall = static_cast<SphereGroup*>(Keep(source->CreateInstance({1, 2, 2})));
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    ASSERT_EQ(wide->SphereCount(), 2);
    EXPECT_FLOAT_EQ(wide->Sphere(0).Radius(), 8);
    EXPECT_FLOAT_EQ(wide->Sphere(1).Radius(), 4);
    EXPECT_FLOAT_EQ(tall->Sphere(0).Radius(), 4) << "only the x factor scales radii";
    EXPECT_STREQ(wide->Sphere(1).Material()->name, "GPants");
    const Matrix44 identity = IdentityMatrix44();
    tall->Update(&identity, 1, false);
    ExpectVector(tall->Sphere(0).Centre(), 1, 4, 6);
    // The bounds cover both spheres. One sphere, centre (1, 4, 6) with radius 4, sets min x, min y
    // and all of max; the other, centre (0, 2, 0) with radius 2, sets min z = -2.
    ExpectVector(tall->WorldBounds().min, -3, 0, -2);
    ExpectVector(tall->WorldBounds().max, 5, 8, 10);

    // Rebuilt from the source's radius 4 times the new x factor 1, not from the wide copy's 8.
    wide->Rescale(*source, {1, 2, 2});
    EXPECT_FLOAT_EQ(wide->Sphere(0).Radius(), 4) << "rebuilt from the source";
}

TEST_F(Shapes, BoxesScaleTheirTranslationByXAndTheirExtentsPerAxis)
{
    auto* source = static_cast<CollisionBox*>(
        Load(GldBox("_hips", "GPants", {2, 10, 4}, {1, 2, 3}, GldSpheres("_hips", "GPants", {{0, 0, 0, 1}}))));
    ASSERT_NE(source, nullptr);
    auto* scaled = static_cast<CollisionBox*>(Keep(source->CreateInstance({2, 3, 4})));
    ASSERT_NE(scaled, nullptr);
    // The translation (2, 10, 4) scales by the x factor 2 on every axis. The half extents (1, 2,
    // 3) scale per axis to (2, 6, 12).
    ExpectVector(MatrixRow3(scaled->LocalMatrix(), 3), 4, 20, 8);
    ExpectVector(scaled->HalfExtents(), 2, 6, 12);
    ASSERT_NE(scaled->Inner(), nullptr);
    EXPECT_NE(scaled->Inner(), source->Inner());
    EXPECT_EQ(scaled->Inner()->Parent(), scaled);
    EXPECT_STREQ(scaled->Name(), "_hips");
    EXPECT_EQ(scaled->PartId(), source->PartId());

    const Matrix44 moved = Translation(100, 0, 0);
    scaled->Update(&moved, 1, true);
    // The centre is (104, 20, 8), and the half extents give the min and max.
    ExpectVector(scaled->WorldBounds().min, 102, 14, -4);
    ExpectVector(scaled->WorldBounds().max, 106, 26, 20);
    // The inner sphere's centre is read only after this refresh.
    scaled->UpdateBounds();
    // The inner shape follows the box.
    ExpectVector(static_cast<SphereGroup*>(scaled->Inner())->Sphere(0).Centre(), 104, 20, 8);

    scaled->Rescale(*source, {1, 1, 1});
    ExpectVector(scaled->HalfExtents(), 1, 2, 3);
}

TEST_F(Shapes, ConesScalePointAndLengthByXAndRadiiByY)
{
    auto* source = static_cast<CollisionCone*>(Load(GldCone("_lLoLeg", "SoftPadding", {1, 2, 3}, {0, 0, 1}, 10, 2, 4)));
    ASSERT_NE(source, nullptr);
    auto* scaled = static_cast<CollisionCone*>(Keep(source->CreateInstance({2, 3, 5})));
    ASSERT_NE(scaled, nullptr);
    // The point and the length scale by x (2), and both radii by y (3).
    ExpectVector(scaled->LocalPoint(), 2, 4, 6);
    EXPECT_FLOAT_EQ(scaled->Length(), 20);
    EXPECT_FLOAT_EQ(scaled->PointRadius(), 6);
    EXPECT_FLOAT_EQ(scaled->FarRadius(), 12);
    const Matrix44 identity = IdentityMatrix44();
    scaled->Update(&identity, 1, false);
    ExpectVector(scaled->WorldFarEnd(), 2, 4, 26);
    // The far end (2, 4, 26) plus the far radius 12 on each axis.
    ExpectVector(scaled->WorldBounds().max, 14, 16, 38);
}

TEST_F(Shapes, NonUniformMeshesGetAScaledPayloadAndUniformOnesShareIt)
{
    auto* source = static_cast<CollisionMesh*>(Load(GldSquare(GldTag::Mesh, "_cage", "Cage", 0, 0, 2, 2)));
    ASSERT_NE(source, nullptr);
    auto* uniform = static_cast<CollisionMesh*>(Keep(source->CreateInstance({3, 3, 3})));
    auto* stretched = static_cast<CollisionMesh*>(Keep(source->CreateInstance({1, 1, 4})));
    ASSERT_NE(uniform, nullptr);
    ASSERT_NE(stretched, nullptr);
    // A uniform scale keeps the source's payload and carries the factor 3 as a folded scale. A
    // non-uniform one builds its own scaled copy and folds 1.
    EXPECT_EQ(uniform->Data(), source->Data());
    EXPECT_FLOAT_EQ(uniform->FoldedScale(), 3);
    EXPECT_NE(stretched->Data(), source->Data());
    EXPECT_FLOAT_EQ(stretched->FoldedScale(), 1);

    const MeshData& data = *stretched->Data();
    // Vertex (2, 0, 2) with z scaled by 4 becomes (2, 0, 8).
    ExpectVector(data.vertices[2], 2, 0, 8);
    ExpectVector(data.faces[0].bounds.max, 2, 0, 8);
    // The +z edge plane stays unit and passes through the scaled edge.
    ExpectVector(data.planes[3].n, 0, 0, 1);
    // The plane n·p + d = 0 with d = -8 passes through z = 8.
    EXPECT_FLOAT_EQ(data.planes[3].d, -8);

    const Matrix44 moved = Translation(0, 5, 0);
    uniform->Update(&moved, 1, true);
    // Vertices up to 2, times the folded 3, give 6; the move adds 5 in y.
    ExpectVector(uniform->WorldBounds().max, 6, 5, 6);
    // The inverse undoes the move, then divides by the folded 3.
    ExpectVector(TransformPoint3({1, 0, 1}, uniform->InversePlacement()), 1.0f / 3, -5.0f / 3, 1.0f / 3);

    // The payload outlives the source while an instance holds it.
    shapes.erase(shapes.begin());
    ExpectVector(uniform->Data()->vertices[2], 2, 0, 2);
}

TEST_F(Shapes, PairsSearchFirstToLastAndGroupsLastToFirst)
{
    auto sphere = [](const char* material) { return GldSpheres("_mask", material, {{0, 0, 0, 1}}); };
    // FindByName searches a pair from first to last, so it finds "Cage". A group searches from
    // last to first, so it finds "Helmet"; a group also matches its own name, and an unknown name
    // yields null.
    CollisionShape* pair = Load(GldPair("pair", sphere("Cage"), sphere("Helmet")));
    CollisionShape* group = Load(GldGroup("group", {sphere("Cage"), sphere("Helmet")}));
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(pair->FindByName("_mask")->Material()->name, "Cage");
    EXPECT_STREQ(group->FindByName("_mask")->Material()->name, "Helmet");
    EXPECT_EQ(group->FindByName("group"), group);
    EXPECT_EQ(group->FindByName("_cage"), nullptr);
}

TEST_F(Shapes, SkeletonChildrenFollowTheirBonesAndOneMatrixMovesThemAll)
{
    auto ball = [](const char* name) { return GldSpheres(name, "test", {{0, 0, 0, 1}}); };
    auto* skeleton = static_cast<SkeletonShape*>(Load(
        GldSkeleton("body", {"Bone3", "Bone1"}, {ball("_lSkate"), ball("_rSkate")}), {NumberedBones, false}));
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->Bone(0), 3);
    EXPECT_EQ(skeleton->Bone(1), 1);
    EXPECT_EQ(skeleton->FindChildByName("_rSkate"), 1);
    EXPECT_EQ(skeleton->FindChildByName("_lBlade"), -1);

    Matrix44 bones[4];
    for (int b = 0; b < 4; ++b) bones[b] = Translation(10.0f * b, 0, 0);
    // Each bone b is moved 10·b along x. Child 0 follows bone 3 to x = 30 and child 1 follows bone
    // 1 to x = 10, and the radius 1 widens the bounds to 9..31.
    skeleton->Update(bones, 4, false);
    auto centre = [&](int i) { return static_cast<SphereGroup*>(skeleton->Child(i))->Sphere(0).Centre(); };
    ExpectVector(centre(0), 30, 0, 0);
    ExpectVector(centre(1), 10, 0, 0);
    ExpectVector(skeleton->WorldBounds().min, 9, -1, -1);
    ExpectVector(skeleton->WorldBounds().max, 31, 1, 1);

    const Matrix44 one = Translation(0, 7, 0);
    // Given a single matrix, every child takes it regardless of its bone.
    skeleton->Update(&one, 1, true);
    ExpectVector(centre(0), 0, 7, 0);
    ExpectVector(centre(1), 0, 7, 0);

    skeleton->DisableChild(1);
    EXPECT_FALSE(skeleton->Child(1)->IsEnabled());
    skeleton->EnableChild(1);
    EXPECT_TRUE(skeleton->Child(1)->IsEnabled());

    // The copy keeps the bone indices but gets its own children.
    auto* copy = static_cast<SkeletonShape*>(Keep(skeleton->CreateInstance({1, 1, 1})));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Bone(0), 3);
    EXPECT_NE(copy->Child(0), skeleton->Child(0));
}

TEST_F(Shapes, ASphereSweepsFromItsPreviousCentreAndStandsStillPointingDown)
{
    auto* group = static_cast<SphereGroup*>(Load(GldSpheres("_hips", "test", {{0, 0, 0, 2}})));
    ASSERT_NE(group, nullptr);
    CollisionSphere& sphere = group->Sphere(0);
    const Matrix44 there = Translation(0, 0, 6);
    // After moving from the origin to z = 6, the sweep runs from the previous centre along +z with
    // length 6. The bounds cover both ends grown by the radius 2.
    group->Update(&there, 1, true);
    sphere.UpdateBounds();
    ExpectVector(sphere.PreviousCentre(), 0, 0, 0);
    ExpectVector(sphere.Sweep().Start(), 0, 0, 0);
    ExpectVector(sphere.Sweep().Direction(), 0, 0, 1);
    EXPECT_FLOAT_EQ(sphere.Sweep().Length(), 6);
    EXPECT_FLOAT_EQ(sphere.Sweep().Radius(), 2);
    ExpectVector(sphere.WorldBounds().min, -2, -2, -2);
    ExpectVector(sphere.WorldBounds().max, 2, 2, 8);

    // Without movement the sweep starts at the current centre, points down -y and takes the least
    // length, so its bounds stay valid.
    group->Update(&there, 1, true);
    sphere.UpdateBounds();
    ExpectVector(sphere.Sweep().Start(), 0, 0, 6);
    ExpectVector(sphere.Sweep().Direction(), 0, -1, 0);
    EXPECT_FLOAT_EQ(sphere.Sweep().Length(), kLeastSweepLength);
    EXPECT_TRUE(sphere.IsBoundsValid());
}

TEST_F(Shapes, ReleasingTheDataEmptiesAShapeAndASecondReleaseFreesNothing)
{
    auto sphere = [] { return GldSpheres("_mask", "Cage", {{0, 0, 0, 1}}); };
    CollisionShape* group = Load(GldGroup("group", {sphere(), sphere()}));
    CollisionShape* skeleton = Load(GldSkeleton("skel", {"Bone1"}, {sphere()}));
    auto* box = static_cast<CollisionBox*>(Load(GldBox("_chest", "Cage", {0, 0, 0}, {1, 1, 1}, sphere())));
    auto* mesh = static_cast<CollisionMesh*>(Load(GldSquare(GldTag::Mesh, "_cage", "Cage", 0, 0, 2, 2)));
    auto* spheres = static_cast<SphereGroup*>(Load(sphere()));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(spheres, nullptr);
    auto* shared = static_cast<CollisionMesh*>(Keep(mesh->CreateInstance({2, 2, 2})));
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(group->ChildCount(), 2);
    ASSERT_NE(box->Inner(), nullptr);

    // The second round repeats the release on already emptied shapes and must leave them as empty.
    for (int round = 0; round < 2; ++round) {
        for (CollisionShape* shape : {group, skeleton, static_cast<CollisionShape*>(box),
                                      static_cast<CollisionShape*>(mesh), static_cast<CollisionShape*>(spheres)})
            shape->ReleaseData();
        EXPECT_EQ(group->ChildCount(), 0);
        EXPECT_EQ(skeleton->ChildCount(), 0);
        EXPECT_EQ(box->Inner(), nullptr);
        EXPECT_EQ(mesh->Data(), nullptr);
        EXPECT_EQ(spheres->SphereCount(), 0);
    }
    // The instance keeps its use of the payload the source gave back.
    ExpectVector(shared->Data()->vertices[2], 2, 0, 2);
}
