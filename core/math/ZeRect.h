// Integer rectangle (left, top, right, bottom) of screen and viewport areas.
#pragma once

#include "core/ZeTypes.h"

struct ZeRect {
  s32 left = 0, top = 0, right = 0, bottom = 0;

  // left = x, top = y, right = x + width, bottom = y + height.
  void setPointSize(s32 x, s32 y, s32 width, s32 height);
  // This rectangle becomes its overlap with b; an empty span collapses to 0, 0.
  void intersect(const ZeRect& b);

  // Cuts a out of b: writes at most four disjoint pieces whose union is b
  // without a, and answers their number (core/ZeRectSubtract.cpp).
  static u32 subtract(ZeRect out[4], const ZeRect& a, const ZeRect& b);

  // True when all four words are equal.
  bool operator==(const ZeRect& b) const = default;
};
