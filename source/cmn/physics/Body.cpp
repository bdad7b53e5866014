// The body base: state indices, shape list and selection.
#include "cmn/physics/Body.h"

#include "cmn/physics/Shape.h"

#include <utility>

namespace Physics {

Body::Body(std::int32_t category, bool fixed, float wakeTimer)
    : wakeTimer_(wakeTimer), category_(category), fixed_(fixed ? 1 : 0)
{
}

// The shapes' placement buffers swap in the same call as the block indices, so each buffer stays
// paired with its state block.
void Body::CommitPending()
{
    ClearPendingPlacements();
    SwapCurrentAndPending();
    for (std::int32_t i = 0; i < shapeCount_; ++i) shapes_[i]->SwapPlacementBuffers();
}

void Body::ClearPendingPlacements()
{
    for (std::int32_t i = 0; i < shapeCount_; ++i) shapes_[i]->ClearPendingPlacement();
}

void Body::ClearAllPlacements()
{
    for (std::int32_t i = 0; i < shapeCount_; ++i) shapes_[i]->ClearPlacements();
}

bool Body::AddShape(Shape* shape)
{
    // When the list is full the count is left unchanged, so the body keeps its first five shapes.
    if (shapeCount_ >= kMaxShapes) return false;
    shapes_[shapeCount_++] = shape;
    return true;
}

Shape* Body::SelectShape(std::int32_t otherCategory) const
{
    // A selector's -1, or any index at or past shapeCount_, gives null; without a selector a body
    // with no shapes also gives null, since 0 is not below 0.
    const std::int32_t index = shapeSelector_ ? shapeSelector_(otherCategory) : 0;
    return index >= 0 && index < shapeCount_ ? shapes_[index] : nullptr;
}

void Body::SetBoundingSphere(const Vector3& centre, float radius)
{
    boundingCentre_ = centre;
    boundingRadius_ = radius;
}

// Only the indices swap; no state data moves between blocks.
void Body::SwapCurrentAndPending() { std::swap(current_, pending_); }

void Body::SwapCurrentAndSaved() { std::swap(current_, saved_); }

const Vector4* Body::CallExternalForce(Vector4* out, std::int32_t block) const
{
    // Without a callback the result is null, so no extra force is added.
    return externalForce_ ? externalForce_(out, *this, block) : nullptr;
}

}  // namespace Physics
