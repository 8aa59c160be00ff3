// Small stage collision meshes for tests and benchmarks: floor, wall, ceiling,
// ramps, a step, a corridor, a two-part mesh, a moving platform and a large
// terrain. Units are the engine's (a character is about 180 tall).
#pragma once

#include "tools/collision/SbcBuilder.h"

class SbcTestMeshes {
public:
  // Part keys of the multi-part meshes.
  enum Key : u32 { kKeyFloor = 1, kKeyBlock = 2, kKeyPlatform = 0x10 };

  // Square floor facing up at height y, from -half to +half in x and z.
  static SbcBuilder::Mesh floor(f32 half = 500.0f, f32 y = 0.0f);
  // Wall in the plane x = x0 facing -x (towards the origin when x0 > 0).
  static SbcBuilder::Mesh wall(f32 x0 = 100.0f, f32 half = 500.0f, f32 height = 400.0f);
  // Square floor facing up at height 0, from -half to +half in x and z, with
  // four walls `height` high on its edges, facing in.
  static SbcBuilder::Mesh yard(f32 half, f32 height);
  // Square facing down at height y.
  static SbcBuilder::Mesh ceiling(f32 y = 300.0f, f32 half = 500.0f);
  // Ramp rising along +x at `degrees` from x = 0 to x = length, 2·half wide in z,
  // with level floors before and after it.
  static SbcBuilder::Mesh ramp(f32 degrees, f32 length = 400.0f, f32 half = 200.0f);
  // Floor at 0 for x < x0, a riser facing -x at x0 and an upper floor at `height`.
  static SbcBuilder::Mesh step(f32 x0 = 100.0f, f32 height = 30.0f, f32 half = 300.0f);
  // Floor, two walls facing the axis x = 0 at x = ±halfWidth, and a ceiling; along z.
  static SbcBuilder::Mesh corridor(f32 halfWidth = 100.0f, f32 height = 250.0f, f32 halfLength = 1000.0f);
  // Part 0 (key kKeyFloor): a floor; part 1 (key kKeyBlock): a closed box standing on it.
  static SbcBuilder::Mesh twoParts(f32 half = 500.0f);
  // One part (key kKeyPlatform): a closed box of 2·half x thickness x 2·half around
  // the origin in its own space, to be placed by part matrices.
  static SbcBuilder::Mesh platform(f32 half = 100.0f, f32 thickness = 20.0f);
  // A height field of about `triangles` triangles over 2·half in x and z, heights
  // from a seeded sum of waves; one part.
  static SbcBuilder::Mesh terrain(u32 triangles = 50000, f32 half = 5000.0f, u32 seed = 1);

  // Appends the six faces of a closed box facing outwards.
  static void addBox(SbcBuilder::Part& part, const ZeVector3& lo, const ZeVector3& hi, u32 attr = 0);
};
