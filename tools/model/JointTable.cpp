/*
 * Walks the joint table once, summing offsets down from the root, to give each joint a local
 * translation and an inverse world one.
 */
#include "tools/model/JointTable.h"

#include <array>
#include <vector>

namespace jointTable {

namespace {
std::array<f32, 16> translation(const f32 (&t)[3], f32 sign) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, sign * t[0], sign * t[1], sign * t[2], 1};
}
}  // namespace

modelWriter::Model skeleton(const u8* numbers, const JointDef* joints, u32 num) {
  modelWriter::Model out;
  std::vector<std::array<f32, 3>> world(num);
  for (u32 j = 0; j < num; ++j) {
    modelWriter::Joint joint;
    joint.number = numbers[j];
    joint.parent = joints[j].parent;
    f32 at[3];
    for (int a = 0; a < 3; ++a) {
      joint.offset[a] = joints[j].offset[a];
      // A parent listed after its child would still read as zero here, misplacing the child.
      at[a] = joints[j].offset[a] + (joint.parent == 255 ? 0.0f : world[joint.parent][a]);
      world[j][a] = at[a];
    }
    out.joints.push_back(joint);
    out.localMatrices.push_back(translation(joints[j].offset, 1.0f));
    // Root at y 90, child offset 10: the child's local matrix holds 10, this one -100.
    out.baseMatrices.push_back(translation(at, -1.0f));
  }
  return out;
}

}  // namespace jointTable
