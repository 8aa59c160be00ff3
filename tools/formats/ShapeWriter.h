// Writer of shapes ("shp", SHP version 2): header, target records, key
// records, then each key's texture data in key order.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace shapeWriter {

struct Target {
  u16 part = 0;  // model part number
  u16 width = 4, height = 4;
  u32 tag = 0;  // bytes 4-7, left to the shape-blend side
};
struct Key {
  u16 target = 0;
  u32 code = 28;  // file format code
  u32 tag = 0;    // bytes 4-7, left to the shape-blend side
  std::vector<u8> data;  // its size is the key's data size
};
struct Shape {
  std::vector<Target> targets;
  std::vector<Key> keys;
};

std::vector<u8> build(const Shape& shape);
// A small sample (fuzz seeds, demo data): two targets and three keys of
// 8-bit and 32-bit texels with a pattern.
std::vector<u8> sample();

}  // namespace shapeWriter
