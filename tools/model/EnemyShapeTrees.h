// The enemies' shape trees as files: per hit-tree path its hit tree ("hit")
// and per push-out path its push-out tree ("oba"), spheres about the joints
// of each body's skeleton (tools/model/EnemyFigures). The partner plays a
// player costume and takes the player set's trees. The placed coin and
// lid take theirs from here too (tools/model/HeldModels).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace enemyShapes {

struct ShapeFile {
  std::string mPath;   // engine path, no extension
  bool mObjAdj;        // a push-out tree, else a hit tree
  std::vector<u8> mBytes;
};
// Every enemy class's hit and push-out rows, each path once.
std::vector<ShapeFile> files();

}  // namespace enemyShapes
