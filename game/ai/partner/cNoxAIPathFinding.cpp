#include "game/ai/partner/cNoxAIPathFinding.h"

#include "game/ai/resource/rNavigationMesh.h"

ZE_DTI_DEFINE(cNoxAIPathFinding, cAIPathFinding, 0, 0)

ZeVector3& cNoxAIPathFinding::getNodeCenter(ZeVector3& out, const cAIPathFinding::Node* node) const {
  const rNavigationMesh* mesh = getMesh();
  // A negative index turns into one past every face, which the mesh answers with zero.
  out = node && mesh ? mesh->getNodeCenter(u32(node->mIndex)) : ZeVector3(0, 0, 0);
  return out;
}
