// CollisionBox: an oriented box (a local matrix whose rows are its axes and
// whose translation is its centre, and its half extents) with an inner
// shape in the box's frame. The box is the cheap outline; against a sphere
// the pair dispatch tests the inner shape instead.
#pragma once

#include "cmn/physics/game/CollisionShape.h"

class CollisionBox final : public CollisionShape {
public:
    // Owns the inner shape (which may be null).
    CollisionBox(const ZK::Math::Matrix44& local, const ZK::Math::Vector3& halfExtents, CollisionShape* inner);
    ~CollisionBox() override;
    // The inner child deleted.
    void ReleaseData() override;

    // Moves the inner shape by the box's world matrix.
    void UpdateBounds() override;
    // The local translation times the x factor, the half extents scaled per
    // axis, the inner shape instanced with the same scale.
    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // World = local x the first matrix; bounds are the box under it.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    const ZK::Math::Matrix44& LocalMatrix() const { return local_; }
    // The loader's name fix-ups move the box within its frame: local := f x local.
    void PremultiplyLocal(const ZK::Math::Matrix44& f);
    const ZK::Math::Matrix44& WorldMatrix() const { return world_; }
    const ZK::Math::Vector3& HalfExtents() const { return halfExtents_; }
    CollisionShape* Inner() const { return inner_; }

private:
    void ScaleFrom(const CollisionBox& source, const ZK::Math::Vector3& scale);

    ZK::Math::Matrix44 local_;
    ZK::Math::Matrix44 world_;
    ZK::Math::Vector3 halfExtents_;
    CollisionShape* inner_;
};

// The half-width of the box along the direction: the sum over its axes of
// |half extent x (axis . v)|.
float BoxExtentAlong(const CollisionBox& box, const ZK::Math::Vector3& v);
