// The interface sheets' shared drawing.
#include "tools/art/CoverageSheet.h"

#include <algorithm>

#include "tools/font/FontKit.h"

namespace art {

CoverageSheet::CoverageSheet(u32 side) : mSide(side), mTexels(size_t(side) * side * 4, 0) {}

// Overlaps take the larger alpha instead of adding up: 200 and then 90 leaves 200, in either
// order.
void CoverageSheet::put(s32 x, s32 y, u8 coverage) {
  if (x < 0 || y < 0 || x >= s32(mSide) || y >= s32(mSide) || coverage == 0) return;
  u8* t = &mTexels[(size_t(y) * mSide + size_t(x)) * 4];
  t[0] = t[1] = t[2] = 0xFF;
  t[3] = std::max(t[3], coverage);
}

// A zero width would divide by zero below. With width 5, index 12 lands at column 2, row 2; put
// drops whatever falls off the sheet.
void CoverageSheet::blit(s32 left, s32 top, u32 width, const std::vector<u8>& coverage) {
  if (width == 0) return;
  for (size_t i = 0; i < coverage.size(); ++i) put(left + s32(i % width), top + s32(i / width), coverage[i]);
}

bool CoverageSheet::blitText(const ZeRect& cell, const std::string& text, u32 pixels) {
  // A reversed cell becomes size 0 instead of wrapping to a huge unsigned number.
  const u32 w = u32(std::max(cell.right - cell.left, 0)), h = u32(std::max(cell.bottom - cell.top, 0));
  std::vector<u8> coverage;
  // Rendering goes to a separate buffer, so a failure leaves the sheet as it was.
  if (!fontKit::renderLine(fontKit::kBold, text, pixels, w, h, 1, &coverage)) return false;
  blit(cell.left, cell.top, w, coverage);
  return true;
}

}  // namespace art
