// Physics::StaticBody: an immovable body such as the ice. It never moves and
// absorbs nothing: zero inverse mass and inertia, impulses and translations
// ignored, and its shapes are filled by their owner in world coordinates.
#pragma once

#include "cmn/physics/Body.h"

namespace Physics {

class StaticBody final : public Body {
public:
    explicit StaticBody(std::int32_t category);

    void Integrate(float) override {}
    float GetInverseMass() const override { return 0.0f; }
    const Matrix3& GetInverseInertia(std::int32_t block) const override;
    void ApplyImpulse(const Vector4&, const Vector4&, std::int32_t) override {}
    void Translate(const Vector4&) override {}
    // Every index answers the one block.
    StateBlock& GetStateBlock(std::int32_t) override { return block_; }
    const StateBlock& GetStateBlock(std::int32_t) const override { return block_; }
    void PlaceShape(Shape&, std::int32_t) override {}
    Vector4 GetPointVelocity(const Vector4&) const override { return {}; }
    void UpdateSleep(float) override { SetWakeTimer(0.0f); }
    float GetEffectiveInverseMass(const Vector4&, const Vector4&, std::int32_t) const override { return 0.0f; }
    void ComputeDerivative(std::int32_t) override {}
    void UpdateDerived(std::int32_t) override {}

private:
    StateBlock block_;
};

}  // namespace Physics
