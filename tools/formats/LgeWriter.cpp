// Grid environment light writer.
#include "tools/formats/LgeWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/FormatBytes.h"

// Makes grid light volumes, assigns them to grid cells and writes the result. box gives a volume
// its world-to-local matrix, fillGrid inverts that matrix to find the cells the volume may touch,
// and build copies everything to bytes. fillGrid has to run again after a change to the volumes,
// limits or grid size, since build writes list and cells as they stand.
LgeWriter::Volume LgeWriter::box(const f32 center[3], const f32 half[3], f32 yaw, const f32 reach[3],
                                 const u32 n[3]) {
  Volume v;
  // Local axes in world space are the rows of R; local = ((p - c)·Rᵀ) / half.
  const f64 c = std::cos(yaw), s = std::sin(yaw);
  const f64 axes[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
  for (u32 col = 0; col < 3; ++col) {
    f64 offset = 0;
    for (u32 row = 0; row < 3; ++row) {
      v.matrix[row * 4 + col] = f32(axes[col][row] / half[col]);
      offset -= center[row] * axes[col][row];
    }
    // In local space the box spans -1 to 1 on each axis, so half sizes must not be 0. With centre
    // x -2, half size 3 and no yaw the offset is 2 / 3, and the face at x = 1 maps to 1 / 3 + 2 /
    // 3 = 1.
    v.matrix[12 + col] = f32(offset / half[col]);
  }
  v.matrix[15] = 1;
  for (u32 a = 0; a < 3; ++a) {
    v.reach[a] = reach[a];
    v.n[a] = n[a];
  }
  v.probes.assign(size_t(n[0]) * n[1] * n[2] * 27, 0.0f);
  return v;
}

namespace {

// World box of a volume's reach box: its eight corners through the inverse
// of the affine matrix.
void worldBounds(const LgeWriter::Volume& v, f64 lo[3], f64 hi[3]) {
  const f32* m = v.matrix;
  const f64 a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  // The matrix must be invertible, as every term below is divided by det.
  const f64 det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const f64 inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                         {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                         {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
  for (u32 k = 0; k < 3; ++k) {
    lo[k] = 1e300;
    hi[k] = -1e300;
  }
  for (u32 corner = 0; corner < 8; ++corner) {
    f64 l[3];
    // Each bit of corner picks a side of one axis: 5 is +x, -y, +z. Reach counts in half sizes, so
    // 1.5 on a half size of 3 extends 4.5 units.
    for (u32 k = 0; k < 3; ++k) l[k] = ((corner >> k) & 1 ? 1.0 : -1.0) * v.reach[k] - m[12 + k];
    for (u32 k = 0; k < 3; ++k) {
      const f64 p = l[0] * inv[0][k] + l[1] * inv[1][k] + l[2] * inv[2][k];
      lo[k] = std::min(lo[k], p);
      hi[k] = std::max(hi[k], p);
    }
  }
}

}  // namespace

void LgeWriter::fillGrid() {
  list.clear();
  cells.assign(size_t(grid[0]) * grid[1] * grid[2], -1);
  std::vector<f64> lo(volumes.size() * 3), hi(volumes.size() * 3);
  for (size_t v = 0; v < volumes.size(); ++v) worldBounds(volumes[v], &lo[3 * v], &hi[3 * v]);
  for (u32 ix = 0; ix < grid[0]; ++ix)
    for (u32 iy = 0; iy < grid[1]; ++iy)
      for (u32 iz = 0; iz < grid[2]; ++iz) {
        const u32 at[3] = {ix, iy, iz};
        const size_t start = list.size();
        for (size_t v = 0; v < volumes.size(); ++v) {
          bool overlaps = true;
          for (u32 k = 0; k < 3; ++k) {
            const f64 size = (f64(max[k]) - min[k]) / grid[k];
            const f64 cellLo = min[k] + size * at[k], cellHi = cellLo + size;
            // Touching counts as overlap, so a volume ending on a cell border is listed on both
            // sides. A turned volume has a world box larger than itself and may be listed in cells
            // it does not reach.
            overlaps = overlaps && hi[3 * v + k] >= cellLo && lo[3 * v + k] <= cellHi;
          }
          if (overlaps) list.push_back(s32(v));
        }
        // An empty cell keeps its -1 and adds no end mark to the list.
        if (list.size() == start) continue;
        list.push_back(-1);
        cells[(size_t(ix) * grid[1] + iy) * grid[2] + iz] = s32(start);
      }
}

std::vector<u8> LgeWriter::build() const {
  FormatBytes out;
  out.putU32(0x4C544745);
  out.putU32(6);
  out.putU32(u32(volumes.size()));
  out.putU32(u32(list.size()));
  for (u32 g : grid) out.putU32(g);
  for (f32 v : min) out.putF32(v);
  for (f32 v : max) out.putF32(v);
  out.putU32(0);  // volumes, list and grid offsets, patched below
  out.putU32(0);
  out.putU32(0);
  out.alignZero(16);
  out.u32At(52, out.size());
  std::vector<u32> blockField;
  for (const Volume& v : volumes) {
    out.put(v.matrix, sizeof v.matrix);
    out.put(v.reach, sizeof v.reach);
    out.put(v.kept, sizeof v.kept);
    blockField.push_back(out.size());
    out.putU32(0);
    for (u32 k : v.n) out.putU32(k);
  }
  for (size_t i = 0; i < volumes.size(); ++i) {
    // Volume records take 96 bytes, with this field at byte 80. For two volumes the first probe
    // block starts at 64 + 192 = 256.
    out.u32At(blockField[i], out.size());
    out.put(volumes[i].probes.data(), volumes[i].probes.size() * sizeof(f32));
  }
  out.u32At(56, out.size());
  out.put(list.data(), list.size() * sizeof(s32));
  out.u32At(60, out.size());
  out.put(cells.data(), cells.size() * sizeof(s32));
  return out.bytes;
}
