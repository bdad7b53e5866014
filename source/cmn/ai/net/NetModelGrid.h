// NetModelGrid: the vertices of a goal net's model as the cloth reads and
// moves them, in the model's frame, the frame of the net at the positive end
// (x across, y up, the mouth at z = 24 and the back towards +z): 9 rows from
// the foot on the ice (row 0) up to the top bar (row 8), each of 17 points
// running round the net from the post on the -x side (column 0) over the back
// to the other post (column 16). Rows 0 and 8 and columns 0 and 16 are the
// frame. The rendering shows the moved vertices when the grid is refreshed.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class NetModelGrid;

// The goal mouth, the opening between the posts under the crossbar: this far
// either side of the net's middle, and from this low to this high.
inline constexpr float kGoalMouthHalfWidth = 147.0f;
inline constexpr float kGoalMouthBottom = -24.0f;
inline constexpr float kGoalMouthTop = 196.0f;

// What the grid asks of the net's render object, which the rendering installs.
class NetModelView {
public:
    virtual void RefreshNetModel(const NetModelGrid& grid) = 0;

protected:
    ~NetModelView() = default;
};

class NetModelGrid {
public:
    static constexpr std::int32_t kRows = 9;
    static constexpr std::int32_t kColumns = 17;

    // The net at rest: 48 inches high, its posts 72 inches apart, 40 inches
    // deep at the foot and 22 at the top bar, the back flat between columns
    // 4 and 12.
    NetModelGrid();

    ZK::Math::Vector3& Vertex(std::int32_t row, std::int32_t column);
    const ZK::Math::Vector3& Vertex(std::int32_t row, std::int32_t column) const;
    // Null: nothing shows the net.
    void SetView(NetModelView* view) { view_ = view; }
    // Hands the vertices to the view.
    void Refresh();

private:
    ZK::Math::Vector3 vertices_[kRows][kColumns];
    NetModelView* view_ = nullptr;
};
