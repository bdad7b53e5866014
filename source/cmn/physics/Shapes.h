// The simple collision shapes: sphere, plane, cylinder and the two boxes.
// Each is a record its owner fills (the plane, and boxes used for direct
// tests, in world coordinates) or that its body places from its pose.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/physics/Shape.h"

namespace Physics {

// Centred on its body's origin at the start and at the end of the step.
struct SphereShape final : Shape {
    explicit SphereShape(float r = 0.0f) : Shape(kShapeSphere), radius(r) {}

    // Sets both placements: the centres are the start and end positions.
    void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
               const Vector4& endPosition, std::int32_t part) override;
    float GetBoundingRadius() const override { return radius; }

    Vector4 startCentre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 endCentre{0.0f, 0.0f, 0.0f, 1.0f};
    float radius;
};

// Filled by its owner in world coordinates; never placed.
struct PlaneShape final : Shape {
    PlaneShape() : Shape(kShapePlane) {}

    float GetBoundingRadius() const override { return 1000000.0f; }

    Vector4 normal{0.0f, 1.0f, 0.0f, 0.0f};  // w carries an offset along
    Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
};

// A solid cylinder round its local axis (the game uses y), centred on its
// body's origin at the end of the step.
struct CylinderShape final : Shape {
    CylinderShape(float r = 0.0f, float half = 0.0f) : Shape(kShapeCylinder), radius(r), halfHeight(half) {}

    void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
               const Vector4& endPosition, std::int32_t part) override;
    float GetBoundingRadius() const override { return radius + halfHeight; }

    Matrix3 rotation = Matrix3::Identity();
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 localAxis{0.0f, 1.0f, 0.0f, 0.0f};
    float radius;
    float halfHeight;
};

// Axis-aligned, centred on its body's origin at the end of the step.
struct BoxShape final : Shape {
    BoxShape() : Shape(kShapeBox) {}

    void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
               const Vector4& endPosition, std::int32_t part) override;
    float GetBoundingRadius() const override { return Length4(halfExtents); }

    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 halfExtents{0.0f, 0.0f, 0.0f, 0.0f};
};

// Oriented: rows 0 to 2 of the transform are its axes. Its centre in world
// coordinates is the translation row of the transform plus the centre offset;
// a box filled for a direct test leaves the translation row at 0 and puts
// its centre in the offset, one that its body places gets the body's
// position in the transform.
struct OrientedBoxShape final : Shape {
    OrientedBoxShape();

    void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
               const Vector4& endPosition, std::int32_t part) override;
    float GetBoundingRadius() const override { return Length4(halfExtents); }

    Vector4 WorldCentre() const;
    Vector4 Axis(std::int32_t i) const;
    // The corner whose sign on each axis is negative where bit 0, 1 or 2 of
    // the index is set, in world coordinates.
    Vector4 Corner(std::int32_t index) const;

    Vector4 centreOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 halfExtents{0.0f, 0.0f, 0.0f, 0.0f};
    Matrix44 transform;
};

}  // namespace Physics
