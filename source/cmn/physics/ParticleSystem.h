// Physics::ParticleSystem: point particles moved by position Verlet
// integration, then held by distance constraints between pairs of particles
// and by anchors that tie a particle to a point, through a few iterations of
// relaxation that need no square roots. The goal net's cloth is one. It is
// stepped by its owner, apart from the rigid-body simulation, and sized when
// it is made.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/FixedArray.h"
#include "cmn/physics/VectorOps.h"

#include <cstdint>

namespace Physics {

class ParticleSystem;

struct Particle {
    Vector3 current;
    Vector3 previous;
};

// The particles themselves: each one's velocity is (current - previous) / dt.
class ParticleSet : public AllocatedObject {
public:
    ParticleSet(std::int32_t count, float velocityFactor, float acceleration);
    ~ParticleSet();
    ParticleSet(const ParticleSet&) = delete;
    ParticleSet& operator=(const ParticleSet&) = delete;

    // The Verlet step: the velocity scaled by the velocity factor acts as an
    // acceleration, and the constant acceleration acts along the third axis.
    void Integrate(float dt);

    std::int32_t Count() const { return count_; }
    Particle& operator[](std::int32_t i) { return particles_[i]; }

private:
    Particle* particles_;
    std::int32_t count_;
    float velocityFactor_;
    float acceleration_;
};

struct ParticleSystemDesc {
    // Called after each relaxation iteration with the system and the user value.
    using Callback = void (*)(ParticleSystem& system, std::int32_t userValue);

    std::int32_t particleCount;
    std::int32_t constraintCapacity;
    std::int32_t anchorCapacity;
    std::int32_t iterations;
    float velocityFactor;  // negative values damp
    float acceleration;    // along the third axis
    Callback callback;
    std::int32_t userValue;
};

class ParticleSystem : public AllocatedObject {
public:
    explicit ParticleSystem(const ParticleSystemDesc& desc);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Whether the particles, constraints and anchors were had from the allocator.
    bool IsReady() const { return ready_; }

    Particle* GetParticle(std::int32_t i);
    std::int32_t ParticleCount() const { return set_ ? set_->Count() : 0; }
    // The particle stands still at the point.
    void SetParticlePosition(std::int32_t i, const Vector3& point);
    void SetParticleVelocity(std::int32_t i, const Vector3& velocity, float dt);
    void GetParticleVelocity(Vector3* out, std::int32_t i, float dt);

    // Appends a constraint holding particles a and b at the length apart;
    // false, with nothing stored, at the capacity.
    bool AddDistanceConstraint(std::int32_t a, std::int32_t b, float length);
    // Appends an anchor holding particle i within the radius of the point;
    // returns the anchor count, which stays when the anchors are full.
    std::int32_t AddAnchor(std::int32_t i, const Vector3& point, float radius);
    std::int32_t ConstraintCount() const { return constraints_.Count(); }
    std::int32_t AnchorCount() const { return anchors_.Count(); }

    // The Verlet step, then the relaxation.
    void Step(float dt);
    // The relaxation alone: per iteration every constraint in the order
    // added, then every anchor, then the callback; each sees the positions
    // the one before it left.
    void Relax();

private:
    struct DistanceConstraint {
        std::int32_t a;
        std::int32_t b;
        float restSquared;
    };
    struct Anchor {
        Vector3 point;
        float radiusSquared;
        std::int32_t particle;
    };

    ParticleSet* set_;
    FixedArray<DistanceConstraint> constraints_;
    FixedArray<Anchor> anchors_;
    ParticleSystemDesc::Callback callback_;
    std::int32_t userValue_;
    std::int32_t iterations_;
    bool ready_;
};

}  // namespace Physics
