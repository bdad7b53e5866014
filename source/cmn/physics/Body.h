// Physics::Body: anything the simulation moves or collides against, and the
// state block in which a body keeps one copy of its state. A body has three
// blocks: the committed current state, the pending state that integration and
// collision response write, and a saved state from which integration restarts
// a step; the simulation commits a step by swapping the current and pending
// indices.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/Matrix3.h"

#include <cstdint>

namespace Physics {

class Shape;

// Bodies never move faster than this; impulses and set velocities are clamped.
constexpr float kMaxBodySpeed = 67.0f;
// A body that is woken stays awake this long before the sleep rule may stop it.
constexpr float kWakeTime = 3.0f;

struct StateBlock {
    // The integrated state.
    Vector4 position;  // (x, y, z, 1)
    Vector4 momentum;
    Vector4 angularMomentum;
    Quaternion orientation;
    // Its time derivative.
    Vector4 velocity;  // momentum / mass
    Vector4 force;
    Vector4 torque;
    Quaternion orientationRate;
    // Derived from the state.
    Matrix3 worldInverseInertia;
    Matrix3 rotation;         // row i is body axis i in world coordinates
    Vector4 angularVelocity;  // w = 0
    float speed;              // |velocity|
};

class Body : public AllocatedObject {
public:
    // Returns a force of four floats added to the body's force in each
    // derivative evaluation; out is room the callback may use for it.
    using ExternalForce = const Vector4* (*)(Vector4* out, const Body& body, std::int32_t block);
    // The index of the shape to collide with a body of the other category, or
    // -1 when the two are not to collide.
    using ShapeSelector = std::int32_t (*)(std::int32_t otherCategory);

    static constexpr std::int32_t kMaxShapes = 5;

    virtual ~Body() = default;

    // Integrates from the current block into the pending one over dt.
    virtual void Integrate(float dt) = 0;
    virtual float GetInverseMass() const = 0;
    virtual const Matrix3& GetInverseInertia(std::int32_t block) const = 0;
    virtual void ApplyImpulse(const Vector4& point, const Vector4& impulse, std::int32_t block) = 0;
    // Moves the current and the pending state and wakes the body.
    virtual void Translate(const Vector4& offset) = 0;
    virtual StateBlock& GetStateBlock(std::int32_t index) = 0;
    virtual const StateBlock& GetStateBlock(std::int32_t index) const = 0;
    // Places the shape from the current (start) and pending (end) poses.
    virtual void PlaceShape(Shape& shape, std::int32_t part) = 0;
    // Velocity of the body's point at a world position, in the pending state.
    virtual Vector4 GetPointVelocity(const Vector4& point) const = 0;
    // The sleep rule, once per step with the whole step.
    virtual void UpdateSleep(float dt) = 0;
    // 1 / m + the rotational share of an impulse along the unit direction at
    // the world point.
    virtual float GetEffectiveInverseMass(const Vector4& point, const Vector4& direction,
                                          std::int32_t block) const = 0;
    virtual void ComputeDerivative(std::int32_t block) = 0;
    virtual void UpdateDerived(std::int32_t block) = 0;

    std::int32_t CurrentIndex() const { return current_; }
    std::int32_t PendingIndex() const { return pending_; }
    std::int32_t SavedIndex() const { return saved_; }
    StateBlock& Current() { return GetStateBlock(current_); }
    const StateBlock& Current() const { return GetStateBlock(current_); }
    StateBlock& Pending() { return GetStateBlock(pending_); }
    const StateBlock& Pending() const { return GetStateBlock(pending_); }

    // The pending state becomes the current one: each shape's pending
    // placement is dropped and its placement buffers swap with the blocks.
    void CommitPending();
    void ClearPendingPlacements();
    void ClearAllPlacements();

    // Appends a shape that the caller owns and that outlives its place in the
    // list; false, with nothing stored, once the list holds kMaxShapes.
    bool AddShape(Shape* shape);
    std::int32_t ShapeCount() const { return shapeCount_; }
    Shape* GetShape(std::int32_t i) const { return shapes_[i]; }
    // The shape to collide with a body of the other category through the
    // selector (shape 0 without one), or null.
    Shape* SelectShape(std::int32_t otherCategory) const;

    std::int32_t Category() const { return category_; }
    float GetGravity() const { return gravity_; }
    void SetGravity(float gravity) { gravity_ = gravity; }
    float GetLinearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping) { linearDamping_ = damping; }
    float GetRestitution() const { return restitution_; }
    void SetRestitution(float restitution) { restitution_ = restitution; }
    float GetWakeTimer() const { return wakeTimer_; }
    void SetWakeTimer(float seconds) { wakeTimer_ = seconds; }
    bool IsAsleep() const { return wakeTimer_ <= 0.0f; }
    void SetExternalForce(ExternalForce callback) { externalForce_ = callback; }
    void SetShapeSelector(ShapeSelector selector) { shapeSelector_ = selector; }
    bool IsSolo() const { return solo_ != 0; }
    void SetSolo(bool solo) { solo_ = solo ? 1 : 0; }
    bool IsFixed() const { return fixed_ != 0; }
    void SetFixed(bool fixed) { fixed_ = fixed ? 1 : 0; }

    // Written by the simulation.
    std::int32_t GetIsland() const { return island_; }
    std::int32_t GetPreviousIsland() const { return previousIsland_; }
    void SetIsland(std::int32_t island) { island_ = island; }
    void SetPreviousIsland(std::int32_t island) { previousIsland_ = island; }
    const Vector3& GetBoundingCentre() const { return boundingCentre_; }
    float GetBoundingRadius() const { return boundingRadius_; }
    void SetBoundingSphere(const Vector3& centre, float radius);

protected:
    Body(std::int32_t category, bool fixed, float wakeTimer);
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    void SwapCurrentAndPending();
    void SwapCurrentAndSaved();
    const Vector4* CallExternalForce(Vector4* out, std::int32_t block) const;

private:
    std::int32_t current_ = 0;
    std::int32_t pending_ = 1;
    std::int32_t saved_ = 2;
    std::int32_t previousIsland_ = 0;
    std::int32_t island_ = 0;
    float gravity_ = 9.8f;
    float linearDamping_ = 0.05f;
    float wakeTimer_;
    ExternalForce externalForce_ = nullptr;
    float restitution_ = 0.5f;
    std::int32_t shapeCount_ = 0;
    Shape* shapes_[kMaxShapes] = {};
    ShapeSelector shapeSelector_ = nullptr;
    Vector3 boundingCentre_{0.0f, 0.0f, 0.0f};
    float boundingRadius_ = 1.0f;
    std::int32_t category_;
    std::uint8_t solo_ = 0;
    std::uint8_t fixed_;
};

}  // namespace Physics
