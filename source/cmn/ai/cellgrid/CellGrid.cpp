// Cell centres of a grid frame.
#include "cmn/ai/cellgrid/CellGrid.h"

float GridCellCentre(const GridFrame& grid, std::int32_t axis, std::int32_t i)
{
    return grid.origin[axis] + (static_cast<float>(i) + 0.5f) / grid.scale[axis];
}
