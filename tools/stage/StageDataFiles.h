// The pawns' shape-tree files and the stages' data files the stage tool
// writes beside the archives.
#pragma once

#include <string>

namespace stagetool {

// Every enemy class's hit and push-out trees (tools/model/EnemyShapeTrees)
// where the resource manager looks for them; false on a write failure.
bool writeEnemyShapeTrees(const std::string& root);

}  // namespace stagetool
