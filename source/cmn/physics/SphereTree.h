// Physics::SphereTree: a shape made of a few spheres fixed to a body (the
// water bottle is two) under one root sphere that covers them. Nodes live in
// the library allocator's memory, the spheres in the program's.
#pragma once

#include "cmn/physics/Shape.h"

#include <cstdint>

namespace Physics {

class SphereTree final : public Shape {
public:
    static constexpr std::int32_t kRootChildren = 4;

    struct Node {
        std::int32_t children[kRootChildren];  // -1 where absent
        std::int32_t userValue;
        std::uint8_t leaf;
    };

    // Room for capacity nodes (leaves and root); none when memory is short.
    explicit SphereTree(std::int32_t capacity);
    ~SphereTree() override;
    SphereTree(const SphereTree&) = delete;
    SphereTree& operator=(const SphereTree&) = delete;

    // Appends a leaf sphere (centre x, y, z and radius w, body coordinates);
    // its index, or -1 when the tree is full.
    std::int32_t AddSphere(const Vector4& sphere, std::int32_t userValue);
    // Appends the root over the leaves: centre their average, radius the
    // largest reach of a leaf from it, children the first four leaves. Its
    // index, or -1 without leaves or room.
    std::int32_t Build();

    // With part -1 every sphere up to the root is placed at the end pose
    // (once per pass); with a part only that sphere, every time.
    void Place(const Matrix3& startRotation, const Matrix3& endRotation, const Vector4& startPosition,
               const Vector4& endPosition, std::int32_t part) override;
    // The root's radius, 0 before Build.
    float GetBoundingRadius() const override;

    std::int32_t Count() const { return count_; }
    std::int32_t Root() const { return root_; }
    const Node& GetNode(std::int32_t i) const { return nodes_[i]; }
    const Vector4& GetLocalSphere(std::int32_t i) const { return localSpheres_[i]; }
    const Vector4& GetWorldSphere(std::int32_t i) const { return worldSpheres_[i]; }

private:
    std::int32_t Append(const Vector4& sphere, const Node& node);
    void PlaceSphere(std::int32_t i, const Matrix3& rotation, const Vector4& position);

    Node* nodes_;
    Vector4* localSpheres_;
    Vector4* worldSpheres_;
    std::int32_t count_ = 0;
    std::int32_t capacity_;
    std::int32_t root_ = -1;
};

}  // namespace Physics
