// Writer of facial pattern tables: a 24-byte header holding the entry count
// at byte 6, 16-byte entries (value layout, component, joint number, and at
// 12-15 the offset of the entry's values), then each entry's values in entry
// order (quaternions of four floats, vectors of three).
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct FacialPatternWriter {
  struct Entry {
    u8 layout = 3;     // 3 rotations / 1 vectors: one value per pattern; others: one value
    u8 component = 0;  // 0 rotation, 1 translation, 2 scale
    u8 joint = 0;
    std::vector<f32> values;  // value 0 (the base pose) first
  };
  std::vector<Entry> entries;

  std::vector<u8> build() const;
  // The demo face: base plus one pattern on the jaw joint (a rotation about x
  // and a small drop), as the sample table and the actor's face.
  static FacialPatternWriter jaw(u8 jointNo);
};
