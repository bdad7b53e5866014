// SphereGroup: spheres that move together (padding, a glove), set up from a
// shared payload of centres and radii at a scale. The shapes that share the
// payload count their uses; the last one to let go frees it.
#pragma once

#include "cmn/physics/game/CollisionSphere.h"

// The spheres of a group as the file gives them.
class SphereGroupData {
public:
    struct Sphere {
        ZK::Math::Vector3 centre;
        float radius;
    };

    // From the collision allocator; null when memory runs out.
    static SphereGroupData* Create(int count);
    void AddUse() { ++useCount_; }
    // Frees the payload when the count reaches 0.
    void ReleaseUse();

    Sphere* spheres = nullptr;
    int count = 0;

private:
    SphereGroupData() = default;
    ~SphereGroupData() = default;

    int useCount_ = 0;
};

class SphereGroup final : public CollisionShape {
public:
    SphereGroup();
    ~SphereGroup() override;

    // Takes a use of the payload: sphere i at (sx x, sy y, sz z) with the
    // radius times sx, named and made of the group's name and material.
    // False when the spheres cannot be had: the group is then empty.
    bool Setup(SphereGroupData* payload, const ZK::Math::Vector3& scale);

    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // Every sphere with the same arguments; the bounds are their union.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    // The spheres freed and the payload's use given back.
    void ReleaseData() override;

    int SphereCount() const { return sphereCount_; }
    CollisionSphere& Sphere(int i) { return spheres_[i]; }

private:
    void ReleaseSpheres();

    SphereGroupData* payload_ = nullptr;
    CollisionSphere* spheres_ = nullptr;
    int sphereCount_ = 0;
};
