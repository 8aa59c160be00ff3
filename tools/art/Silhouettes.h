// Side views of the demo's weapons and items as flat silhouettes, for the
// interface sheets that show them (the HUD's cockpit sheet, the item box's
// icons): white with the coverage as alpha, so that a sprite's tint shows.
// Each shape is drawn in its own 64 x 32 cell, facing right.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace artSilhouettes {

constexpr u32 kCellWidth = 64, kCellHeight = 32;

// The first thirteen in the cockpit sheet's icon order.
enum Shape : u8 {
  kKnife,
  kHandgun,
  kMachineGun,
  kRifle,
  kGrenade,
  kAmmo,
  kSpray,
  kKeyCard,
  kFirstAid,
  kCoin,
  kGem,
  kLauncher,
  kBox,
  kShotgun,
  kRevolver,
  kHerb,
  kVest,
  kShell,     // a launcher's round
  kCrest,     // a piece of a treasure set
  kQuestion,  // an item without a picture of its own
  kShapeNum
};

// Pieces the shapes are made of, for the sheets' own marks: whether a point
// lies in the box [x0, x1) x [y0, y1), the disc, the ring between two radii
// or the ellipse.
bool inBox(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1);
bool inDisc(f32 x, f32 y, f32 cx, f32 cy, f32 r);
bool inRing(f32 x, f32 y, f32 cx, f32 cy, f32 r0, f32 r1);
bool inEllipse(f32 x, f32 y, f32 cx, f32 cy, f32 rx, f32 ry);

// Whether the point (x right, y down, from the cell's corner, in cell
// units) lies inside the shape.
bool covers(Shape shape, f32 x, f32 y);
// The shape's coverage in a cell `scale` times the cell's size, rows top
// down: each texel sampled at four points (a quarter of 255 a hit).
std::vector<u8> coverage(Shape shape, u32 scale = 1);

}  // namespace artSilhouettes
