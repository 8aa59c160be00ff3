// Painting a picture sheet's cells from a function of the cell's 0-1
// coordinates, and writing the sheet into a tree.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace sheetPainter {

// Fills cell `c` of an RGBA8 sheet `sheetWidth` texels wide with `paint(u,
// v)` (anything with r, g and b from 0 to 255), four samples a texel to
// smooth the edges.
template <class Paint>
void paintCell(std::vector<u8>& rgba, u32 sheetWidth, const ZeRect& c, Paint paint) {
  const f32 w = f32(c.right - c.left), h = f32(c.bottom - c.top);
  for (s32 y = c.top; y < c.bottom; ++y)
    for (s32 x = c.left; x < c.right; ++x) {
      f32 sum[3] = {0, 0, 0};
      for (u32 s = 0; s < 4; ++s) {
        const auto p = paint((f32(x - c.left) + 0.25f + 0.5f * f32(s & 1)) / w,
                             (f32(y - c.top) + 0.25f + 0.5f * f32(s >> 1)) / h);
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
      }
      u8* t = &rgba[(size_t(y) * sheetWidth + size_t(x)) * 4];
      for (u32 i = 0; i < 3; ++i) t[i] = u8(std::clamp(sum[i] / 4, 0.0f, 255.0f));
      t[3] = 0xFF;
    }
}

// Writes a sheet's texture file at `file` under `nativeFolder`, making its
// folders; false when it cannot.
bool write(const std::string& nativeFolder, const char* file, const std::vector<u8>& texture);

}  // namespace sheetPainter
