// The collision layer as a match sets it up, for one test: the collision
// manager with the match's 50 contacts over a guarded allocator (every block
// its own mapping, so overruns and uses after free fault at once) that can be
// told to run dry and must end empty; and shape files loaded from images of
// the test's own writer.
#pragma once

#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionShape.h"
#include "cmn/physics/game/CollisionShapeLibrary.h"
#include "cmn/physics/game/ShapeFile.h"
#include "support/GuardedCollisionAllocator.h"
#include "support/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

// Within 1e-4 on each axis.
inline void ExpectVector(const ZK::Math::Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

// The manager set up over the guarded allocator for as long as the object
// lives; Finish releases the library and the manager and checks that nothing
// is left.
class CollisionMemory {
public:
    static constexpr int kMatchContacts = 50;

    CollisionMemory() { CreateCollisionManager()->Init(&allocator, kMatchContacts); }
    void Finish()
    {
        ReleaseCollisionShapeLibrary();
        if (CollisionManager* manager = GetCollisionManager()) manager->Release();
        EXPECT_EQ(blocks.Live(), 0) << "every block of the collision layer is given back";
    }

    GuardedVorAllocator blocks;
    GuardedCollisionAllocator allocator{blocks};
};

class CollisionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        shapes.clear();
        memory.Finish();
    }

    // The shapes of a file image, or null; the test keeps them.
    CollisionShape* Load(const GldImage& image, const ShapeFileOptions& options = {ResolveShapeName, false})
    {
        return Keep(GetCollisionManager()->LoadShape(image.bytes.data(), image.bytes.size(), options));
    }
    CollisionShape* Load(const GldShape& root, const ShapeFileOptions& options = {ResolveShapeName, false})
    {
        images.push_back(WriteShapeFile(root));
        return Load(images.back(), options);
    }
    CollisionShape* Keep(CollisionShape* shape)
    {
        if (shape) shapes.emplace_back(shape);
        return shape;
    }

    CollisionMemory memory;
    // Images outlive the shapes that name texts in them.
    std::vector<GldImage> images;
    std::vector<std::unique_ptr<CollisionShape>> shapes;
};
