// The collision cell grid of the skater play: 8 blocks of 8 cells of 192
// bytes and a count of the cells in use, held by CellGridHolder beside a
// value of its owner; and the frame of a grid of cells, whose cell centres
// the AI places things at.
#pragma once

#include <cstdint>

class CollisionCellGrid {
public:
    static constexpr std::int32_t kBlockCount = 8;
    static constexpr std::int32_t kCellsPerBlock = 8;
    static constexpr std::int32_t kCellBytes = 192;

    // Every cell zero, none in use.
    CollisionCellGrid() = default;

    std::int32_t GetCount() const { return count_; }
    // The bytes of cell c of block b.
    std::uint8_t* Cell(std::int32_t block, std::int32_t cell) { return cells_[block][cell]; }

private:
    std::uint8_t cells_[kBlockCount][kCellsPerBlock][kCellBytes] = {};
    std::int32_t count_ = 0;
};

class CellGridHolder {
public:
    explicit CellGridHolder(std::int32_t value) : value_(value) {}

    CollisionCellGrid& GetGrid() { return grid_; }
    std::int32_t GetValue() const { return value_; }

private:
    CollisionCellGrid grid_;
    std::int32_t value_;
};

// A grid of cells over space: its origin and the cells per unit along each
// axis.
struct GridFrame {
    float origin[3];
    float scale[3];
};
// The centre of cell i along the axis (0 x, 1 y, 2 z).
float GridCellCentre(const GridFrame& grid, std::int32_t axis, std::int32_t i);
