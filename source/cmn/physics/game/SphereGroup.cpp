// The sphere group and its payload.
#include "cmn/physics/game/SphereGroup.h"

#include "cmn/physics/game/CollisionAllocator.h"
#include "cmn/physics/game/ShapeMath.h"

#include <cassert>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// A negative count gives null. The block comes from the collision allocator and is built in place.
SphereGroupData* SphereGroupData::Create(int count)
{
    if (count < 0) return nullptr;
    void* block = CollisionAlloc(sizeof(SphereGroupData), kCollisionNewName);
    if (!block) return nullptr;
    auto* data = new (block) SphereGroupData();
    data->count = count;
    data->spheres = CollisionAllocArray<Sphere>(static_cast<std::size_t>(count));
    // A count of 0 accepts a null array. Otherwise a failed array hands the half-built payload
    // back through ReleaseUse.
    if (count && !data->spheres) {
        data->ReleaseUse();
        return nullptr;
    }
    return data;
}

void SphereGroupData::ReleaseUse()
{
    // Only the last use frees anything. The destructor is called explicitly because the object was
    // built in place, and the block is freed after it.
    if (--useCount_ > 0) return;
    CollisionFree(spheres);
    this->~SphereGroupData();
    CollisionFree(this);
}

SphereGroup::SphereGroup() : CollisionShape(kShapeKindSphereGroup) {}

SphereGroup::~SphereGroup()
{
    // The qualified call runs this class's ReleaseData directly rather than dispatching through
    // the virtual table during destruction.
    SphereGroup::ReleaseData();
}

void SphereGroup::ReleaseData()
{
    ReleaseSpheres();
    if (payload_) payload_->ReleaseUse();
    payload_ = nullptr;
}

void SphereGroup::ReleaseSpheres()
{
    delete[] spheres_;
    spheres_ = nullptr;
    sphereCount_ = 0;
}

bool SphereGroup::Setup(SphereGroupData* payload, const Vector3& scale)
{
    // The new payload gains its use before the old one loses its own, so setting up again with the
    // same payload never frees it in between.
    if (payload) payload->AddUse();
    if (payload_) payload_->ReleaseUse();
    payload_ = payload;
    ReleaseSpheres();
    // The bounds are reset first, so a group with no spheres, or whose allocation fails, is left
    // with empty bounds.
    SetWorldBounds(EmptyShapeBounds());
    InvalidateBounds();
    if (!payload_ || payload_->count == 0) return true;
    spheres_ = new (std::nothrow) CollisionSphere[static_cast<std::size_t>(payload_->count)];
    if (!spheres_) return false;
    sphereCount_ = payload_->count;
    for (int i = 0; i < sphereCount_; ++i) {
        const SphereGroupData::Sphere& sphere = payload_->spheres[i];
        spheres_[i].CopyIdentity(*this);
        spheres_[i].SetParent(this);
        // The centres scale on each axis, but the radius scales by x alone.
        spheres_[i].Set(Mul3(sphere.centre, scale), sphere.radius * scale.x);
    }
    return true;
}

CollisionShape* SphereGroup::CreateInstance(const Vector3& scale) const
{
    auto* group = new (std::nothrow) SphereGroup();
    if (!group) return nullptr;
    group->CopyIdentity(*this);
    // A failed setup deletes the half-built group and returns null.
    if (!group->Setup(payload_, scale)) {
        delete group;
        return nullptr;
    }
    return group;
}

void SphereGroup::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindSphereGroup);
    const auto& group = static_cast<const SphereGroup&>(source);
    CopyIdentity(group);
    Setup(group.payload_, scale);
}

// Every child gets the same matrices, and the group's bounds are the union of the children's new
// bounds, starting from empty.
void SphereGroup::Update(const Matrix44* matrices, int count, bool keepPrevious)
{
    BoundingBox bounds = EmptyShapeBounds();
    for (int i = 0; i < sphereCount_; ++i) {
        spheres_[i].Update(matrices, count, keepPrevious);
        bounds = BoundingBox::Union(bounds, spheres_[i].WorldBounds());
    }
    SetWorldBounds(bounds);
    InvalidateBounds();
}
