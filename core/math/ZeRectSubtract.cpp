// Rectangle subtraction: the render core cuts covering viewports out of a
// screen area piece by piece. Edges that coincide may leave pieces of zero size.
#include "core/math/ZeRect.h"

// Finds which edges of b lie outside a and uses one fixed cut for each combination. The branches
// write one to four pieces, so the caller provides room for four.
u32 ZeRect::subtract(ZeRect out[4], const ZeRect& a, const ZeRect& b) {
  const s32 bl = b.left, bt = b.top, br = b.right, bb = b.bottom;
  const s32 al = a.left, at = a.top, ar = a.right, ab = a.bottom;
  // Rectangles that merely touch count as disjoint, and b comes back whole.
  if (ar <= bl || ab <= bt || br <= al || bb <= at) {
    out[0] = b;
    return 1;
  }
  if (al <= bl && at <= bt && ar >= br && ab >= bb) return 0;
  const bool leftPart = al > bl, rightPart = ar < br, topPart = at > bt, bottomPart = ab < bb;
  u32 n = 0;
  auto piece = [&](s32 l, s32 t, s32 r, s32 bo) { out[n++] = ZeRect{l, t, r, bo}; };
  if (!topPart && !bottomPart) {
    if (leftPart) piece(bl, bt, al, bb);
    if (rightPart) piece(ar, bt, br, bb);
  } else if (!topPart) {
    // The full-width strip below a goes first, and the side pieces stop at ab so that they do not
    // overlap it.
    piece(bl, ab, br, bb);
    if (leftPart) piece(bl, bt, al, ab);
    if (rightPart) piece(ar, bt, br, ab);
  } else if (!bottomPart) {
    piece(bl, bt, br, at);
    if (leftPart) piece(bl, at, al, bb);
    if (rightPart) piece(ar, at, br, bb);
  } else if (leftPart && rightPart) {
    // Here a is a hole inside b: two full-height columns, then strips limited to al..ar. With b
    // 0,0,10,10 and a 2,2,8,8 the areas are 20 + 20 + 12 + 12 = 64 = 100 - 36.
    piece(bl, bt, al, bb);
    piece(ar, bt, br, bb);
    piece(al, bt, ar, at);
    piece(al, ab, ar, bb);
  } else if (leftPart) {
    piece(bl, bt, al, bb);
    piece(al, bt, br, at);
    piece(al, ab, br, bb);
  } else if (rightPart) {
    piece(ar, bt, br, bb);
    piece(bl, bt, ar, at);
    piece(bl, ab, ar, bb);
  } else {
    piece(bl, ab, br, bb);
    piece(bl, bt, br, at);
  }
  return n;
}
