// The test player's shape trees as files: its hit tree ("hit") and push-out
// tree ("oba") from the node tables the set builder gives.
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/PlayerSetBuilder.h"

namespace playerBuild {

namespace {
// Push-out spheres weigh as much as a default push-out node.
constexpr f32 kObjAdjWeight = 100.0f;

std::vector<gameformats::ShapeNode> shapeNodes(const std::vector<NodeDesc>& nodes, f32 weight) {
  std::vector<gameformats::ShapeNode> out;
  for (const NodeDesc& desc : nodes) {
    gameformats::ShapeNode& node = out.emplace_back();
    node.mShape = 0;  // a sphere about the joint
    node.mType = desc.mType;
    node.mJnt0 = node.mJnt1 = desc.mJoint;
    node.mRadius = desc.mRadius;
    node.mWeight = weight;
  }
  return out;
}
}  // namespace

std::vector<u8> hitFile() { return gameformats::hitTree(shapeNodes(hitNodes(), 0.0f)); }
std::vector<u8> objAdjFile() { return gameformats::objAdjTree(shapeNodes(objAdjNodes(), kObjAdjWeight)); }

}  // namespace playerBuild
