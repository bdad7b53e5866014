// The shapes made of other shapes: a group of children, a pair (two
// children, first and second), and a skeleton, whose every child follows
// one bone. A compound owns its children; its bounds are their union.
#pragma once

#include "cmn/physics/game/CollisionShape.h"

class ShapeGroup : public CollisionShape {
public:
    // Room for count children, all null; when memory runs out the group has
    // none (ChildCount tells).
    explicit ShapeGroup(int count);
    ~ShapeGroup() override;

    // Takes the child (which may be null) and becomes its parent.
    void SetChild(int i, CollisionShape* child);
    // Every child deleted and the room for them freed: no children left.
    void ReleaseData() override;

    // Every child instanced with the same scale; null when one fails.
    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    // Child i rescaled from the source's child i.
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // Every child with the same arguments.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    int ChildCount() const override { return count_; }
    CollisionShape* Child(int i) const override { return children_[i]; }

protected:
    ShapeGroup(CollisionShapeKind kind, int count);
    // An empty compound of this kind and size.
    virtual ShapeGroup* CreateEmpty() const;
    void UniteChildBounds();

private:
    int count_;
    CollisionShape** children_;
};

class ShapePair final : public ShapeGroup {
public:
    ShapePair();

    CollisionShape* First() const { return Child(0); }
    CollisionShape* Second() const { return Child(1); }

private:
    ShapeGroup* CreateEmpty() const override;
};

class SkeletonShape final : public ShapeGroup {
public:
    explicit SkeletonShape(int count);
    ~SkeletonShape() override;
    // The children and the bone indices freed.
    void ReleaseData() override;

    // False when memory for the bone indices ran out.
    bool HasBones() const { return bones_ || ChildCount() == 0; }
    void SetBone(int i, int bone) { bones_[i] = bone; }
    int Bone(int i) const { return bones_[i]; }

    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    // Child i takes the matrix of its bone; a single matrix goes to every
    // child.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    // The first child whose name equals the text exactly, -1 for none.
    int FindChildByName(const char* name) const;
    void EnableChild(int i);
    void DisableChild(int i);

private:
    ShapeGroup* CreateEmpty() const override;

    int* bones_;
};
