// CollisionSphere: a sphere that remembers where it was at the previous
// update, so that its motion over the last step can be tested as a sweep
// (the embedded SphereSweep, rebuilt when its bounds are finished). Spheres
// make up sphere groups and the two ends of a cone.
#pragma once

#include "cmn/physics/game/SphereSweep.h"

class CollisionSphere final : public CollisionShape {
public:
    CollisionSphere();

    // The centre in the shape's own frame and the radius.
    void Set(const ZK::Math::Vector3& centre, float radius);
    void SetRadius(float radius);

    // Rebuilds the embedded sweep from the previous centre along the motion;
    // a motion shorter than the least sweep length points down (0, -1, 0).
    void UpdateBounds() override;
    // Spheres are made by their owners: null.
    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    // The source's centre times the x factor, the source's radius.
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // keepPrevious moves the current centre to the previous one first;
    // without it, and at the first update, the sphere has not moved. Bounds
    // round both centres.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    const ZK::Math::Vector3& Centre() const { return centre_; }
    const ZK::Math::Vector3& PreviousCentre() const { return previousCentre_; }
    float Radius() const { return radius_; }
    float RadiusSquared() const { return radiusSquared_; }
    // The sweep of the last step, as the last UpdateBounds built it.
    SphereSweep& Sweep() { return sweep_; }
    // Rebuilds the sweep from the previous centre along the motion, placed
    // in the world as it is.
    void RebuildSweep();

private:
    SphereSweep sweep_;
    ZK::Math::Vector3 localCentre_{};
    ZK::Math::Vector3 centre_{};
    ZK::Math::Vector3 previousCentre_{};
    ZK::Math::Vector3 motionDirection_{};
    float motionLength_ = 0.0f;
    float radius_ = 0.0f;
    float radiusSquared_ = 0.0f;
};
