// The collision cell grid held with its owner's value, and the centres of a
// grid frame's cells.
#include "cmn/ai/cellgrid/CellGrid.h"

#include <gtest/gtest.h>

TEST(CellGrid, TheHolderStartsAnEmptyGridBesideItsValue)
{
    CellGridHolder holder(42);
    EXPECT_EQ(holder.GetValue(), 42);
    EXPECT_EQ(holder.GetGrid().GetCount(), 0);
    EXPECT_EQ(holder.GetGrid().Cell(7, 7)[CollisionCellGrid::kCellBytes - 1], 0);
}

TEST(CellGrid, ACellsCentreLiesHalfACellPastItsIndex)
{
    const GridFrame grid{{-100.0f, 0.0f, 50.0f}, {0.5f, 1.0f, 0.25f}};
    EXPECT_EQ(GridCellCentre(grid, 0, 0), -99.0f);
    EXPECT_EQ(GridCellCentre(grid, 0, 3), -93.0f);
    EXPECT_EQ(GridCellCentre(grid, 2, 1), 56.0f);
}
