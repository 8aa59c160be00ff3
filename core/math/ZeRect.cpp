// Integer rectangle operations.
#include "core/math/ZeRect.h"

#include <algorithm>

// Sets a rectangle from a corner and a size, or shrinks it in place to its overlap with another.
void ZeRect::setPointSize(s32 x, s32 y, s32 width, s32 height) {
  left = x;
  top = y;
  right = x + width;
  bottom = y + height;
}

void ZeRect::intersect(const ZeRect& b) {
  left = std::max(left, b.left);
  top = std::max(top, b.top);
  right = std::min(right, b.right);
  bottom = std::min(bottom, b.bottom);
  // Each axis collapses on its own: spans 0..10 and 20..30 give left 20 and right 10, so both
  // become 0.
  if (right < left) left = right = 0;
  if (bottom < top) top = bottom = 0;
}
