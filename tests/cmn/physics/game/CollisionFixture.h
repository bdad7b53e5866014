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
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SphereSweep.h"
#include "cmn/physics/game/SurfaceMaterial.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/DetailedBody.h"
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

    CollisionMemory()
    {
        GetCollisionManager()->Init(&allocator, kMatchContacts);
        poolBlocks_ = blocks.Live();
    }
    // The blocks beside the contact pool's.
    int LiveShapeBlocks() const { return blocks.Live() - poolBlocks_; }
    void Finish()
    {
        ReleaseCollisionBodies();
        if (CollisionManager* manager = GetCollisionManager()) manager->Release();
        EXPECT_EQ(blocks.Live(), 0) << "every block of the collision layer is given back";
    }

    GuardedVorAllocator blocks;
    GuardedCollisionAllocator allocator{blocks};

private:
    int poolBlocks_ = 0;
};

class CollisionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        list.Clear();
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
    // The puck's sweep from start to end, placed in the world.
    SphereSweep& Sweep(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end, float radius)
    {
        auto* sweep = static_cast<SphereSweep*>(Keep(new (std::nothrow) SphereSweep()));
        sweep->SetIdentity("puck", kNoBodyPart, FindMaterial("Puck"));
        const ZK::Math::Vector3 motion = Sub3(end, start);
        sweep->Set(start, Unit3(motion), radius, motion.Length());
        const ZK::Math::Matrix44 identity = IdentityMatrix44();
        sweep->Update(&identity, 1, true);
        return *sweep;
    }

    CollisionMemory memory;
    // Images outlive the shapes that name texts in them.
    std::vector<GldImage> images;
    std::vector<std::unique_ptr<CollisionShape>> shapes;
    // The test's contacts, given back before the shapes go.
    ContactList list;
};
