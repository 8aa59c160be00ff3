// Writer of cloth definitions ("cdf", version 3) from plain chain records,
// in the layout the engine saves: the 16-byte header, then each chain at a
// 16-byte boundary with its fields, its joint numbers at a 4-byte boundary
// and its 32-byte constraints at a 16-byte one. Written from the layout,
// not through the engine's classes, for tests, fuzz seeds and the demo tree.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct CdfWriter {
  struct Constraint {
    u8 index = 0;
    u8 type = 0;  // 0 pin, 1 limit against a particle's bone, 2 against a joint
    u8 target = 0;
    u8 axis = 0;
    f32 min[3] = {-180.0f, -180.0f, -180.0f};
    f32 max[3] = {180.0f, 180.0f, 180.0f};
    f32 power = 0.0f;
  };
  struct Chain {
    u8 type = 0;
    u8 axis = 0;
    bool applyWpos = false;
    u8 iteration = 4;
    f32 blendRate = 1.0f;
    f32 gravity = 1.0f;
    f32 tailLength = 8.0f;
    std::vector<u32> joints;  // root first, at most 255
    std::vector<Constraint> constraints;  // at most 255
  };
  std::vector<Chain> chains;

  // The in-memory offset of a chain's constraint list that the file stores.
  static u32 constraintListOffset(u32 jointNum) { return (24 + 4 * jointNum + 15) & ~15u; }
  std::vector<u8> build() const;
};
