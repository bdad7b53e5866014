// The analytic boundary surfaces that the puck's predicted path bounces off:
// the end boards (planes across the rink), the goal lines (planes the puck
// crosses outward), the corner arcs of the boards and the rounded back of
// each net, and a null surface. Quarter-inches, in the ice plane (x across,
// z along the rink) unless said.
#pragma once

#include "cmn/core/math/Vector.h"

// Where and how a step of the puck meets a surface.
struct SurfaceContact {
    ZK::Math::Vector3 point;
    ZK::Math::Vector3 normal;   // unit length
    ZK::Math::Vector3 tangent;  // the velocity less its part along the normal
    float tangentSpeed;         // the tangent's length
    float normalSpeed;          // -(velocity . normal)
    float time;                 // the fraction of the step times its time
};

class BoundarySurface {
public:
    // The release of the surface.
    virtual ~BoundarySurface() = default;
    // Whether a step from start to end can touch the surface.
    virtual bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const = 0;
    // Whether a touch at the point with the velocity counts.
    virtual bool Accepts(const ZK::Math::Vector3& hit, const ZK::Math::Vector3& velocity) const = 0;
    // No surface holds the puck.
    virtual bool IsSticky() const { return false; }
    // The unit normal at a point.
    virtual ZK::Math::Vector3 NormalAt(const ZK::Math::Vector3& point) const = 0;
    // Whether the puck bounces off (true) or is stopped and slides along.
    virtual bool Bounces(const SurfaceContact& contact) const;
    // The fraction along the step where it meets the surface, with the
    // meeting point; -1 when the step runs parallel to it.
    virtual float Intersect(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                            ZK::Math::Vector3* point) const = 0;

protected:
    BoundarySurface() = default;
};

// Never reached.
class NullSurface final : public BoundarySurface {
public:
    bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const override;
    bool Accepts(const ZK::Math::Vector3& hit, const ZK::Math::Vector3& velocity) const override;
    // (1, 0, 0).
    ZK::Math::Vector3 NormalAt(const ZK::Math::Vector3& point) const override;
    float Intersect(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                    ZK::Math::Vector3* point) const override;
};

// The plane z = c between x = lo and x = hi, facing the centre of the rink: a
// step reaches it when it ends beyond it, and a touch counts when the puck
// moves towards the plane's end (the sign of its z speed, 0 counting as
// positive, is that of c).
class EndPlane : public BoundarySurface {
public:
    EndPlane(float c, float lo, float hi) : planeZ_(c), xMin_(lo), xMax_(hi) {}
    bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const override;
    bool Accepts(const ZK::Math::Vector3& hit, const ZK::Math::Vector3& velocity) const override;
    // (0, 0, -1) for c >= 0, else (0, 0, 1).
    ZK::Math::Vector3 NormalAt(const ZK::Math::Vector3& point) const override;
    float Intersect(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                    ZK::Math::Vector3* point) const override;

protected:
    float planeZ_;
    float xMin_;
    float xMax_;
};

// An end plane that only a step crossing it outward reaches: one that starts
// at or inside the plane and ends beyond it (a goal line).
class CrossingPlane final : public EndPlane {
public:
    using EndPlane::EndPlane;
    bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const override;
};

// A corner of the boards: the quarter circle of radius r round (cx, 0, cz) on
// the corner's side of the centre in both axes, met from inside. Its normal
// points towards the centre; a mostly tangential touch slides along it.
class CornerArc final : public BoundarySurface {
public:
    CornerArc(float cx, float cz, float r) : centre_{cx, 0.0f, cz}, radius_(r) {}
    bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const override;
    bool Accepts(const ZK::Math::Vector3& hit, const ZK::Math::Vector3& velocity) const override;
    ZK::Math::Vector3 NormalAt(const ZK::Math::Vector3& point) const override;
    // Only when the normal speed is at least four times the tangential.
    bool Bounces(const SurfaceContact& contact) const override;
    // The exit of the step from the circle of radius r + 0.01, pushed 0.01
    // inwards on each axis; 10 when the step does not cross it.
    float Intersect(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                    ZK::Math::Vector3* point) const override;

private:
    ZK::Math::Vector3 centre_;
    float radius_;
};

// The rounded back of a net: the half circle of radius r round (cx, 0, cz)
// beyond the goal line, met from outside. Its normal points away from the
// centre.
class NetBack final : public BoundarySurface {
public:
    NetBack(float cx, float cz, float r, float depthValue) : centre_{cx, 0.0f, cz}, radius_(r), depthValue_(depthValue)
    {
    }
    bool Reaches(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end) const override;
    bool Accepts(const ZK::Math::Vector3& hit, const ZK::Math::Vector3& velocity) const override;
    ZK::Math::Vector3 NormalAt(const ZK::Math::Vector3& point) const override;
    // The entry of the step into the circle of radius r + 0.01, pushed 0.01
    // outwards on each axis; 10 when the step does not cross it.
    float Intersect(const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                    ZK::Math::Vector3* point) const override;

    float GetDepthValue() const { return depthValue_; }

private:
    ZK::Math::Vector3 centre_;
    float radius_;
    float depthValue_;
};
