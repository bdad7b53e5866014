// CollisionMesh: a set of convex faces (MeshData) placed by a matrix at a
// scale. A uniform scale shares the payload and is applied in the tests; a
// non-uniform one gets a scaled payload of its own.
#pragma once

#include "cmn/physics/game/CollisionShape.h"

class MeshData;

class CollisionMesh final : public CollisionShape {
public:
    CollisionMesh();
    ~CollisionMesh() override;

    // Takes a use of the payload (null gives an empty mesh). False when a
    // scaled payload cannot be had: the mesh is then empty.
    bool Setup(MeshData* payload, const ZK::Math::Vector3& scale);

    // Set up again from the source's payload at the source's scale times
    // the new one.
    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    // The faces the tests read; null for an empty mesh.
    const MeshData* Data() const { return data_; }
    // The uniform scale still to apply to the data (1 for a payload of its own).
    float FoldedScale() const { return foldedScale_; }
    // The data's frame to the world, scale included, and back.
    const ZK::Math::Matrix44& Placement() const { return placement_; }
    const ZK::Math::Matrix44& InversePlacement() const { return inversePlacement_; }
    const ZK::Math::Vector3& Scale() const { return scale_; }

    // Gives back the payload's use and a scaled copy of its own.
    void ReleaseData() override;

private:

    MeshData* payload_ = nullptr;   // the unscaled payload, shared
    MeshData* data_ = nullptr;      // payload_, or a scaled copy of it
    ZK::Math::Vector3 scale_{1.0f, 1.0f, 1.0f};
    float foldedScale_ = 1.0f;
    ZK::Math::Matrix44 placement_;
    ZK::Math::Matrix44 inversePlacement_;
};
