// tNet: one of the two goal nets, net 0 in slot 44 at z = -4166 and net 1 in
// slot 45 at z = +4166. A net knows its footprint on the ice (16 points round
// its frame, the mouth between the last and the first, with the edge planes
// that keep players out), its goal mouth and interior box (whether the puck
// went in), its water bottle, and it drives the cloth of its netting. A hard
// hit can knock it off its moorings, and it slides and spins until it stops.
#pragma once

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/bodies/NetTrajectory.h"
#include "cmn/ai/net/NetCloth.h"
#include "cmn/ai/net/NetModelGrid.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/physics/MeshFace.h"
#include "cmn/physics/Shapes.h"

class NetBody;

namespace REPLAY {
class StreamReader;
class StreamWriter;
}

inline constexpr std::int32_t kNetFootprintPoints = 16;

class tNet : public CAIObject {
public:
    // The net of the index (0 or 1) in its slot: its body, the cloth (built
    // when it is the first net set up), its collision body, its bottle, and
    // placed at its end.
    tNet(std::uint8_t slot, std::int32_t netIndex);
    // Releases the bottle, the collision body and the body, and destroys the
    // shared cloth.
    ~tNet() override;

    // The tag "tNet" over the CAIObject part.
    void Archive(DebugArchive* archive) override;
    // CAIObject's Reset, the body reset and the net placed; state code 2.
    void Reset() override;
    // CAIObject's ResetAll, the body reset and the net placed.
    void ResetAll() override;
    // CAIObject's ClearState; the snapshot header cleared, the cloth back at
    // rest and its hit cleared.
    void ClearState() override;

    std::int32_t GetNetIndex() const { return netIndex_; }
    CNetTrajectory* GetNetBody() { return &netBody_; }
    const CNetTrajectory* GetNetBody() const { return &netBody_; }
    NetModelGrid* GetModel() { return &model_; }
    CNetCloth* GetCloth() { return &cloth_; }
    const CNetCloth* GetCloth() const { return &cloth_; }
    NetBody* GetCollisionBody() const { return collisionBody_; }
    std::int32_t GetBottleIndex() const { return bottleIndex_; }
    bool IsPlaced() const { return placed_ != 0; }

    // Net 0 at (0, 0, -4166) with heading pi, net 1 at (0, 0, +4166) with
    // heading 0, so that the model's frame turns round for net 0; no speed
    // or spin; the collision body, footprint and planes follow, and the
    // bottle is back on the net.
    void Place();
    // Each AI frame: a knocked net slides and spins down; a marked cloth
    // plays its hit and counts its frame towards 60.
    void Tick();

    // The footprint points of the net model moved by the transform, and
    // their centre.
    void BuildFootprint(const ZK::Math::Matrix44& transform);
    // The edge planes of the footprint, the goal mouth and the interior box
    // on the net's side of the rink.
    void BuildPlanes();
    // The first footprint edge (i to i + 1, the last to the first) the
    // segment crosses in the x-z plane, -1 none; closed tests edges 0-14
    // only, leaving the mouth open.
    std::int32_t SegmentCrossesFootprint(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                                         bool closed) const;
    // Strictly inside every edge: a point on an edge is outside.
    bool PointInFootprint(const ZK::Math::Vector3& point) const;
    // The segment crosses the mouth going in, or either end lies in the
    // interior box.
    bool PuckEnteredGoal(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to) const;
    // Above 40.0 one AIRand draw of 10: on 0 the net comes off its
    // moorings, sliding at 10 and spinning 3 degrees a frame. True while the
    // net is not placed.
    bool TryDislodge(float impactSpeed);
    // A placed net's bottle is knocked off when the puck is within 76.8 of
    // it and the recorded impact speed is at least 160.
    void CheckBottleHit();
    // What the contact code recorded of the last thing that hit the net.
    void SetImpactVelocity(const ZK::Math::Vector4& velocity) { impactVelocity_ = velocity; }
    const ZK::Math::Vector4& GetImpactVelocity() const { return impactVelocity_; }

    // The body's position (three floats), the heading word (a float), the
    // bottle's record and the cloth header (12 bytes).
    void Serialize(REPLAY::StreamWriter& writer) const;
    // Reads what Serialize wrote: the body is put there and the cloth shows
    // the stored state.
    void Deserialize(REPLAY::StreamReader& reader);

    const ZK::Math::Vector4& GetFootprintPoint(std::int32_t i) const { return footprint_[i]; }
    const ZK::Math::Vector4& GetFootprintCentre() const { return footprintCentre_; }
    // Unit outward normal (x, 0, z) and w such that normal . p + w is the
    // distance outside the edge.
    const ZK::Math::Vector4& GetEdgePlane(std::int32_t i) const { return edgePlanes_[i]; }
    const Physics::MeshQuad& GetMouth() const { return mouth_; }
    const ZK::Math::Vector4& GetInteriorCentre() const { return interiorCentre_; }
    // The half extents and the weight 1.0.
    const ZK::Math::Vector4& GetInteriorHalfExtents() const { return interiorHalfExtents_; }
    const Physics::BoxShape& GetBoxShape() const { return boxShape_; }

private:
    // The orientation, model matrix, collision body, footprint and planes
    // brought to where the body stands.
    void FollowBody();
    // +1 for net 1 at the positive end, -1 for net 0.
    float EndSign() const { return netIndex_ == 0 ? -1.0f : 1.0f; }

    std::uint8_t placed_ = 0;
    std::int32_t bottleIndex_ = -1;
    ZK::Math::Vector4 footprint_[kNetFootprintPoints]{};
    ZK::Math::Vector4 footprintCentre_{};
    ZK::Math::Vector4 edgePlanes_[kNetFootprintPoints]{};
    Physics::MeshQuad mouth_{};
    ZK::Math::Vector4 interiorCentre_{};
    ZK::Math::Vector4 interiorHalfExtents_{};
    ZK::Math::Vector4 impactVelocity_{};
    CNetCloth cloth_;
    Physics::BoxShape boxShape_;
    std::int32_t netIndex_;
    NetModelGrid model_;
    CNetTrajectory netBody_;
    NetBody* collisionBody_ = nullptr;
};
