// The sphere-tree shape.
#include "cmn/physics/SphereTree.h"

#include <cmath>
#include <new>

namespace Physics {

// Each array is tried only when the one before it was had, and capacity_ stays 0 unless all three
// exist, so a tree short of memory refuses every sphere.
SphereTree::SphereTree(std::int32_t capacity)
    : Shape(kShapeSphereTree),
      nodes_(capacity > 0 ? static_cast<Node*>(PhysicsAlloc(sizeof(Node) * static_cast<std::size_t>(capacity)))
                          : nullptr),
      localSpheres_(nodes_ ? new (std::nothrow) Vector4[static_cast<std::size_t>(capacity)] : nullptr),
      worldSpheres_(localSpheres_ ? new (std::nothrow) Vector4[static_cast<std::size_t>(capacity)] : nullptr),
      capacity_(worldSpheres_ ? capacity : 0)
{
}

SphereTree::~SphereTree()
{
    delete[] worldSpheres_;
    delete[] localSpheres_;
    PhysicsFree(nodes_);
}

std::int32_t SphereTree::Append(const Vector4& sphere, const Node& node)
{
    if (count_ >= capacity_) return -1;
    localSpheres_[count_] = sphere;
    // The world copy starts as the body-coordinate sphere until the first Place.
    worldSpheres_[count_] = sphere;
    nodes_[count_] = node;
    return count_++;
}

std::int32_t SphereTree::AddSphere(const Vector4& sphere, std::int32_t userValue)
{
    return Append(sphere, Node{{-1, -1, -1, -1}, userValue, 1});
}

std::int32_t SphereTree::Build()
{
    // Appends the root after the leaves, so it belongs after the last AddSphere; a second call
    // would take the old root as a leaf. Leaves at (0,0,0) and (2,0,0) of radius 1 give centre
    // (1,0,0) and radius 2.
    const std::int32_t leaves = count_;
    if (leaves == 0) return -1;
    Vector4 centre{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::int32_t i = 0; i < leaves; ++i) centre = Add4(centre, localSpheres_[i]);
    centre = Scale4(centre, 1.0f / static_cast<float>(leaves));
    float radius = 0.0f;
    for (std::int32_t i = 0; i < leaves; ++i) {
        const Vector4& s = localSpheres_[i];
        const Vector4 offset{s.x - centre.x, s.y - centre.y, s.z - centre.z, 0.0f};
        const float reach = Length3(offset) + s.w;
        if (reach > radius) radius = reach;
    }
    Node root{{-1, -1, -1, -1}, 0, 0};
    // Leaves past the fourth are still covered by the radius but are not children.
    for (std::int32_t i = 0; i < leaves && i < kRootChildren; ++i) root.children[i] = i;
    const std::int32_t index = Append({centre.x, centre.y, centre.z, radius}, root);
    // Without room root_ stays -1: radius 0, and whole-tree Place places nothing.
    if (index >= 0) root_ = index;
    return index;
}

void SphereTree::PlaceSphere(std::int32_t i, const Matrix3& rotation, const Vector4& position)
{
    const Vector4& local = localSpheres_[i];
    const Vector4 centre = Add4(Transform({local.x, local.y, local.z, 0.0f}, rotation), position);
    worldSpheres_[i] = {centre.x, centre.y, centre.z, local.w};
}

// Only the end pose is used; the start rotation and position are ignored.
void SphereTree::Place(const Matrix3&, const Matrix3& endRotation, const Vector4&, const Vector4& endPosition,
                       std::int32_t part)
{
    if (part >= 0) {
        if (part < count_) PlaceSphere(part, endRotation, endPosition);
        return;
    }
    // The pending flag makes further whole-tree calls do nothing until it is cleared.
    if (IsPendingPlaced()) return;
    MarkPendingPlaced();
    for (std::int32_t i = 0; i <= root_; ++i) PlaceSphere(i, endRotation, endPosition);
}

float SphereTree::GetBoundingRadius() const { return root_ >= 0 ? localSpheres_[root_].w : 0.0f; }

}  // namespace Physics
