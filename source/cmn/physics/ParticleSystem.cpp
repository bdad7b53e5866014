// Verlet particles with distance and anchor constraints.
#include "cmn/physics/ParticleSystem.h"

namespace Physics {

namespace {

// The first-order form of (rest - |d|) / (2 |d|): moves both ends towards the
// rest length without a square root.
float RelaxFactor(float restSquared, const Vector3& d) { return restSquared / (restSquared + Dot3(d, d)) - 0.5f; }

}  // namespace

// A count of 0 or less, or a failed allocation, leaves a null array and a count of 0.
ParticleSet::ParticleSet(std::int32_t count, float velocityFactor, float acceleration)
    : particles_(count > 0 ? static_cast<Particle*>(PhysicsAlloc(sizeof(Particle) * static_cast<std::size_t>(count)))
                           : nullptr),
      count_(particles_ ? count : 0), velocityFactor_(velocityFactor), acceleration_(acceleration)
{
    for (std::int32_t i = 0; i < count_; ++i) particles_[i] = Particle{};
}

ParticleSet::~ParticleSet() { PhysicsFree(particles_); }

void ParticleSet::Integrate(float dt)
{
    const float dt2 = dt * dt;
    for (std::int32_t i = 0; i < count_; ++i) {
        Particle& p = particles_[i];
        const Vector3 moved = Sub3(p.current, p.previous);
        // 2 x - p + dt^2 (k / dt) (x - p), and dt^2 times the constant on z.
        Vector3 next = Add3(p.current, moved);
        // dt2 * (k / dt) is dt * k. Example: current 1, previous 0, factor -1 and dt 0.1 give 2 +
        // 0.1 * (-1) * 1 = 1.9.
        next = MulAdd3(next, dt2 * (velocityFactor_ / dt), moved);
        next.z += dt2 * acceleration_;
        // previous takes the old current, so the next step reads this step's motion as the
        // velocity.
        p.previous = p.current;
        p.current = next;
    }
}

ParticleSystem::ParticleSystem(const ParticleSystemDesc& desc)
    : set_(new ParticleSet(desc.particleCount, desc.velocityFactor, desc.acceleration)), callback_(desc.callback),
      userValue_(desc.userValue), iterations_(desc.iterations)
{
    // The && chain stops at the first failure, so the arrays are not initialised once the
    // particles fall short.
    ready_ = set_ && set_->Count() == desc.particleCount && constraints_.Init(desc.constraintCapacity) &&
             anchors_.Init(desc.anchorCapacity);
}

ParticleSystem::~ParticleSystem() { delete set_; }

Particle* ParticleSystem::GetParticle(std::int32_t i) { return &(*set_)[i]; }

void ParticleSystem::SetParticlePosition(std::int32_t i, const Vector3& point)
{
    Particle& p = (*set_)[i];
    // Equal current and previous mean zero velocity at the next Integrate.
    p.current = p.previous = point;
}

void ParticleSystem::SetParticleVelocity(std::int32_t i, const Vector3& velocity, float dt)
{
    Particle& p = (*set_)[i];
    // previous = current - dt v, which GetParticleVelocity turns back into v with the same dt.
    p.previous = MulAdd3(p.current, -dt, velocity);
}

void ParticleSystem::GetParticleVelocity(Vector3* out, std::int32_t i, float dt)
{
    const Particle& p = (*set_)[i];
    *out = Scale3(Sub3(p.current, p.previous), 1.0f / dt);
}

bool ParticleSystem::AddDistanceConstraint(std::int32_t a, std::int32_t b, float length)
{
    // The length is stored squared so that RelaxFactor needs no root.
    return constraints_.Push(DistanceConstraint{a, b, length * length});
}

std::int32_t ParticleSystem::AddAnchor(std::int32_t i, const Vector3& point, float radius)
{
    anchors_.Push(Anchor{point, radius * radius, i});
    return anchors_.Count();
}

void ParticleSystem::Step(float dt)
{
    // Relax checks set_ itself.
    if (set_) set_->Integrate(dt);
    Relax();
}

void ParticleSystem::Relax()
{
    if (!set_) return;
    ParticleSet& particles = *set_;
    for (std::int32_t round = 0; round < iterations_; ++round) {
        for (std::int32_t c = 0; c < constraints_.Count(); ++c) {
            const DistanceConstraint& k = constraints_[c];
            Vector3& a = particles[k.a].current;
            Vector3& b = particles[k.b].current;
            const Vector3 d = Sub3(b, a);
            // Example: rest 1 and a separation of 2 give 1 / (1 + 4) - 0.5 = -0.3. Each end moves
            // 0.3 d towards the other, leaving them 0.8 apart.
            const float f = RelaxFactor(k.restSquared, d);
            a = MulAdd3(a, -f, d);
            b = MulAdd3(b, f, d);
        }
        for (std::int32_t n = 0; n < anchors_.Count(); ++n) {
            const Anchor& anchor = anchors_[n];
            Vector3& p = particles[anchor.particle].current;
            // The whole correction falls on the particle. The factor pulls it in when it is
            // farther than the radius and pushes it out when it is nearer; distance 2 with radius
            // 1 gives -0.3 and a new distance of 1.4.
            p = MulAdd3(p, RelaxFactor(anchor.radiusSquared, Sub3(p, anchor.point)), Sub3(p, anchor.point));
        }
        if (callback_) callback_(*this, userValue_);
    }
}

}  // namespace Physics
