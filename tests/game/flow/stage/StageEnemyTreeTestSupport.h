// What a test tree holding stage 100 needs beside the stage tool's files
// for the stage's humanoids, as the figure, stage and sound tools write it
// into the demo tree: their bodies (both model rows) with the swatch
// texture, hit and push-out trees and footstep tables. Call after the stage
// is written (its folder holds the humanoid's other files).
#pragma once

#include <string>

#include "tools/arcwrite/ArcWriter.h"
#include "tools/model/EnemyFigures.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageWriter.h"

namespace gametest {

inline bool writeStageEnemyTree(const std::string& root) {
  using namespace enemyFigures;
  for (const char* model : {"pawn\\em\\em10\\model\\em1000", "pawn\\em\\em10\\model\\em1000_low"})
    if (!ArcWriter::writeFile(stagetool::nativeFile(root, model, "mod"), modelWriter::build(enemyFigures::model(kEm10))))
      return false;
  return ArcWriter::writeFile(stagetool::nativeFile(root, texturePath(kEm10).c_str(), "tex"), texture(kEm10)) &&
         stagetool::writeEnemyShapeTrees(root) && characterSounds::writeEnemyFiles(root);
}

}  // namespace gametest
