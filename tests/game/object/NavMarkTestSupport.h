// The default path finder over a small row of cells, and what the faces
// carry after an object marked them: for tests of objects that open or close
// the navigation mesh under their push-out shapes.
#pragma once

#include <vector>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "tests/game/ai/path/PathTestWorld.h"

namespace navmarktest {

// A row of four 100-unit cells on the floor (faces 2n below each cell's
// diagonal, 2n + 1 above it; one attribute word each) as the default path
// finder's mesh.
inline cAIPathFinding* navFinderWithRow() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai->findPathFinding(nullptr);
  if (!finder) {
    finder = new cAIPathFinding("PATH_FINDING");
    ai->appendModule(finder);
  }
  rNavigationMesh* mesh = pathtestworld::makeCells({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  finder->setNavigationMesh(mesh);
  mesh->release();
  return finder;
}
inline u32 navWord(const cAIPathFinding& finder, u32 face) {
  return static_cast<const cAIPathFinding::Node*>(finder.getGraphNode(face)->mpObject)->mpAttribute[0];
}
// The faces whose first word carries the bits, and those whose links in all
// take the value.
inline std::vector<u32> facesWithBits(const cAIPathFinding& finder, u32 bits) {
  std::vector<u32> out;
  for (u32 f = 0; f < 8; ++f)
    if ((navWord(finder, f) & bits) == bits) out.push_back(f);
  return out;
}
inline std::vector<u32> facesEnteredWith(const cAIPathFinding& finder, u8 value, u32 faces = 8) {
  std::vector<u32> out;
  for (u32 f = 0; f < faces; ++f) {
    bool all = true, any = false;
    for (u32 g = 0; g < faces; ++g) {
      const cAIGraph::Node* from = finder.getGraphNode(g);
      for (u32 k = 0; k < from->mNumberOfLink; ++k)
        if (from->getLinkTarget(k) == finder.getGraphNode(f)) {
          any = true;
          all = all && from->getLink(k)->mEnable == value;
        }
    }
    if (any && all) out.push_back(f);
  }
  return out;
}

}  // namespace navmarktest
