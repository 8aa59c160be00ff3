// The game's own navigation-mesh path finder: a cAIPathFinding under a
// class record of its own. Module lists may name it, and every lookup by
// the path-finder class still finds it.
#pragma once

#include "core/math/ZeVector.h"
#include "game/ai/path/cAIPathFinding.h"

class cNoxAIPathFinding : public cAIPathFinding {
  ZE_DTI_DECLARE(cNoxAIPathFinding)
public:
  using cAIPathFinding::cAIPathFinding;

  // The centre of the mesh face a path node stands for: the mean of the
  // face's corners. No node, no mesh, or a face index the mesh does not
  // have gives the zero vector. Answers `out`.
  ZeVector3& getNodeCenter(ZeVector3& out, const cAIPathFinding::Node* node) const;
};
