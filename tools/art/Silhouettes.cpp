// The silhouettes, each a few boxes, discs and wedges in its cell.
#include "tools/art/Silhouettes.h"

#include <cmath>

namespace artSilhouettes {

bool inBox(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }
bool inDisc(f32 x, f32 y, f32 cx, f32 cy, f32 r) { return std::hypot(x - cx, y - cy) <= r; }
bool inRing(f32 x, f32 y, f32 cx, f32 cy, f32 r0, f32 r1) {
  const f32 d = std::hypot(x - cx, y - cy);
  return d >= r0 && d <= r1;
}
bool inEllipse(f32 x, f32 y, f32 cx, f32 cy, f32 rx, f32 ry) {
  const f32 dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

bool covers(Shape shape, f32 x, f32 y) {
  switch (shape) {
    case kKnife:  // handle, guard, tapering blade
      return inBox(x, y, 6, 14, 22, 20) || inBox(x, y, 22, 10, 25, 24) ||
             (x >= 25 && x < 58 && y >= 13 && y < 19 - (x - 25) * 0.12f && y >= 13 + (x - 25) * 0.1f);
    case kHandgun:  // slide, barrel, grip, trigger guard
      return inBox(x, y, 14, 7, 50, 14) || inBox(x, y, 14, 14, 46, 17) ||
             (y >= 14 && y < 29 && x >= 14 + (y - 14) * 0.3f && x < 24 + (y - 14) * 0.3f) ||
             inRing(x, y, 28, 18, 2.5f, 4.5f);
    case kMachineGun:  // stock, body, barrel, magazine, grip
      return inBox(x, y, 2, 10, 12, 18) || inBox(x, y, 12, 8, 42, 16) || inBox(x, y, 42, 10, 62, 13) ||
             inBox(x, y, 28, 16, 34, 29) || inBox(x, y, 18, 16, 23, 25);
    case kRifle:  // long stock and barrel, scope on top
      return inBox(x, y, 1, 13, 14, 20) || inBox(x, y, 14, 13, 40, 18) || inBox(x, y, 40, 14, 63, 16) ||
             inBox(x, y, 18, 7, 36, 11) || inBox(x, y, 24, 11, 27, 13) || inBox(x, y, 20, 18, 24, 26);
    case kGrenade:  // body and lever
      return inDisc(x, y, 32, 19, 10) || inBox(x, y, 29, 5, 35, 10) || inBox(x, y, 35, 6, 42, 8);
    case kAmmo:  // three rounds standing
      for (f32 cx : {22.0f, 32.0f, 42.0f})
        if (inBox(x, y, cx - 3.5f, 12, cx + 3.5f, 28) || (y >= 5 && y < 12 && std::fabs(x - cx) <= (y - 5) * 0.5f))
          return true;
      return false;
    case kSpray:  // can, cap, nozzle
      return inBox(x, y, 26, 10, 38, 29) || inBox(x, y, 28, 5, 36, 10) || inBox(x, y, 36, 6, 41, 8);
    case kKeyCard:  // card with a notch and a stripe left open
      return inBox(x, y, 14, 6, 50, 26) && !inBox(x, y, 14, 10, 50, 13) && !inDisc(x, y, 44, 20, 2.5f);
    case kFirstAid:  // case with a cross cut out
      return inBox(x, y, 16, 8, 48, 28) && !inBox(x, y, 29, 11, 35, 25) && !inBox(x, y, 24, 15, 40, 21);
    case kCoin: return inDisc(x, y, 32, 16, 12) && !inRing(x, y, 32, 16, 8, 9.5f);
    case kGem:  // a cut stone: flat top, point below
      return (y >= 7 && y < 13 && std::fabs(x - 32) <= 6 + (y - 7)) ||
             (y >= 13 && y < 28 && std::fabs(x - 32) <= (28 - y) * 0.8f);
    case kLauncher:  // a wide tube with a grip
      return inBox(x, y, 4, 9, 60, 18) || inBox(x, y, 24, 18, 29, 27) || inBox(x, y, 36, 18, 40, 24);
    case kBox: return inBox(x, y, 18, 8, 46, 27);
    case kShotgun:  // stock, receiver, long barrel over the pump, grip
      return (x >= 2 && x < 16 && y >= 11 + (16 - x) * 0.1f && y < 21) || inBox(x, y, 16, 10, 34, 17) ||
             inBox(x, y, 34, 10, 62, 13) || inBox(x, y, 38, 14, 54, 18) ||
             (y >= 17 && y < 26 && x >= 19 + (y - 17) * 0.3f && x < 24 + (y - 17) * 0.3f);
    case kRevolver:  // frame, long barrel, round cylinder, hooked grip
      return inBox(x, y, 18, 8, 32, 16) || inBox(x, y, 32, 9, 58, 13) || inDisc(x, y, 29, 13, 5.5f) ||
             (y >= 15 && y < 29 && x >= 15 + (y - 15) * 0.35f && x < 24 + (y - 15) * 0.25f) ||
             inRing(x, y, 33, 19, 2.5f, 4.0f);
    case kHerb:  // three leaves on a stem in a pot
      return inBox(x, y, 31, 10, 33, 23) || inEllipse(x, y, 24, 13, 8, 3.5f) || inEllipse(x, y, 40, 13, 8, 3.5f) ||
             inEllipse(x, y, 32, 7, 3.5f, 6) || (y >= 22 && y < 30 && std::fabs(x - 32) <= 9 - (y - 22) * 0.4f);
    case kVest:  // a vest: shoulders, a neck cut and arm holes
      return inBox(x, y, 20, 5, 44, 29) && !inEllipse(x, y, 32, 5, 5, 6) && !inEllipse(x, y, 20, 11, 4, 6) &&
             !inEllipse(x, y, 44, 11, 4, 6) && !inBox(x, y, 31.5f, 11, 32.5f, 29);
    case kShell:  // a fat round lying down: rim, case, rounded head
      return inBox(x, y, 14, 8, 18, 24) || inBox(x, y, 18, 10, 40, 22) || inEllipse(x, y, 40, 16, 10, 6);
    case kCrest:  // a shield-shaped piece with a hole for its setting
      return ((y >= 5 && y < 18 && std::fabs(x - 32) <= 12) || (y >= 18 && y < 29 && std::fabs(x - 32) <= (29 - y) * 1.1f)) &&
             !inDisc(x, y, 32, 14, 3.5f);
    case kQuestion:  // a question mark
      return (inRing(x, y, 32, 11, 4, 7.5f) && !(x < 32 && y > 11)) || inBox(x, y, 30, 15, 34, 21) ||
             inDisc(x, y, 32, 26, 2.5f);
    default: return false;
  }
}

std::vector<u8> coverage(Shape shape, u32 scale) {
  const u32 w = kCellWidth * scale, h = kCellHeight * scale;
  const f32 step = 1.0f / f32(scale);
  std::vector<u8> out(size_t(w) * h, 0);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      s32 hits = 0;
      for (f32 dy : {0.25f, 0.75f})
        for (f32 dx : {0.25f, 0.75f}) hits += covers(shape, (f32(x) + dx) * step, (f32(y) + dy) * step) ? 1 : 0;
      out[size_t(y) * w + x] = u8(hits * 255 / 4);
    }
  return out;
}

}  // namespace artSilhouettes
