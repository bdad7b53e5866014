// CollisionShape: the base of the game collision layer's shapes, which stand
// for the players' bodies, sticks and goalie gear and the goal net as trees
// of simple shapes in quarter-inches. A shape knows its kind (the row and
// column of the pair tables), the body part it stands for, its surface
// material, and its bounds in its own frame and in the world, which the pair
// dispatch tests before any exact test. Shapes live in the collision
// allocator's memory: create them with new (std::nothrow).
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/physics/game/BoundingBox.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ContactList;
struct Contact;
struct ContactCollider;
struct SurfaceMaterial;

enum CollisionShapeKind : std::uint8_t {
    kShapeKindSweep = 1,
    kShapeKindBox = 3,
    kShapeKindSphere = 4,
    kShapeKindCone = 5,
    kShapeKindMesh = 6,
    kShapeKindSphereGroup = 7,
    kShapeKindPair = 8,
    kShapeKindGroup = 10,
    kShapeKindSkeleton = 11,
};
// Rows and columns of the pair tables; kinds 0, 2 and 9 are unused.
inline constexpr int kShapeKindCount = 12;

// The part id of a shape whose name is not a body part.
inline constexpr std::uint8_t kNoBodyPart = 0xFF;

class CollisionShape {
public:
    // Derived data (the squares, the embedded sweeps, a box's inner child)
    // is finished here; the bounds are then valid until the next Update.
    virtual void UpdateBounds();
    // Frees the data the shape owns, its children included (ReleaseData).
    virtual ~CollisionShape();
    // Frees the data the shape owns (its children, its own arrays, its use
    // of a shared payload) and leaves the shape empty; nothing in the base.
    // Releasing twice frees nothing more.
    virtual void ReleaseData() {}
    // A new, independent shape of the same kind scaled component-wise by
    // the factor, sharing name, material and part id; null when the kind
    // makes none or memory runs out.
    virtual CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const = 0;
    // Rebuilds this instance from its source (a shape of the same kind and
    // layout) with a new scale.
    virtual void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) = 0;
    // Moves the shape to the world. A single matrix moves every part; a
    // skeleton gives each child the matrix of its bone from a longer array
    // (one per bone, indexed by bone number). keepPrevious keeps the pose
    // before this one as the previous pose of the shapes that track motion.
    virtual void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) = 0;

    // Groups, skeletons and pairs; the others have none.
    virtual int ChildCount() const { return 0; }
    virtual CollisionShape* Child(int) const { return nullptr; }

    // The shape itself when its name equals the text exactly, else the first
    // match among its descendants: a pair searches its first child, then its
    // second; groups and skeletons search from the last child to the first.
    CollisionShape* FindByName(const char* name);

    // The pair dispatch (PairDispatch.cpp): nothing (null) unless both shapes
    // are enabled and their world bounds overlap strictly; bounds not yet
    // valid are finished; then the test of the cell of the two kinds runs.
    // The overlap tests append contacts and return the first new one; the
    // contact tests route compound shapes to their members, stamp the
    // contacts with the colliders and return the first new contact, or the
    // list's head for a compound whose members found some.
    Contact* TestOverlap(CollisionShape& other, ContactList& list);
    Contact* TestContacts(CollisionShape& other, ContactList& list, const ContactCollider* firstCollider,
                          const ContactCollider* secondCollider);

    std::uint8_t Kind() const { return kind_; }
    std::uint8_t PartId() const { return partId_; }
    const char* Name() const { return name_; }
    const SurfaceMaterial* Material() const { return material_; }
    CollisionShape* Parent() const { return parent_; }
    const BoundingBox& LocalBounds() const { return localBounds_; }
    const BoundingBox& WorldBounds() const { return worldBounds_; }
    bool IsBoundsValid() const { return boundsValid_ != 0; }
    // A disabled shape takes part in no pair test.
    bool IsEnabled() const { return enabled_ != 0; }
    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }

    // The name is kept as a pointer and must outlive the shape.
    void SetIdentity(const char* name, std::uint8_t partId, const SurfaceMaterial* material);
    // Name, part id and material of the other shape.
    void CopyIdentity(const CollisionShape& other) { SetIdentity(other.name_, other.partId_, other.material_); }
    void SetParent(CollisionShape* parent) { parent_ = parent; }

    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete[](void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    static void operator delete[](void* block, const std::nothrow_t&) noexcept;

protected:
    explicit CollisionShape(CollisionShapeKind kind);
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;

    void InvalidateBounds() { boundsValid_ = 0; }
    // True (once) for the first Update of the shape: a shape that tracks its
    // motion has no previous pose before it.
    bool TakeFirstUpdate()
    {
        const bool first = firstUpdatePending_ != 0;
        firstUpdatePending_ = 0;
        return first;
    }
    void SetLocalBounds(const BoundingBox& bounds) { localBounds_ = bounds; }
    void SetWorldBounds(const BoundingBox& bounds) { worldBounds_ = bounds; }

private:
    std::uint8_t kind_;
    std::uint8_t partId_ = kNoBodyPart;
    std::uint8_t firstUpdatePending_ = 1;
    std::uint8_t boundsValid_ = 0;
    CollisionShape* parent_ = nullptr;
    const char* name_;
    const SurfaceMaterial* material_;
    BoundingBox localBounds_{};
    BoundingBox worldBounds_{};
    std::int32_t enabled_ = 1;
};

// The bounds that take in nothing: growing them by any box gives that box.
BoundingBox EmptyShapeBounds();
