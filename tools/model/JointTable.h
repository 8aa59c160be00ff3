// Skeletons from joint tables: each joint's parent (an index, 255 the root)
// and offset from it, turned into a model's joints, local translations and
// inverse world bases. The test sets' builders share it.
#pragma once

#include "tools/formats/ModelWriter.h"

namespace jointTable {

struct JointDef {
  u8 parent;  // index
  f32 offset[3];
};

// numbers[i] is joint i's number; the joints come in index order, each
// parent before its children.
modelWriter::Model skeleton(const u8* numbers, const JointDef* joints, u32 num);

}  // namespace jointTable
