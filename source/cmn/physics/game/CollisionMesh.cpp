// The mesh shape.
#include "cmn/physics/game/CollisionMesh.h"

#include "cmn/physics/game/MeshData.h"
#include "cmn/physics/game/ShapeMath.h"

#include <cassert>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// Identity placements give valid matrices before the first Update.
CollisionMesh::CollisionMesh()
    : CollisionShape(kShapeKindMesh), placement_(IdentityMatrix44()), inversePlacement_(IdentityMatrix44())
{
}

CollisionMesh::~CollisionMesh()
{
    CollisionMesh::ReleaseData();
}

void CollisionMesh::ReleaseData()
{
    // data_ holds its own use only when it is a scaled copy; a shared payload gives its use back
    // once, through payload_.
    if (data_ && data_ != payload_) data_->ReleaseUse();
    if (payload_) payload_->ReleaseUse();
    data_ = payload_ = nullptr;
}

bool CollisionMesh::Setup(MeshData* payload, const Vector3& scale)
{
    // The use is taken before ReleaseData, so setting up again with the same payload cannot drop
    // its last use in between.
    if (payload) payload->AddUse();
    ReleaseData();
    payload_ = payload;
    scale_ = scale;
    // Exact equality: (2,2,2) folds 2 into the placement, while (2,1,1) makes a scaled copy and
    // folds 1.
    const bool uniform = scale.x == scale.y && scale.x == scale.z;
    foldedScale_ = uniform ? scale.x : 1.0f;
    if (payload_) {
        data_ = uniform ? payload_ : MeshData::CreateScaled(*payload_, scale);
        // A copy takes a use of its own, given back in ReleaseData.
        if (data_ && data_ != payload_) data_->AddUse();
    }
    BoundingBox bounds{};
    // The bounds come from the data before placement; an empty mesh keeps the all-zero box.
    if (data_ && data_->vertexCount > 0) {
        bounds.SetPoint(data_->vertices[0]);
        for (int i = 1; i < data_->vertexCount; ++i) bounds.Grow(data_->vertices[i]);
    }
    SetLocalBounds(bounds);
    SetWorldBounds(bounds);
    // The placements are identity until the next Update.
    placement_ = inversePlacement_ = IdentityMatrix44();
    InvalidateBounds();
    // False only when a payload was given and no scaled copy came back.
    return data_ || !payload_;
}

CollisionShape* CollisionMesh::CreateInstance(const Vector3& scale) const
{
    auto* mesh = new (std::nothrow) CollisionMesh();
    if (!mesh) return nullptr;
    mesh->CopyIdentity(*this);
    // The scales multiply per axis: (2,2,2) with (1,1,3) gives (2,2,6), which is non-uniform and
    // makes a copy.
    if (!mesh->Setup(payload_, Mul3(scale_, scale))) {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void CollisionMesh::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindMesh);
    const auto& mesh = static_cast<const CollisionMesh&>(source);
    CopyIdentity(mesh);
    Setup(mesh.payload_, Mul3(mesh.scale_, scale));
}

void CollisionMesh::Update(const Matrix44* matrices, int, bool)
{
    // The folded scale comes before the frame matrix: the data is scaled in place, then moved.
    const Vector3 folded{foldedScale_, foldedScale_, foldedScale_};
    Matrix44 scaling;
    Matrix44::MakeScale(&folded, &scaling);
    placement_ = Multiply44(scaling, matrices[0]);
    // A return of 0 counts as no inverse, and the inverse stays identity.
    if (Matrix44::Inverse(&placement_, &inversePlacement_) == 0.0f) inversePlacement_ = IdentityMatrix44();
    // The local bounds are of the data, so they take the same placement, folded scale included.
    SetWorldBounds(LocalBounds().Transformed(placement_));
    InvalidateBounds();
}
