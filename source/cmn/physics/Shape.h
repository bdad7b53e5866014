// Physics::Shape: the base of the collision shapes through which a body
// collides. A shape places itself in world coordinates from its body's pose
// at the start and at the end of a step; two placement flags, indexed by the
// buffer being placed for the pending state and the other one, make sure a
// shape is placed at most once per collision pass.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/Matrix3.h"

#include <cstdint>

namespace Physics {

// The kinds, which index the pair-test table.
enum ShapeKind : std::int32_t {
    kShapeSphere = 0,
    kShapePlane = 1,
    kShapeCylinder = 2,
    kShapeTriangle = 3,
    kShapeQuad = 4,
    kShapeBox = 5,
    kShapeOrientedBox = 6,
    kShapeSphereTree = 7,
    kShapeMesh = 8,
};
constexpr std::int32_t kShapeKindCount = 9;

class Shape : public AllocatedObject {
public:
    virtual ~Shape() = default;
    // The rotations' rows are the body axes; the positions are (x, y, z, 1).
    // part names one sub-shape to place, -1 all. Shapes whose owner fills
    // them in world coordinates keep this empty form.
    virtual void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
                       const Vector4& endPosition, std::int32_t part);
    virtual float GetBoundingRadius() const = 0;

    std::int32_t Kind() const { return kind_; }

    bool IsPendingPlaced() const { return placed_[pendingBuffer_] != 0; }
    void MarkPendingPlaced() { placed_[pendingBuffer_] = 1; }
    void MarkBothPlaced() { placed_[0] = placed_[1] = 1; }
    void ClearPendingPlacement() { placed_[pendingBuffer_] = 0; }
    void ClearPlacements() { placed_[0] = placed_[1] = 0; }
    // When the body commits a step, the pending buffer becomes the other one.
    void SwapPlacementBuffers();

protected:
    explicit Shape(std::int32_t kind) : kind_(kind) {}
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;

private:
    std::int32_t kind_;
    std::int32_t pendingBuffer_ = 0;
    std::int32_t otherBuffer_ = 1;
    std::uint8_t placed_[2] = {0, 0};
};

}  // namespace Physics
