// Dravo::BilinearChooser ("BiLinearChooserRecord"): entries placed as points
// in a plane; the input point is blended from the three corners of the
// triangle that holds it, from the two ends of the nearest edge, or taken
// from the nearest point.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Chooser.h"

namespace Dravo {

class BilinearChooser final : public Chooser {
public:
    struct Point {
        Handle* handle;
        float x;
        float y;
    };
    // Point indices are kept in single bytes, so at most 256 points are
    // addressed; an index that is not below the point count means point 0.
    struct Triangle {
        std::uint8_t a, b, c;
    };
    struct Edge {
        std::uint8_t a, b;
    };

    BilinearChooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Chooser(recordName, id, headerHandle, database, 0, 1, 2)
    {
    }
    const char* GetClassName() const override { return "BilinearChooser"; }
    // The base body, the points, the triangles and the edges.
    bool Read(DataStream& stream, Database& database) override;
    // Inputs 0 and 1 are the point.
    AnimNodeRecord* Choose() const override;

    const Array<Point>& GetPoints() const { return points_; }
    const Array<Triangle>& GetTriangles() const { return triangles_; }
    const Array<Edge>& GetEdges() const { return edges_; }

private:
    const Point& PointAt(std::uint8_t index) const;
    // A alone near t = 0, B alone near t = 1, else (A, 1 - t) and (B, t).
    AnimNodeRecord* ChooseAlong(const Point& a, const Point& b, float t) const;

    Array<Point> points_;
    Array<Triangle> triangles_;
    Array<Edge> edges_;
};

} // namespace Dravo
