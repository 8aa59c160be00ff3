// Writer of grid environment lights ("lge", EGTL version 6) in the layout the
// engine saves: 64-byte header, volume records from offset 64, each volume's
// probe block, the volume list, then the grid.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct LgeWriter {
  struct Volume {
    f32 matrix[16] = {};  // world to volume, row-major, points as row vectors
    f32 reach[3] = {2, 2, 2};
    u8 kept[4] = {};      // bytes the engine carries unchanged
    u32 n[3] = {1, 1, 1};
    std::vector<f32> probes;  // n[0]·n[1]·n[2] × 27
  };
  // A box of half sizes `half` around `center`, turned by `yaw` radians about
  // y; its probes are zero until filled.
  static Volume box(const f32 center[3], const f32 half[3], f32 yaw, const f32 reach[3], const u32 n[3]);

  std::vector<Volume> volumes;
  f32 min[3] = {-1, -1, -1};
  f32 max[3] = {1, 1, 1};
  u32 grid[3] = {1, 1, 1};
  std::vector<s32> list;   // volume indices, -1 ending a run
  std::vector<s32> cells;  // run starts, -1 for empty; (ix·Gy + iy)·Gz + iz

  // Fills list and cells: each cell's run holds every volume whose reach box
  // overlaps the cell.
  void fillGrid();
  std::vector<u8> build() const;
};
